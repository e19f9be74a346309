#include "app/mosivo/Autoplay.h"

#include <cstdio>

#include "board/GroupGenerator.h"
#include "board/PolygonDrag.h"
#include "board/PolygonGroup.h"
#include "board/SlotGenerator.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycaster.h"
#include "progress/DailyResult.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "rewards/ClaimCoinUI.h"
#include "rewards/ClaimGemUI.h"
#include "rewards/OfferShop.h"
#include "rewards/RateGame.h"
#include "services/CrossPromotionManager.h"
#include "rewards/ShopPanel.h"
#include "screens/CoinCollect.h"
#include "scenes/AdOverlay.h"
#include "scenes/LevelScreen.h"
#include "screens/DailyChallenge.h"
#include "screens/DailyPuzzleRewarding.h"
#include "screens/DailyPuzzles.h"
#include "screens/InGameOffer.h"
#include "screens/LevelUI.h"
#include "screens/LevelWarningPopup.h"
#include "screens/MapUI.h"
#include "screens/NewMapPopup.h"
#include "cutter/PhotoGrid.h"
#include "progress/OwnPuzzles.h"
#include "screens/PhotoFrameView.h"
#include "screens/PuzzleMaker.h"
#include <fstream>

namespace {

constexpr int kPointer = 0;
constexpr int kDragSteps = 8;

engine::Application& app() { return *engine::Application::Current(); }
double now() { return app().GetTime().unscaledTime(); }

bool shown(const engine::Node* n) { return n && n->ActiveInHierarchy(); }

// The screen point a person would touch to press `node`, if it is on screen and takes the pointer.
std::optional<engine::Vector2> touchPoint(engine::Node* node) {
    if (!shown(node)) return std::nullopt;
    auto p = engine::Raycaster::RectPointToScreen(node);
    auto* input = engine::EventSystem::Current();
    if (!p || !input) return std::nullopt;
    engine::Node* hit = input->Raycast(*p);
    if (!hit || !(hit == node || hit->IsChildOf(node))) return std::nullopt;
    return p;
}

bool usable(const engine::Ref<engine::Button>& b) {
    return b && b->IsInteractable() && touchPoint(b->GetNode()).has_value();
}

// A node a finger could press now: shown, on top where it is, and (when it is a button) usable.
bool pressable(engine::Node* n) {
    if (!n || !touchPoint(n)) return false;
    auto* b = n->GetComponent<engine::Button>();
    return !b || b->IsInteractable();
}

// How long a cross-promotion video is watched, and waited for when it does not start.
constexpr double kVideoWatch = 3, kVideoPatience = 15;

// A daily panel covered this long by something that is none of the popups handled here ends the run.
constexpr double kCoveredPatience = 60;

// An advert that did not pay within this long (none ready, closed early) is given up on.
constexpr double kAdvertPatience = 1.5;

// A reward panel or an offer on screen: the buttons that ask for an advert, and the one that takes
// the plain reward or declines.
struct Offer {
    std::vector<engine::Node*> adverts;
    engine::Node* plain = nullptr;
};

std::vector<Offer> offersOnScreen() {
    std::vector<Offer> out;
    for (ClaimPanel* claim : {static_cast<ClaimPanel*>(ClaimCoinUI::instance()),
                              static_cast<ClaimPanel*>(ClaimGemUI::instance())})
        if (claim && claim->isOpen()) out.push_back({{claim->x2Btn.get()}, claim->noThanksBtn.get()});
    if (ShopPanel* shop = ShopPanel::instance(); shop && shop->IsOpen()) {
        Offer o;
        for (CoinBar* row : shop->coinBars)
            if (row->price == 0 && row->buyBtn) o.adverts.push_back(row->buyBtn->GetNode());
        if (shop->gemBar && shop->gemBar->buyBtn) o.adverts.push_back(shop->gemBar->buyBtn->GetNode());
        o.plain = shop->panel->Find("Dialog/Close");
        out.push_back(o);
    }
    for (OfferShop* offer : app().FindObjectsOfType<OfferShop>())
        if (offer->claimBtn) out.push_back({{offer->claimBtn->GetNode()}, offer->GetNode()->Find("Close")});
    for (InGameOffer* offer : app().FindObjectsOfType<InGameOffer>())
        if (offer->watchBtn && offer->closeBtn && shown(offer->GetNode()))
            out.push_back({{offer->watchBtn->GetNode()}, offer->closeBtn->GetNode()});
    if (auto* board = SlotGenerator::instance())
        if (auto* collect = board->coinCollect.node() ? board->coinCollect.node()->GetComponent<CoinCollect>() : nullptr;
            collect && collect->noThanksBtn && shown(collect->noThanksBtn->GetNode()))
            out.push_back({{collect->x4Btn ? collect->x4Btn->GetNode() : nullptr}, collect->noThanksBtn->GetNode()});
    return out;
}

// The centre of a node's rectangle in world units.
engine::Vector2 worldCentre(const engine::Node* n) {
    engine::Rect r = n->LocalRect();
    return n->TransformPoint({r.x + r.width / 2, r.y + r.height / 2});
}

PolygonSlot* targetOf(SlotGenerator* board, const PolygonDrag* cell) {
    for (PolygonSlot* slot : board->slots)
        if (slot->GetPosID() == cell->posID) return slot;
    return nullptr;
}

}  // namespace

void Autoplay::Start() { StartRoutine(play()); }

bool Autoplay::pickDaily(engine::Node** tapTarget) {
    *tapTarget = nullptr;
    if (mode == EGameMode::daily_puzzle) {
        auto* panel = DailyPuzzles::instance();
        if (!panel) return true;  // not built yet: wait
        panel->check();
        // Read by the label's English key, so the run plays the same in every language.
        const std::string key = panel->contentText ? panel->contentText->Key() : "";
        const std::string text = panel->contentText ? panel->contentText->GetText() : "";
        if (key == DailyPuzzles::kComingSoon) {
            std::fprintf(stderr, "autoplay: there is no daily puzzle to play (\"Coming soon!\")\n");
            return false;
        }
        if (!panel->tgl1 || (!panel->tgl1->isOn() && !watchAds)) {
            std::fprintf(stderr, "autoplay: the free daily puzzle is waiting (%s); it can only be played now by watching an advert\n",
                         text.c_str());
            return false;
        }
        // Free, or (with --watch-ads) by a rewarded advert watched to the end.
        *tapTarget = panel->tgl1->GetNode();
        return true;
    }
    auto* panel = DailyChallenge::instance();
    if (!panel) return true;
    panel->check();
    if (!panel->canPlay) {
        const std::string key = panel->contentText ? panel->contentText->Key() : "";
        if (key == DailyChallenge::kComingSoon)
            std::fprintf(stderr, "autoplay: there is no daily challenge to play (\"Coming soon!\")\n");
        else
            std::fprintf(stderr, "autoplay: today's daily challenge is done; it opens again at midnight\n");
        return false;
    }
    *tapTarget = panel->playToggle->GetNode();
    return true;
}

bool Autoplay::dailyRunSettled() {
    // The map's queue has handed the win to the daily panel once the stored flag is cleared; the
    // calendar's fill (and a seventh day's claim panel) then play out before the run ends.
    auto* gm = GameManager::instance();
    bool busy = gm && gm->justFinishedDailyPuzzleLevel();
    if (auto* panel = DailyPuzzles::instance())
        if (auto* calendar = panel->GetNode()->GetComponent<DailyPuzzleRewarding>())
            busy = busy || (calendar->tweener.IsActive() && calendar->playToday());
    if (busy) {
        settledSince_ = -1;
        return now() - lastWinAt_ > 60;  // never wait for ever
    }
    if (settledSince_ < 0) settledSince_ = now();
    return now() - settledSince_ > 1.5;
}

engine::Routine Autoplay::tap(engine::Node* node) {
    auto p = touchPoint(node);
    if (!p) co_return;
    auto* input = engine::EventSystem::Current();
    input->InjectPointerDown(kPointer, *p);
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    input->InjectPointerUp(kPointer, *p);
    co_await engine::WaitSeconds{0.3, true};
}

engine::Routine Autoplay::dragPiece(SlotGenerator* board, PolygonGroup* piece) {
    auto* input = engine::EventSystem::Current();
    auto* camera = engine::Camera::Main();
    if (!input || !camera || piece->drags.empty()) co_return;
    PolygonDrag* cell = piece->drags.front();
    PolygonSlot* target = targetOf(board, cell);
    auto start = engine::Raycaster::RectPointToScreen(cell->GetNode());
    if (!target || !start) co_return;
    input->InjectPointerDown(kPointer, *start);
    co_await engine::NextFrame{};
    // A few moves on the way, as a finger would; the lifted piece then settles at its full size.
    engine::Vector2 goal = camera->WorldToScreenPoint(worldCentre(target->GetNode()));
    engine::Vector2 at = *start;
    for (int i = 1; i <= kDragSteps; ++i) {
        engine::Vector2 next = engine::Vector2::Lerp(*start, goal, static_cast<float>(i) / kDragSteps);
        input->InjectPointerMove(kPointer, next);
        at = next;
        co_await engine::NextFrame{};
    }
    co_await engine::WaitSeconds{0.2, true};
    // The piece hangs above the finger: move the finger by what is still between the cell and its slot.
    for (int fix = 0; fix < 2; ++fix) {
        engine::Vector2 cellAt = camera->WorldToScreenPoint(worldCentre(cell->GetNode()));
        engine::Vector2 slotAt = camera->WorldToScreenPoint(worldCentre(target->GetNode()));
        at = at + (slotAt - cellAt);
        input->InjectPointerMove(kPointer, at);
        co_await engine::NextFrame{};
    }
    input->InjectPointerUp(kPointer, at);
    ++moves_;
    co_await engine::WaitSeconds{0.45, true};
}

void Autoplay::reportWin(SlotGenerator* board) {
    reportedPlay_ = board->playNumber();
    auto* gm = GameManager::instance();
    if (gm && gm->lastPlayMode() == mode) ++wins_;
    const char* mode = "campaign";
    if (gm && gm->lastPlayMode() == EGameMode::daily_puzzle) mode = "daily_puzzle";
    if (gm && gm->lastPlayMode() == EGameMode::daily_challenge) mode = "daily_challenge";
    int map = board->data ? board->data->mapID : -1, level = board->data ? board->data->levelID : -1;
    // A daily win's gems were drawn and credited with the win: the line says how many.
    std::string gems;
    if (gm && gm->lastPlayMode() != EGameMode::campaign)
        if (const auto result = DailyResult::Load())
            gems = ",\"gems\":" + std::to_string(result->gems + (result->week ? DailyResult::kWeekGems : 0));
    char line[192];
    std::snprintf(line, sizeof line, "{\"map\":%d,\"level\":%d,\"mode\":\"%s\",\"moves\":%d,\"seconds\":%.2f%s}\n", map,
                  level, mode, moves_, now() - openedAt_, gems.c_str());
    unprinted_.emplace_back(line);
    printCommitted();
}

void Autoplay::printCommitted() {
    // A printed win is a stored win: what an outside check reads here is already on the disk, with
    // the star and the coins the win test credited. A store that cannot save holds the lines back.
    if (unprinted_.empty() || !engine::Prefs::Commit()) return;
    if (printWins) {
        for (const std::string& line : unprinted_) std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    unprinted_.clear();
}

bool Autoplay::ownPuzzleStep(engine::Node** tapTarget) {
    *tapTarget = nullptr;
    PuzzleMaker* maker = PuzzleMaker::instance();
    if (!maker) return true;
    // Stored: made by the taps below, or a share file imported as soon as it was opened.
    ownId_ = maker->lastStored();
    if (!ownId_.empty() || !maker->shown()) return true;
    if (!maker->view || !maker->view->hasPicture()) {
        // The file could not be used: the panel says why, once, and there is nothing to play.
        if (panelSeenAt_ < 0) panelSeenAt_ = now();
        if (!maker->message().empty() || now() - panelSeenAt_ > 10) {
            std::fprintf(stderr, "autoplay: the creation panel cannot make a puzzle of %s: %s\n", picture.c_str(),
                         maker->message().c_str());
            return false;
        }
        return true;
    }
    const int wanted = pieces > 0 ? PhotoGrid::NearestOffered(pieces) : maker->pieces();
    if (maker->pieces() != wanted) {
        for (const auto& b : maker->pieceButtons)
            if (b && b->Name() == "Pieces" + std::to_string(wanted)) *tapTarget = b.get();
        return true;
    }
    ownPieces_ = wanted;
    if (maker->makeButton) *tapTarget = maker->makeButton->GetNode();
    return true;
}

void Autoplay::reportOwnWin() {
    const OwnPuzzles store = OwnPuzzles::ForDataFolder();
    const auto info = store.Find(ownId_);
    char line[192];
    std::snprintf(line, sizeof line, "{\"mode\":\"own_puzzle\",\"puzzle\":\"%s\",\"pieces\":%d,\"moves\":%d,\"seconds\":%.2f}\n",
                  ownId_.c_str(), info ? info->pieces : ownPieces_, moves_, now() - openedAt_);
    unprinted_.emplace_back(line);
    printCommitted();
    if (shareTo.empty()) return;
    const auto bytes = store.ShareBytes(ownId_);
    std::ofstream out(shareTo, std::ios::binary | std::ios::trunc);
    if (bytes) out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    if (!bytes || !out.flush()) {
        std::fprintf(stderr, "autoplay: the share file %s could not be written\n", shareTo.c_str());
        app().Quit(1);
    }
}

std::optional<engine::Node*> Autoplay::offerTap() {
    std::vector<Offer> offers = offersOnScreen();
    std::erase_if(advertTried_, [](const auto& entry) { return !shown(entry.first); });
    if (offers.empty()) return std::nullopt;
    for (const Offer& offer : offers) {
        bool waiting = false;
        for (engine::Node* advert : offer.adverts) {
            auto tried = advertTried_.find(advert);
            // Covered by the advert it asked for: the wait for its reward starts once it is gone.
            if (!pressable(advert)) {
                if (tried != advertTried_.end()) tried->second = now();
                continue;
            }
            if (!watchAds) continue;
            if (tried == advertTried_.end()) {
                advertTried_[advert] = now();
                return advert;
            }
            waiting = waiting || now() - tried->second < kAdvertPatience;
        }
        if (waiting) return nullptr;
        if (pressable(offer.plain)) return offer.plain;
    }
    // Up, but nothing of it can be pressed (covered by a popup, or its icons flying): the other
    // screens go on.
    return std::nullopt;
}

engine::Routine Autoplay::play() {
    for (;;) {
        co_await engine::NextFrame{};
        printCommitted();
        // An advert on screen: wait for its close button (a rewarded one until it has paid) and press it.
        if (auto* advert = scenes::AdOverlay::Current(); advert && advert->FullScreenShowing()) {
            bool paid = advert->Format() != QuarvelMobileAds::EAdFormat::rewarded || advert->CountdownOver();
            if (paid && usable(advert->closeButton)) co_await tap(advert->closeButton->GetNode());
            continue;
        }
        // A cross-promotion video: watch 3 s of it (waiting a while for its download), then close it.
        if (auto* promo = Quarvel::CrossPromotion::CrossPromotionManager::instance()) {
            engine::VideoPlayer* shownPlayer = nullptr;
            for (const auto& p : {promo->videoPlayer, promo->videoPlayerEndGame})
                if (promo->VideoShown(p)) shownPlayer = p.get();
            if (shownPlayer) {
                if (videoSeenAt_ < 0) videoSeenAt_ = now();
                engine::Node* close = shownPlayer->GetNode()->Parent()->Find("Close");
                if ((shownPlayer->PlayedSeconds() >= kVideoWatch || now() - videoSeenAt_ > kVideoPatience) &&
                    pressable(close))
                    co_await tap(close);
                continue;
            }
            videoSeenAt_ = -1;
        }
        // The rating prompt: a player who does not want to rate presses "Later".
        if (auto* map = MapUI::instance(); map && map->rateGame && map->rateGame->IsShown()) {
            engine::Node* later = map->rateGame->GetNode()->Find("Dialog/LaterButton");
            if (pressable(later)) co_await tap(later);
            continue;
        }
        // A reward panel or an offer: the plain reward, or with --watch-ads the advert first.
        if (lastWinAt_ < 0)
            if (auto press = offerTap()) {
                if (*press) co_await tap(*press);
                continue;
            }
        auto* board = SlotGenerator::instance();
        auto* controls = board ? board->GetNode()->GetComponent<scenes::LevelScreenControls>() : nullptr;

        // The gem reward panel (a daily win, the calendar's seventh day) is over everything: take the gems.
        if (auto* gemPanel = dynamic_cast<ClaimGemUI*>(board ? board->claimGem.get() : nullptr);
            gemPanel && gemPanel->panel && shown(gemPanel->panel->GetNode()) && gemPanel->noThanksBtn &&
            touchPoint(gemPanel->noThanksBtn.get())) {
            co_await tap(gemPanel->noThanksBtn.get());
            continue;
        }

        // An own puzzle run: the creation panel over everything is worked first.
        if (!picture.empty() && ownId_.empty()) {
            engine::Node* target = nullptr;
            if (!ownPuzzleStep(&target)) {
                app().Quit(1);
                co_return;
            }
            if (target) {
                co_await tap(target);
                // "Make puzzle" stores the puzzle within the tap.
                if (PuzzleMaker* maker = PuzzleMaker::instance()) ownId_ = maker->lastStored();
                continue;
            }
        }

        // A level on screen: notice a new one, play it, report the win once.
        if (board && board->playing && shown(board->panel.get())) {
            if (board->playNumber() != openPlay_) {
                openPlay_ = board->playNumber();
                openedAt_ = now();
                moves_ = 0;
            }
            if (board->win && reportedPlay_ != openPlay_ && !ownId_.empty() && OwnPuzzles::PlayingId() == ownId_) {
                reportedPlay_ = openPlay_;
                reportOwnWin();
                lastWinAt_ = now();
            } else if (board->win && reportedPlay_ != openPlay_) {
                const int before = wins_;
                reportWin(board);
                // The last wanted win still plays out (the star and coins are credited on the way).
                if (levelsWanted > 0 && wins_ >= levelsWanted && wins_ > before) lastWinAt_ = now();
            }
            if (mode == EGameMode::campaign && lastWinAt_ >= 0 &&
                ((controls && usable(controls->continueBtn)) || now() - lastWinAt_ > 20)) {
                app().Quit();
                co_return;
            }
            if (!board->finished && board->canvasGroup && board->canvasGroup->Interactable()) {
                PolygonGroup* piece = nullptr;
                if (board->isTutorial && board->groupGenerator) piece = board->groupGenerator->GetTutorialGroup();
                else if (board->groupGenerator)
                    for (PolygonGroup* g : board->groupGenerator->groups)
                        if (!g->equipedRight()) { piece = g; break; }
                if (piece) {
                    co_await dragPiece(board, piece);
                    continue;
                }
            }
            if (controls) {
                // A daily run goes home after a win of another mode (the first start's tutorial).
                auto* gm = GameManager::instance();
                if (mode != EGameMode::campaign && board->win && gm && gm->lastPlayMode() != mode &&
                    usable(controls->homeBtn)) {
                    co_await tap(controls->homeBtn->GetNode());
                    continue;
                }
                // A full bar's coins are taken even on the last wanted win.
                if (usable(controls->claimCoinsBtn)) { co_await tap(controls->claimCoinsBtn->GetNode()); continue; }
                if (mode == EGameMode::campaign && lastWinAt_ >= 0) continue;
                // A lost play: revive once if it can (free the first time, else by advert); when the
                // revive gave nothing or the panel turned to defeat, leave and play the level again.
                engine::Node* lost = board->lostPanel.node();
                if (!shown(lost)) reviveTriedAt_ = -1;
                if (usable(controls->reviveBtn) && reviveTriedAt_ < 0) {
                    reviveTriedAt_ = now();
                    co_await tap(controls->reviveBtn->GetNode());
                    continue;
                }
                engine::Node* leave = !shown(lost) ? nullptr
                                      : usable(controls->lostContinueBtn) ? controls->lostContinueBtn->GetNode()
                                      : reviveTriedAt_ >= 0 && now() - reviveTriedAt_ > kAdvertPatience
                                          ? lost->Find("Dialog/Close")
                                          : nullptr;
                if (leave && touchPoint(leave)) {  // an advert over the panel is left to finish
                    reviveTriedAt_ = -1;
                    co_await tap(leave);
                    continue;
                }
                if (usable(controls->continueBtn)) {
                    // Continue opens the next level (perhaps the same one again); after a daily win
                    // it opens the gem reward on the level that was won.
                    co_await tap(controls->continueBtn->GetNode());
                    continue;
                }
            }
            continue;
        }

        // The level list: the current level.
        if (auto* list = LevelUI::instance(); list && shown(list->panel) && list->shown()) {
            if (list->levelWarningPopup && shown(list->levelWarningPopup->GetNode())) {
                co_await tap(list->levelWarningPopup->playBtn ? list->levelWarningPopup->playBtn->GetNode() : nullptr);
                continue;
            }
            int current = list->shown()->currentLevel();
            for (LevelButton* b : list->Buttons())
                if (b->levelID() == current) co_await tap(b->GetNode());
            continue;
        }

        // The map's popups first, in every mode: a person closes what covers the map before going on.
        if (auto* map = MapUI::instance(); map && shown(map->panel) && !map->curtainUp())
            if (NewMapPopup* popup = map->newMapPopup; popup && shown(popup->GetNode())) {
                // A campaign run plays a collection the stars have just opened at once; a daily run,
                // or a locked collection, closes it.
                engine::Node* choice = mode == EGameMode::campaign && shown(popup->playButton.get())
                                           ? popup->playButton.get()
                                           : (popup->closeBtn ? popup->closeBtn->GetNode() : nullptr);
                co_await tap(choice);
                continue;
            }

        // The map: the chosen daily panel in a daily run; else the first open collection with
        // levels still to win.
        auto* data = DataManager::instance();
        if (data && data->loaded() && data->mapDatas().empty()) {
            // Nothing will ever come to play: say so, rather than wait for the time to run out.
            engine::Log::Error("autoplay: there are no collections to play in the content folder; stopping");
            app().Quit(kNoCollectionsExit);
            co_return;
        }
        if (mode != EGameMode::campaign) {
            auto* map = MapUI::instance();
            if (!map || !data || !data->loaded() || !shown(map->panel) || map->curtainUp()) continue;
            if (lastWinAt_ >= 0) {
                if (dailyRunSettled()) {
                    app().Quit();
                    co_return;
                }
                continue;
            }
            engine::Node* target = nullptr;
            if (!pickDaily(&target)) {
                app().Quit();
                co_return;
            }
            // Something this run does not know still covers the panel: say so rather than wait for ever.
            if (target && !touchPoint(target)) {
                if (coveredSince_ < 0) coveredSince_ = now();
                if (now() - coveredSince_ > kCoveredPatience) {
                    std::fprintf(stderr, "autoplay: the daily panel stays covered; stopping\n");
                    app().Quit();
                    co_return;
                }
                continue;
            }
            coveredSince_ = -1;
            if (target) co_await tap(target);
            continue;
        }
        auto* map = MapUI::instance();
        if (!map || !data || !data->loaded() || !shown(map->panel) || map->curtainUp()) continue;
        // The queue's other steps show their own panels; the tutorial hand waits for the card.
        if (map->queueBusy() && !shown(map->handClick)) continue;
        MapButton* pick = nullptr;
        for (MapButton* card : map->Cards())
            if (card->data() && card->data()->unlocked() && !card->data()->finished()) { pick = card; break; }
        if (!pick) {
            engine::Log::Info("autoplay: no collection left to play");
            app().Quit();
            co_return;
        }
        co_await tap(pick->GetNode());
    }
}
