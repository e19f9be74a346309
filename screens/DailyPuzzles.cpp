#include "screens/DailyPuzzles.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "screens/DailyClock.h"
#include "services/BridgeController.h"

namespace {

constexpr const char* kKey = "LastDailyPuzzle";

float gameTime() {
    auto* app = engine::Application::Current();
    return app ? static_cast<float>(app->GetTime().time()) : 0.0f;
}

// No daily puzzle is left to play: none scheduled for today, the packaged sequence played through and
// no level can be made here (or there is no daily collection).
bool finished() {
    auto* dm = DataManager::instance();
    return !dm || !dm->HasDailyLevel(true);
}

}  // namespace

int64_t DailyPuzzles::storedNextPlayTime() {
    // No wait the game sets is longer than the advert play's: a free play stored further ahead (a
    // damaged store) reads as free now, rather than a wait that starts again at every start.
    const int64_t at = GameManager::readStamp(kKey);
    return at > DailyClock::NowSeconds() + kWaitAfterAdvert ? 0 : at;
}

void DailyPuzzles::Awake() { nextPlayTime = storedNextPlayTime(); }

// Makes a check due on the very next update.
void DailyPuzzles::OnEnable() { checkTime = gameTime(); }

void DailyPuzzles::Update() {
    const float now = gameTime();
    if (now >= checkTime) {
        offset = now - checkTime;
        checkTime = now + 1 - offset;
        check();
    }
    // The panel's countdown goes on while the screen is still.
    if (auto* app = engine::Application::Current()) app->WakeAtGameTime(checkTime);
}

void DailyPuzzles::setText(const char* english, std::vector<engine::i18n::Arg> args) {
    // The panel refreshes every second; a label is only touched when what it shows changes.
    if (contentText) contentText->SetPattern(english, std::move(args));
}

void DailyPuzzles::check() {
    auto toggles = [this](bool on) {
        if (tgl1) tgl1->SetIsOn(on);
        if (tgl2) tgl2->SetIsOn(on);
    };
    if (finished()) {
        setText(kComingSoon);
        if (adsObj) adsObj->SetActive(false);
        toggles(false);
        return;
    }
    totalsecond = DailyClock::NowSeconds();
    if (totalsecond < nextPlayTime) {
        waitTime = nextPlayTime - totalsecond;
        setText("{0}  .", {engine::i18n::Arg::Verbatim(DailyClock::Countdown(waitTime, &h, &m, &s))});
        toggles(false);
        if (adsObj) adsObj->SetActive(true);
    } else {
        setText(kPlayNow);
        toggles(true);
        if (adsObj) adsObj->SetActive(false);
    }
}

void DailyPuzzles::play() {
    if (auto* gm = GameManager::instance()) gm->SetPlayMode(EGameMode::daily_puzzle);
    if (auto* dm = DataManager::instance()) dm->LoadDailyLevel(true);
}

void DailyPuzzles::_Play() {
    auto* dm = DataManager::instance();
    if (!dm || !dm->dailyMapData()) return;  // no daily collection in this content: nothing to play
    if (finished()) {
        engine::Log::Info("daily puzzle was finish");
        setText(kComingSoon);
        return;
    }
    engine::Ref<DailyPuzzles> self(this);
    if (tgl1 && tgl1->isOn()) {
        // Straight in: no interstitial for leaving the map, which was only looked at.
        play();
        if (onTutorial) {
            onTutorial = false;
            auto actions = std::move(followTutorialAct);
            followTutorialAct.clear();
            for (auto& act : actions)
                if (act) act();
        }
        return;
    }
    auto* bridge = Quarvel::Bridge::BridgeController::instance();
    if (!bridge) return;
    bridge->ShowRewardedAd(
        [self] {
            if (!self) return;
            self->nextPlayTime = DailyClock::NowSeconds() + kWaitAfterAdvert;
            self->store();
            self->check();
            self->play();
        },
        {});
}

void DailyPuzzles::store() { GameManager::writeStamp(kKey, nextPlayTime); }

void DailyPuzzles::Pass() {
    // The wait was stored with the win (none for a day already filled): the panel shows it now.
    nextPlayTime = storedNextPlayTime();
    check();
}

// Puts the hand on the second toggle and queues an action that hides it and releases the popup
// queue. The action waits for the next free start in _Play; the advert path leaves it queued.
void DailyPuzzles::OnTutorial(engine::Node* tutorialTrfm) {
    if (!tutorialTrfm) return;
    onTutorial = true;
    if (mapPanel) tutorialTrfm->SetParent(mapPanel, true);
    if (tgl2) tutorialTrfm->SetPosition(tgl2->GetNode()->Position());
    tutorialTrfm->SetLocalScale(1);
    tutorialTrfm->SetActive(true);
    engine::Ref<engine::Node> hand(tutorialTrfm);
    engine::Ref<DailyPuzzles> self(this);
    followTutorialAct.push_back([hand, self] {
        if (hand) hand->SetActive(false);
        if (self && self->popNext) self->popNext(0);
    });
}
