/*
 * Builds the collection cards into two lists, raises the curtain over them and runs the home
 * screen's popups one after another. Load calls _Open, which fills the queue, then makes the cards
 * and starts the curtain; popQueue and curtain then run side by side as routines. Steps talk to
 * popQueue through next and waitTime, which PopNext sets, so each path through a step has to end
 * in a PopNext here or in whatever the step opened. The stored last collection id links MapOpen,
 * which writes it, to goToLasMap, which marks and scrolls to its card.
 */
#include "screens/MapUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/resources/LoadQueue.h"
#include "engine/math/Random.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/NodeTweens.h"
#include "progress/DailyResult.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "rewards/ClaimCoinUI.h"
#include "rewards/ClaimGemUI.h"
#include "screens/NewMapPopup.h"

namespace {

constexpr const char* kDailyCategory = "Daily Puzzle";
constexpr float kQueueStartWait = 0.25f;
constexpr float kCurtainDelayMin = 4, kCurtainDelayMax = 5, kCurtainFade = 0.6f;
constexpr float kRewardReleaseWait = 0.45f;
// Floor of the collection reward, used also when no catalogue is there to compare with.
constexpr int kMinCollectionReward = 5;
constexpr float kFarFromView = 5;  // world units: a last card further out than this is scrolled to
constexpr float kLastCardY = 1;    // ... and comes to rest here

}  // namespace

int MapUI::lastUnfinishedMapID() const { return engine::Prefs::GetInt("lastUnfinishedMapID", 0); }
void MapUI::setLastUnfinishedMapID(int mapID) { engine::Prefs::SetInt("lastUnfinishedMapID", mapID); }

// Adds a single card after Load. No styled icon is passed, so the card styles its own on the spot,
// and layout then moves everything below it down.
void MapUI::AddMap(MapData* map) {
    if (!map || map->category() == kDailyCategory || !originMapButton || !unfinishedMapContent) return;
    const bool done = map->finished();
    engine::Node* list = done && finishedMapContent ? finishedMapContent : unfinishedMapContent;
    MapButton* card = originMapButton.Instantiate<MapButton>(list);
    if (!card) return;
    (done ? finishesMapButtons : unfinishesMapButtons).push_back(card);
    card->SetData(map);
    layout();
}

// Works in two passes: the first makes the cards and hands their icons to the load queue, the
// second waits for each icon and fills its card. Waiting within the first pass would style the
// icons strictly one after another.
void MapUI::Load(const std::vector<MapData*>& maps, std::function<void()> finishCallback) {
    // Runs before the cards exist: the queue's first step waits kQueueStartWait, and by then this
    // function has built them. The scroll to the last card finds nothing on a first load, which is
    // why the curtain repeats it.
    _Open();
    if (originMapButton && unfinishedMapContent) {
        struct Placed {
            MapButton* card;
            MapData* map;
#ifndef __EMSCRIPTEN__
            std::future<std::shared_ptr<engine::Texture>> icon;  // styled on the load queue meanwhile
#endif
        };
        std::vector<Placed> placed;
        for (MapData* map : maps) {
            if (!map || map->category() == kDailyCategory) continue;
            const bool done = map->finished();
            engine::Node* list = done && finishedMapContent ? finishedMapContent : unfinishedMapContent;
            MapButton* card = originMapButton.Instantiate<MapButton>(list);
            if (!card) continue;
            Placed& p = placed.emplace_back();
            p.card = card, p.map = map;
#ifndef __EMSCRIPTEN__
            // The task gets its own copy of the style function and of the icon pointer, so it does
            // not reach into the card while it runs.
            if (card->iconStyle && map->texture())
                p.icon = engine::LoadQueue::Submit([style = card->iconStyle, icon = map->texture()] { return style(icon); });
#endif
            (done ? finishesMapButtons : unfinishesMapButtons).push_back(card);
        }
        for (Placed& p : placed) {
            std::shared_ptr<engine::Texture> icon;
#ifndef __EMSCRIPTEN__
            // Only cards with a submitted task have a valid future. The others pass a null icon,
            // and SetData does the styling itself.
            if (p.icon.valid()) {
                engine::LoadQueue::Await(p.icon);
                icon = p.icon.get();
            }
#endif
            p.card->SetData(p.map, std::move(icon));
        }
    }
    layout();
    if (scroll) scroll->SetVerticalNormalizedPosition(1);
    StartRoutine(curtain(std::move(finishCallback)));
}

// Blocks touches until the fade has ended, then scrolls to the last card, runs the callback and
// raises the ads event, in that order. Without a curtain group there is no wait and these follow
// at once.
engine::Routine MapUI::curtain(std::function<void()> finishCallback) {
    curtainUp_ = true;
    if (loadingCG) {
        loadingCG->GetNode()->SetActive(true);
        loadingCG->SetAlpha(1);
        loadingCG->SetBlocksRaycasts(true);
        // Shared by the tween's callback and the awaiter, so the flag stays alive for whichever of
        // them lasts longer.
        auto faded = std::make_shared<bool>(false);
        // The delay is drawn between 4 and 5 seconds and the fade takes 0.6, so the curtain is
        // gone 4.6 to 5.6 seconds after it started.
        engine::tweens::Fade(loadingCG, 0, kCurtainFade)
            .SetDelay(engine::Random::Range(kCurtainDelayMin, kCurtainDelayMax))
            .OnComplete([faded] { *faded = true; });
        // A named awaiter: GCC 12 destroys a temporary one with a non-trivial capture twice.
        engine::WaitUntil fadedOut{[faded] { return *faded; }};
        co_await fadedOut;
        loadingCG->SetBlocksRaycasts(false);
        loadingCG->GetNode()->SetActive(false);
    }
    // Cleared before the callback and the event, so that their listeners already see the curtain
    // as up and away.
    curtainUp_ = false;
    goToLasMap();
    if (finishCallback) finishCallback();
    openAdsEvt.Invoke();
}

// Starts the queue afresh: steps left from an earlier opening are dropped and their conditions
// tested again. Each step holds a Ref and does nothing once the screen is gone.
void MapUI::_Open() {
    if (handClick) handClick->SetActive(false);
    queue.clear();
    queueDailyResult();
    engine::Ref<MapUI> self(this);
    queue.push_back([self] { if (self) self->checkCollectionReward(); });
    queue.push_back([self] { if (self) self->checkStarToUnlock(); });
    queue.push_back([self] { if (self) self->checkTutorialSelectCollection(); });
    // An earlier run may still be waiting on a step; left alive, it would take steps from the same
    // queue as the new one.
    StopRoutine(queueHandle_);
    queueHandle_ = StartRoutine(popQueue());
    if (panel) panel->SetActive(true);
    goToLasMap();
}

engine::Routine MapUI::popQueue() {
    queueRunning_ = true;
    co_await engine::WaitSeconds{kQueueStartWait};
    while (!queue.empty()) {
        // Has to come before the step runs: a step with nothing to show calls PopNext at once, and
        // a reset after it would wipe that release and hold the queue for good.
        next = false;
        // Taken out of the queue before it is called, so a step that leads to _Open, which clears
        // the queue, does not destroy the function being run.
        std::function<void()> step = std::move(queue.front());
        queue.pop_front();
        step();
        co_await engine::WaitUntil{[this] { return next; }};
        // Also waited after the last step, so queueBusy stays true for that time too.
        co_await engine::WaitSeconds{waitTime};
    }
    queueRunning_ = false;
}

// Only sets the two fields that popQueue polls. A call while no step is waiting releases nothing
// later, since next is reset before each step.
void MapUI::PopNext(float wait) {
    waitTime = wait;
    next = true;
}

void MapUI::Close() {
    if (panel) panel->SetActive(false);
}

void MapUI::MapOpen(MapButton* mapButton) {
    if (mapButton && mapButton->data()) setLastUnfinishedMapID(mapButton->data()->mapID());
}

// Refreshes an unfinished card and, if its collection is now complete, moves it to the finished
// list. An id that is not among the unfinished cards is ignored, so a second call for a finished
// collection changes nothing.
void MapUI::RefreshMap(int mapID) {
    auto it = std::find_if(unfinishesMapButtons.begin(), unfinishesMapButtons.end(),
                           [mapID](MapButton* c) { return c->data() && c->data()->mapID() == mapID; });
    if (it == unfinishesMapButtons.end()) return;
    MapButton* card = *it;
    card->Refresh();
    if (!card->data()->finished()) return;
    // Pushing to the other vector leaves the iterator valid for the erase further down.
    finishesMapButtons.push_back(card);
    if (finishedMapContent) card->GetNode()->SetParent(finishedMapContent);
    card->GetNode()->SetLocalScale(1);  // finished cards keep their full size
    unfinishesMapButtons.erase(it);
    layout();
}

// Marks the card of the stored id and clears the mark on the other unfinished ones.
void MapUI::goToLasMap() {
    const int last = lastUnfinishedMapID();
    for (MapButton* card : unfinishesMapButtons) {
        if (!card->data() || card->data()->mapID() != last) {
            card->IsLast(false);
            continue;
        }
        card->IsLast(true);
        const float y = card->GetNode()->Position().y;
        engine::Node* moved = scrollContent ? scrollContent : unfinishedMapContent;
        // With the card at y = -8 the distance 8 is over 5, so the list moves up by 1 - (-8) = 9
        // and the card rests at 1. A card at y = 4 stays where it is.
        if (std::fabs(y) > kFarFromView && moved) {
            moved->SetPosition(moved->Position() + engine::Vector2{0, kLastCardY - y});
            // Otherwise scrolling still under way could carry the card off again.
            if (scroll) scroll->StopMovement();
        }
    }
}

// ---- the queue's steps

void MapUI::queueDailyResult() {
    // The last daily win's result was stored with the win, with what of it has been shown: what
    // was not (the game stopped before "Continue" or before coming back here) is shown now.
    GameManager* gm = GameManager::instance();
    const auto result = DailyResult::Load();
    const bool flagged = gm && gm->justFinishedDailyPuzzleLevel();
    EGameMode mode = gm ? gm->lastPlayMode() : EGameMode::campaign;
    // The stored result knows which daily game was won; lastPlayMode serves when there is a flag
    // but no stored result.
    if (result && (flagged || result->pending())) mode = result->mode;
    engine::Ref<MapUI> self(this);
    if (result && !result->gemsShown) queue.push_back([self, gems = result->gems] { if (self) self->showDailyGems(gems); });
    // Gems and calendar are judged apart: a result whose gems were shown but whose map part was
    // not skips the gem panel and still queues its pass step.
    if (!flagged && !(result && !result->mapShown)) return;
    if (mode == EGameMode::daily_puzzle)
        queue.push_back([self] { if (self) self->passDailyPuzzle(); });
    else if (mode == EGameMode::daily_challenge)
        queue.push_back([self] { if (self) self->passDailyChallenge(); });
}

void MapUI::showDailyGems(int gems) {
    ClaimGemUI* claim = ClaimGemUI::instance();
    if (!claim || gems <= 0) {
        // With no panel or no gems the result is marked all the same, or this step would be queued
        // again at each opening.
        DailyResult::MarkGemsShown();
        PopNext(0);
        return;
    }
    const bool puzzle = DailyResult::Load().value_or(DailyResult{}).mode == EGameMode::daily_puzzle;
    engine::Ref<MapUI> self(this);
    claim->View(gems, nullptr, puzzle ? kDailyPuzzleRewardTitle : kDailyChallengeRewardTitle,
                [self] { if (self) self->PopNext(kRewardReleaseWait); }, true,
                puzzle ? "Reward_Daily_Puzzle" : "Reward_Daily_Challenge");
    // The mark is left to this callback. Until it runs, the stored result still counts the gems as
    // not shown and the next opening queues them again.
    claim->AlreadyCredited(gems, [] { DailyResult::MarkGemsShown(); });
}

void MapUI::passDailyPuzzle() {
    // Marked before the hook runs, so an interrupted calendar fill is not queued a second time
    // from the stored result.
    DailyResult::MarkMapShown();
    if (daily.dailyPuzzlePass) daily.dailyPuzzlePass();
    else PopNext(0);
    if (GameManager* gm = GameManager::instance()) gm->setJustFinishedDailyPuzzleLevel(false);
}

void MapUI::passDailyChallenge() {
    DailyResult::MarkMapShown();
    if (daily.dailyChallengePass) daily.dailyChallengePass();
    if (GameManager* gm = GameManager::instance()) gm->setJustFinishedDailyPuzzleLevel(false);
    // Unlike the puzzle's hook, the challenge's does not release the queue, so it is done here
    // whether or not the hook is set.
    PopNext(0);
}

void MapUI::checkCollectionReward() {
    GameManager* gm = GameManager::instance();
    const int levels = gm ? gm->justFinishedACollection() : 0;
    if (levels <= 0) {
        PopNext(0);
        return;
    }
    // The reward is that of a collection of the catalogue: a stored count larger than any pays no
    // more than the largest.
    int largest = 0;
    if (DataManager* dm = DataManager::instance())
        for (const auto& m : dm->mapDatas())
            if (m->category() != kDailyCategory) largest = std::max(largest, m->levelCount());
    // With 30 levels in the largest collection, a stored 40 pays 30 and a stored 3 pays 5. Without
    // a DataManager largest stays 0 and the floor of 5 is paid.
    const int coins = std::max(std::min(levels, largest), kMinCollectionReward);
    engine::Ref<MapUI> self(this);
    auto done = [self] { if (self) self->PopNext(kRewardReleaseWait); };
    if (ClaimCoinUI* claim = ClaimCoinUI::instance()) {
        claim->View(coins, kCollectionRewardTitle, done);
        // The owed mark goes with the coins, in one store commit: a game ended while the panel is
        // up owes the reward still and shows the panel again at the next start.
        engine::Ref<GameManager> game(gm);
        // Set in place of clearing the mark here; the return below skips the clearing meant for
        // the path without a panel.
        claim->creditCallback = [game] {
            if (game) game->FinishCollection(0);
        };
        return;
    } else {
        // No claim panel in this scene: the reward still reaches the wallet.
        if (DataManager* dm = DataManager::instance()) dm->AddCoin(coins);
        done();
    }
    // gm cannot be null here: without it levels is 0 and the step has already left.
    gm->FinishCollection(0);
}

// Unlocks one collection per run, the first in list order whose stars are reached. With 12 stars
// and locked cards asking 10 and 12, this opening unlocks the first and the next opening the
// second.
void MapUI::checkStarToUnlock() {
    DataManager* dm = DataManager::instance();
    const int stars = dm ? dm->star() : 0;
    for (MapButton* card : unfinishesMapButtons) {
        MapData* map = card->data();
        if (!map || map->unlocked() || map->starRequirement() > stars) continue;
        card->Unlock();
        // The popup releases the queue when it is closed; without one the step has to do it.
        if (newMapPopup) newMapPopup->SetData(card);
        else PopNext(0);
        engine::Log::Info("Unlocked collection " + map->categoryText());
        return;
    }
    PopNext(0);
}

void MapUI::checkTutorialSelectCollection() {
    DataManager* dm = DataManager::instance();
    const int stars = dm ? dm->star() : 0;
    // The hand is only for players with 1 to 3 stars. This branch returns without PopNext, so the
    // queue stays busy while the hand is up.
    if (stars >= 1 && stars <= 3 && !unfinishesMapButtons.empty() && handClick) {
        ScrollIntoView(unfinishesMapButtons.front()->GetNode());  // the hand is never under the dock
        unfinishesMapButtons.front()->OnTutorial(handClick);
        return;
    }
    MapData* dailyMap = dm ? dm->dailyMapData() : nullptr;
    // Both hooks are tested before use because calling an empty std::function throws.
    if (stars >= 1 && dailyMap && dailyMap->currentEven() == 0 && daily.dailyPuzzleFree2Play &&
        daily.dailyPuzzleOnTutorial && daily.dailyPuzzleFree2Play()) {
        daily.dailyPuzzleOnTutorial(handClick);
        return;
    }
    if (handClick) handClick->SetActive(false);
    PopNext(0);
}

// ---- the list

void MapUI::ScrollIntoView(engine::Node* card) {
    if (!scroll || !scrollContent || !card) return;
    engine::Node* view = scroll->GetNode();
    const engine::Rect v = view->LocalRect(), c = card->LocalRect();
    // Edges are compared in world space, since the card and the view have different parents and
    // scales.
    const float viewTop = view->TransformPoint({0, v.y + v.height}).y, viewBottom = view->TransformPoint({0, v.y}).y;
    const float cardTop = card->TransformPoint({0, c.y + c.height}).y, cardBottom = card->TransformPoint({0, c.y}).y;
    float shift = 0;
    // With the view's bottom at -6 and the card's at -7.5, the list moves up by 1.5. The bottom
    // edge is tested first, so a card sticking out at both ends is aligned by its bottom.
    if (cardBottom < viewBottom) shift = viewBottom - cardBottom;
    else if (cardTop > viewTop) shift = viewTop - cardTop;
    if (shift == 0) return;
    scrollContent->SetPosition(scrollContent->Position() + engine::Vector2{0, shift});
    scroll->StopMovement();
}

void MapUI::LateUpdate() {
    // The range is a divisor below, so zero or less turns the effect off.
    if (!scaleAC || EffectRange <= 0) return;
    for (MapButton* card : unfinishesMapButtons) {
        engine::Node* n = card->GetNode();
        // The curve is read at the distance as a share of the range: a card 5 units from centerY
        // with a range of 10 takes the value at 0.5. Finished cards are not touched.
        const float s = scaleAC->Evaluate(std::fabs(n->Position().y - centerY) / EffectRange);
        n->SetLocalScale(s);
    }
}

std::vector<MapButton*> MapUI::Cards() const {
    std::vector<MapButton*> all = unfinishesMapButtons;
    all.insert(all.end(), finishesMapButtons.begin(), finishesMapButtons.end());
    return all;
}

void MapUI::layout() {
    // Top to bottom from the content's top edge: the unfinished cards, the header, the finished ones.
    float y = 20;
    auto placeList = [&](engine::Node* list, const std::vector<MapButton*>& cards) {
        if (list) list->SetLocalPosition({0, -y});
        float inList = 0;
        for (MapButton* card : cards) {
            card->GetNode()->SetLocalPosition({0, -(inList + cardSpacing / 2)});
            inList += cardSpacing;
        }
        y += inList;
    };
    if (topCard && topCard->ActiveSelf()) {  // "My puzzles" comes first, always open
        topCard->SetLocalPosition({0, -(y + cardSpacing / 2)});
        y += cardSpacing;
    }
    placeList(unfinishedMapContent, unfinishesMapButtons);
    const bool anyFinished = !finishesMapButtons.empty();
    if (finishedHeader) {
        finishedHeader->SetActive(anyFinished);
        if (anyFinished) {
            finishedHeader->SetLocalPosition({0, -(y + headerHeight / 2)});
            y += headerHeight;
        }
    }
    if (finishedMapContent != unfinishedMapContent) placeList(finishedMapContent, finishesMapButtons);
    if (scrollContent) scrollContent->SetRectSize({1080, y + 40});
}
