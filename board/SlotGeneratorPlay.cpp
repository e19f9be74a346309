// Play: the fit test and the commit of a piece, the win test, move counting, the countdown, the coin
// offer timer, and the level screen's buttons.
#include <algorithm>
#include <cmath>

#include "board/BoardSounds.h"
#include "board/PolygonDrag.h"
#include "board/PolygonGroup.h"
#include "board/SlotGenerator.h"
#include "engine/core/Application.h"
#include "engine/math/Random.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "progress/DailyResult.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/OwnPuzzles.h"
#include "services/AdsManager.h"
#include "services/BridgeController.h"

namespace {

constexpr int kOfferPrice = 25;  // below this many coins the player is offered coins
// Added to waitTime each time an offer is closed, so a wait of 20 counts becomes 25, then 30.
constexpr float kOfferStep = 5;
constexpr float kLeaveDelay = 0.25f;
constexpr float kWinDelay = 0.5f;
constexpr float kMisplacedDelay = 0.12f;  // after the landing piece has settled on its slots

EGameMode playMode() {
    GameManager* gm = GameManager::instance();
    return gm ? gm->lastPlayMode() : EGameMode::campaign;
}
int coins() {
    DataManager* dm = DataManager::instance();
    return dm ? dm->coin() : 0;
}
int openMapID() {
    DataManager* dm = DataManager::instance();
    return dm ? dm->currentOpenMapID : 0;
}
void showInterAds(std::function<void()> onClosed) {
    if (AdsManager* ads = AdsManager::instance())
        ads->ShowInterAds(std::move(onClosed), openMapID() > 0);
    else if (onClosed)
        onClosed();
}
// A panel that opens over a drag under way lets the piece go first, as the finger's lift would:
// it lands where it fits, else it goes back to the tray, and the finger's later moves drag nothing.
void endDragsUnderWay() {
    if (engine::EventSystem* input = engine::EventSystem::Current()) input->ReleaseAllPointers();
}
bool fingerDown() {
    engine::EventSystem* input = engine::EventSystem::Current();
    return input && input->AnyPointerDown();
}
void hide(engine::Node* node) {
    if (node) node->SetActive(false);
}
bool contains(const std::vector<PolygonSlot*>& list, const PolygonSlot* slot) {
    return std::find(list.begin(), list.end(), slot) != list.end();
}

}  // namespace

// ------------------------------------------------------------------------------------ fit and commit

void SlotGenerator::clearHighlights() {
    // Once the list is empty CheckEquip refuses to commit, so clearing the highlights also
    // withdraws the last fit.
    for (PolygonSlot* slot : viewSlots) slot->ViewEquipable(nullptr);
    viewSlots.clear();
}

void SlotGenerator::ScanEquip(const std::vector<PolygonDrag*>& cells) {
    // The board does not move while a piece does: its slot places are read once per test, through
    // the affine map of their common parent rather than a walk up the tree for each slot.
    slotWorld_.resize(slots.size());
    const engine::Node* layer = slots.empty() ? nullptr : slots.front()->GetNode()->Parent();
    const engine::Vector2 o = layer ? layer->TransformPoint({0, 0}) : engine::Vector2{};
    const engine::Vector2 ex = layer ? layer->TransformPoint({1, 0}) - o : engine::Vector2{1, 0};
    const engine::Vector2 ey = layer ? layer->TransformPoint({0, 1}) - o : engine::Vector2{0, 1};
    for (size_t j = 0; j < slots.size(); ++j) {
        const engine::Node* node = slots[j]->GetNode();
        const engine::Vector2 p = node->LocalPosition();
        slotWorld_[j] = node->Parent() == layer ? o + ex * p.x + ey * p.y : node->Position();
    }
    const float reach = space * space;

    playScanSfx = true;
    passCount = 0;
    scanSlots_.clear();
    bool blocked = false;
    for (PolygonDrag* cell : cells) {
        const engine::Vector2 at = cell->GetNode()->Position();
        for (size_t j = 0; j < slots.size(); ++j) {
            const engine::Vector2 d = slotWorld_[j] - at;
            const float squared = d.x * d.x + d.y * d.y;
            if (squared >= reach) continue;
            dist = std::sqrt(squared);
            if (slots[j]->IsEquiped()) blocked = true;
            else {
                if (cell->viewSlot.get() == slots[j]) playScanSfx = false;
                scanSlots_.push_back(slots[j]);
                ++passCount;
            }
            break;  // the first close slot decides for this cell
        }
        if (blocked) break;
    }
    bool fits = !blocked && passCount == static_cast<int>(cells.size()) && !cells.empty();
    // The tutorial teaches one place: there the taught piece fits nowhere else, so a drop anywhere
    // else flies back to the tray and the hand shows the way again.
    if (fits && isTutorial && cells.front()->polygonGroup() == currentTutorialGroup.get())
        for (size_t i = 0; i < cells.size(); ++i)
            if (scanSlots_[i]->GetPosID() != cells[i]->posID) fits = false;

    // Only highlights that change are animated again, so holding a piece still costs nothing.
    for (PolygonSlot* slot : viewSlots)
        if (!fits || !contains(scanSlots_, slot)) slot->ViewEquipable(nullptr);
    if (!fits) {
        viewSlots.clear();
        for (PolygonDrag* cell : cells) cell->Pass(nullptr);
        return;
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!contains(viewSlots, scanSlots_[i])) scanSlots_[i]->ViewEquipable(cells[i]);
        cells[i]->Pass(scanSlots_[i]);
    }
    viewSlots.swap(scanSlots_);
    if (playScanSfx) {
        playScanSfx = false;
        BoardSounds::Play(checkPassClip);
    }
    drags = cells;
}

// Commits the last fit: each cell equips the slot it was passed by ScanEquip. False means that
// nothing was placed.
bool SlotGenerator::CheckEquip() {
    if (viewSlots.empty()) return false;
    for (size_t i = 0; i < viewSlots.size() && i < drags.size(); ++i) drags[i]->Equip();
    return true;
}

// ------------------------------------------------------------------------------------ win and moves

bool SlotGenerator::CheckWin() {
    // A win is recorded once per play: a hint's delayed test may follow the landing that won.
    if (winRecorded_) return true;
    const bool wasFinished = finished;
    rightCount = 0;
    finished = true;
    for (PolygonSlot* slot : slots) {
        if (!slot->EquipRight()) {
            finished = wasFinished;  // a lost play waiting in its panel stays over
            win = false;
            if (boardFull()) signalMisplaced();
            return false;
        }
        ++rightCount;
    }
    if (slots.empty()) {  // nothing to complete: a level without pieces is never won
        finished = wasFinished;
        win = false;
        return false;
    }
    win = true;
    winRecorded_ = true;
    DropPlayState();  // a won level leaves nothing to resume
    showHintHand(false);
    const EGameMode mode = playMode();
    GameManager* gm = GameManager::instance();
    DataManager* dm = DataManager::instance();
    if (mode == EGameMode::own_puzzle) {
        // The player's own picture: finished in "My puzzles", and nothing for the wallet.
        if (dm) dm->playCount += 1;
        OwnPuzzles::RecordWin(OwnPuzzles::PlayingId());
        getReward = false;
        StopRoutine(winHandle_);
        winHandle_ = Invoke([this] { winning(); }, kWinDelay);
        return true;
    }
    if (mode != EGameMode::campaign && gm) gm->setJustFinishedDailyPuzzleLevel(true);
    if (dm) dm->playCount += 1;
    if (data)
        if (auto* bridge = Quarvel::Bridge::BridgeController::instance())
            bridge->TrackingDataGame("Map_" + std::to_string(data->mapID) + "_Level_" + std::to_string(data->levelID));
    if (mode != EGameMode::campaign) {
        getReward = true;
        if (dm) dm->FinishDailyLevel(mode == EGameMode::daily_puzzle);
        // The gems, the calendar's day and the wait are decided now and stored with the win.
        DailyResult::Commit(mode);
    } else {
        getReward = dm && dm->FinishCurrentLevel();
    }
    // The rewards are the player's from this frame on: stored with the win, whatever happens to the
    // game while the star and the coins fly.
    if (getReward && dm) {
        dm->CreditInFlight(ECurrency::star, 1);
        ++starsInFlight_;
        if (coinCollect) coinCollect->Credit();
    }
    StopRoutine(winHandle_);
    winHandle_ = Invoke([this] { winning(); }, kWinDelay);
    return true;
}

// Asks only whether each slot is taken, not whether by the right piece. A board without slots is
// not full.
bool SlotGenerator::boardFull() const {
    if (slots.empty()) return false;
    for (PolygonSlot* slot : slots)
        if (!slot->IsEquiped()) return false;
    return true;
}

// A new call replaces a signal still waiting, so quick landings give one signal and not several.
void SlotGenerator::signalMisplaced() {
    StopRoutine(signalHandle_);
    signalHandle_ = Invoke(
        [this] {
            // Tested again after the delay: a piece may have been lifted, or the last move may
            // have ended the play and opened the lost panel.
            if (!playing || finished || win || !groupGenerator || !boardFull()) return;
            for (PolygonGroup* group : groupGenerator->groups)
                if (group->equiped() && !group->equipedRight()) group->SignalMisplaced();
        },
        kMisplacedDelay);
}

void SlotGenerator::Move() {
    firstMove = true;
    ++moveCount;
    if (rule == ERule::limit_move) {
        movesRemain -= 1;
        showCounter("Moves: {0}", movesRemain);
        replayCounter();
        if (movesRemain == 0 && !finished) outOfMoves();
    }
    KeepPlayState();
}

void SlotGenerator::outOfMoves() {
    BoardSounds::Play(timeOutClip);
    finished = true;
    engine::Ref<SlotGenerator> self(this);
    if (lostPanel)
        lostPanel->View("+{0} moves", maxMove / 2, rule, reviceChance > 0, [self] {
            if (!self) return;
            self->continuePlayMove(self->maxMove / 2);
            hide(self->lostPanel.node());
            self->finished = false;
            self->KeepPlayState();
        });
    reviceChance -= 1;
}

void SlotGenerator::CheckMove(bool correct) {
    // Only a correct move resets autoHint; a wrong one leaves the count as it stands.
    if (correct) autoHint = 0;
}

void SlotGenerator::continuePlayTime(float amount) {
    timeRemain = amount;
    setTimeChange(static_cast<int>(amount));
}

void SlotGenerator::continuePlayMove(int amount) {
    movesRemain = amount;
    showCounter("Moves: {0}", amount);
    replayCounter();
}

void SlotGenerator::setTimeChange(int value) {
    if (value == _time) return;
    _time = value;
    showCounter("Remaining {0}s", value);
    if (value <= 5) BoardSounds::Play(value <= 0 ? timeOutClip : countClip);
    replayCounter();
    KeepPlayState();  // once a second: a kill never gives back more time than was left
}

// A share from 0 to 1, not out of a hundred: 3 right slots of 12 give 0.25.
float SlotGenerator::rightPercent() const {
    if (slots.empty()) return 0;
    size_t right = static_cast<size_t>(std::count_if(slots.begin(), slots.end(), [](PolygonSlot* s) { return s->EquipRight(); }));
    return static_cast<float>(right) / static_cast<float>(slots.size());
}

// ------------------------------------------------------------------------------------ every frame

void SlotGenerator::Update() {
    // No banner on a first start until the tutorial level has been left (none over the tray while
    // it teaches the first move).
    if (!tutorialStarted_) tutorialStarted_ = engine::Prefs::HasKey("Tutorial");
    const bool holdBanner = !tutorialStarted_ || (playing && isTutorial);
    if (holdBanner != bannerHeld_) {
        bannerHeld_ = holdBanner;
        if (auto* bridge = Quarvel::Bridge::BridgeController::instance()) bridge->HoldBannerAd(holdBanner);
    }
    if (finished || !playing) return;
    if (playMode() == EGameMode::campaign && openMapID() == 0) return;
    const float dt = engine::Application::Current()->GetTime().deltaTime();
    stepCoinOffer();
    stepHintPointer(dt);
    stepCountdown(dt);
}

void SlotGenerator::stepCoinOffer() {
    const double now = engine::Application::Current()->GetTime().time();
    if (viewOffer) engine::Application::Current()->WakeAtGameTime(now < checkTime ? checkTime : now + 1);
    if (!viewOffer || now < checkTime) return;
    playTime += 1;
    checkTime = now + 1;
    if (waitTime > static_cast<float>(playTime)) return;
    if (coins() >= kOfferPrice) {
        playTime = 0;
        return;
    }
    // Only between moves: not while a finger is down or a hint's piece is flying; asked again each second.
    if (fingerDown() || hintEquiping) return;
    endDragsUnderWay();
    viewOffer = false;
    engine::Ref<SlotGenerator> self(this);
    if (inGameOffer)
        inGameOffer->Open([self] {
            if (!self) return;
            self->playTime = 0;
            self->viewOffer = true;
            self->waitTime += kOfferStep;
        });
}

void SlotGenerator::stepCountdown(float dt) {
    if (rule != ERule::limit_time || !firstMove || timeRemain <= 0) return;
    // A resumed play waits for its screen to take touches again before its clock goes on.
    if (canvasGroup && !canvasGroup->Interactable()) return;
    timeRemain -= dt;
    setTimeChange(static_cast<int>(timeRemain));
    // The label's next second comes on time on a still screen (a moment past it: it truncates).
    if (timeRemain > 0)
        engine::Application::Current()->WakeAtGameTime(engine::Application::Current()->GetTime().time() +
                                                       (timeRemain - std::floor(timeRemain)) + 1e-3);
    if (timeRemain <= 0) timeOut();
}

void SlotGenerator::timeOut() {
    // The piece in the player's hand is let go first; landing it may even complete the picture.
    endDragsUnderWay();
    if (finished) return;
    finished = true;
    engine::Ref<SlotGenerator> self(this);
    const int offered = static_cast<int>((maxTime - 2) * 0.5f);
    if (lostPanel)
        lostPanel->View("+{0} s", offered, rule, reviceChance > 0, [self] {
            if (!self) return;
            self->timeRemain = static_cast<float>(static_cast<int>(self->maxTime * 0.5f));
            self->setTimeChange(static_cast<int>(self->timeRemain));
            hide(self->lostPanel.node());
            self->finished = false;
        });
    reviceChance -= 1;
}

// ------------------------------------------------------------------------------------ buttons

void SlotGenerator::changeScreen(std::function<void()> underCover) {
    // An interstitial only as the player leaves a level played here, never one merely looked at,
    // and never in the first collection.
    const bool advert = firstMove && (playMode() != EGameMode::campaign || openMapID() > 0);
    if (sceneChange)
        sceneChange->Change("", kLeaveDelay, std::move(underCover), advert);
    else if (underCover)
        underCover();
}

void SlotGenerator::_Back() {
    if (finished) return;
    DropPlayState();
    stopTutorial();
    StopAllRoutines();
    viewOffer = false;
    if (playMode() != EGameMode::campaign) {
        _Close();
        return;
    }
    // Back where the level was started from: its collection's list, or the map.
    const bool toList = levelListShown && levelListShown();
    engine::Ref<SlotGenerator> self(this);
    changeScreen([self, toList] {
        if (!self) return;
        self->playing = false;
        hide(self->panel.get());
        self->ReleasePicture();
        if (!toList) {
            if (self->instantCloseLevelList) self->instantCloseLevelList();
        } else if (DataManager* dm = DataManager::instance()) {
            dm->LoadCurrentMap();
        }
    });
}

void SlotGenerator::_Close() {
    // Cleared before the state is dropped, because KeepPlayState stores nothing once playing is
    // false.
    playing = false;
    DropPlayState();
    hide(lostPanel.node());
    engine::Ref<SlotGenerator> self(this);
    changeScreen([self] {
        if (!self) return;
        hide(self->panel.get());
        self->ReleasePicture();
        if (self->instantCloseLevelList) self->instantCloseLevelList();
    });
}

void SlotGenerator::_Replay() {
    engine::Ref<SlotGenerator> self(this);
    showInterAds([self] {
        if (!self || !self->data) return;
        // Builds the same level again with the picture already in use.
        self->generate(*self->data, self->pictureTexture());
        auto reopen = [self] {
            if (!self) return;
            self->setTutorial(false);
            if (self->playBtns) self->playBtns->Open(self->optionPlayHeight);
        };
        // The play buttons open from the finish row's closing callback, so the two rows do not
        // overlap; without a finish row they open directly.
        if (self->finishBtns)
            self->finishBtns->Close(reopen);
        else
            reopen();
    });
}

void SlotGenerator::_Restart() {
    if (hintEquiping || finished || handShown()) return;
    engine::Ref<SlotGenerator> self(this);
    auto restart = [self] {
        if (!self || !self->groupGenerator) return;
        self->groupGenerator->Restart();
        self->KeepPlayState();  // every piece in the tray; moves, time and revive as they were
    };
    // Nothing played yet, nothing to restart: no interstitial for it.
    if (firstMove) showInterAds(restart);
    else restart();
}

void SlotGenerator::_Continue() {
    const EGameMode mode = playMode();
    if (mode == EGameMode::own_puzzle) {
        _Close();
        return;
    }
    if (mode == EGameMode::campaign) {
        DataManager* dm = DataManager::instance();
        if (!dm || !dm->PlayNextLevel()) {
            _Close();
            return;
        }
        engine::Ref<SlotGenerator> self(this);
        showInterAds([self] {
            if (!self) return;
            if (self->coinCollect) self->coinCollect->QuickClose();
            auto reopen = [self] {
                if (self && self->playBtns) self->playBtns->Open(self->optionPlayHeight);
            };
            if (self->finishBtns)
                self->finishBtns->Close(reopen);
            else
                reopen();
        });
        return;
    }
    // The gems were drawn and credited at the win; the panel shows that amount.
    auto result = DailyResult::Load();
    if (!win || !claimGem || !result || result->mode != mode) {
        _Close();
        return;
    }
    const bool puzzle = mode == EGameMode::daily_puzzle;
    engine::Ref<SlotGenerator> self(this);
    claimGem->View(result->gems, dailyPuzzleIcon,
                   puzzle ? "You get Daily Puzzle reward !!!" : "You get Daily Challenge reward !!!",
                   [self] {
                       if (self) self->_Close();
                   },
                   true, puzzle ? "Reward_Daily_Puzzle" : "Reward_Daily_Challenge");
    claimGem->AlreadyCredited(result->gems, [] { DailyResult::MarkGemsShown(); });
}
