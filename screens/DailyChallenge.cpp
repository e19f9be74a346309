#include "screens/DailyChallenge.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "screens/DailyClock.h"

namespace {

constexpr const char* kKey = "LastPlayedChallenge";

float gameTime() {
    auto* app = engine::Application::Current();
    return app ? static_cast<float>(app->GetTime().time()) : 0.0f;
}

}  // namespace

int64_t DailyChallenge::lastPlayedDay() const {
    // No challenge is won on a day still to come: such a day (a damaged store) reads as none, rather
    // than closing the challenge until that day.
    const int64_t day = GameManager::readStamp(kKey);
    return day > DailyClock::Today() ? 0 : day;
}
void DailyChallenge::setLastPlayedDay(int64_t day) { GameManager::writeStamp(kKey, day); }

// Makes the first check due on the next update that sees a later time.
void DailyChallenge::OnEnable() { nextCheck = gameTime(); }

void DailyChallenge::Update() {
    const float now = gameTime();
    if (now > nextCheck) {
        checkOffset = now - nextCheck;
        nextCheck = now + 1 - checkOffset;
        check();
    }
    // The panel's countdown goes on while the screen is still (the check wants a moment past it).
    if (auto* app = engine::Application::Current()) app->WakeAtGameTime(nextCheck + 1e-3);
}

void DailyChallenge::setText(const char* english, std::vector<engine::i18n::Arg> args) {
    if (!contentText) return;
    contentText->SetPattern(english, std::move(args));
    contentText->SetFontSize(contentText->GetText().find('\n') == std::string::npos ? fontSize : twoLineFontSize);
}

void DailyChallenge::check() {
    auto toggles = [this](bool on) {
        if (playToggle) playToggle->SetIsOn(on);
        if (iconTgl) iconTgl->SetIsOn(on);
    };
    auto* dm = DataManager::instance();
    const bool soon = !dm || !dm->HasDailyLevel(false);
    if (comingSoonObj) comingSoonObj->SetActive(soon);
    if (iconTgl) iconTgl->GetNode()->SetActive(!soon);  // neither "playable" nor "won today"
    if (soon) {
        setText(kComingSoon);
        toggles(false);
        canPlay = false;
        return;
    }
    today = DailyClock::Today();
    canPlay = lastPlayedDay() < today;
    if (canPlay) {
        setText(kLetsPlay);
    } else {
        currentSeconds = DailyClock::NowSeconds();
        nextDaySeconds = (today + 1) * 86400;
        waitTime = nextDaySeconds - currentSeconds;
        setText(kAvailableIn, {engine::i18n::Arg::Verbatim(DailyClock::Countdown(waitTime, &h, &m, &s))});
    }
    toggles(canPlay);
}

void DailyChallenge::_play() {
    check();
    if (!canPlay) return;
    // Straight in: no interstitial for leaving the map, which was only looked at.
    if (auto* gm = GameManager::instance()) gm->SetPlayMode(EGameMode::daily_challenge);
    if (auto* dm = DataManager::instance()) dm->LoadDailyLevel(false);
}

void DailyChallenge::Pass() {
    // The win closed the day in the store already; the panel shows it now.
    engine::Log::Info("Daily challenge pass");
    check();
}
