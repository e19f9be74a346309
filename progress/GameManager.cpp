/*
 * Keeps one game-wide object across scene loads and resets the once-a-day values held in Prefs.
 * Each such value has a day stamp under its own key. Its getter calls rollOver first, which moves
 * an old stamp to today and tells the getter to clear the value. Setters leave the stamp alone, so
 * a value set before the day's first read is wiped by that read.
 */
#include "progress/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/storage/Prefs.h"
#include "engine/time/LocalClock.h"

using engine::Prefs;

void GameManager::Awake() {
    auto* app = engine::Application::Current();
    // The search can return this object too, hence the comparison; a later copy leaves before it
    // touches the frame rate.
    for (GameManager* other : app->FindObjectsOfType<GameManager>())
        if (other != this) {
            engine::Application::Destroy(GetNode());
            return;
        }
    app->DontDestroyOnLoad(GetNode());
    MeasureScreen();
    targetFrameRate_ = 60;
    app->SetTargetFrameRate(targetFrameRate_);
}

void GameManager::MeasureScreen() {
    screenRatio_ = static_cast<float>(engine::Screen::Height()) / static_cast<float>(engine::Screen::Width());
    requestedWidth_ = 1080;
    // A 1080 by 1920 screen has ratio 1.778 and gives 1920 here.
    requestedHeight_ = static_cast<int>(std::nearbyint(1080.0 * screenRatio_));  // halves to even
}

engine::TimeSpan GameManager::span() {
    static const engine::DateTime origin = engine::DateTime::FromCivil(2020, 12, 12);
    return engine::LocalClock::Now() - origin;
}

int64_t GameManager::DayNumber() { return static_cast<int64_t>(span().TotalDays()); }

int GameManager::justFinishedACollection() const { return std::max(Prefs::GetInt("justFinishedACollection", 0), 0); }
void GameManager::setJustFinishedACollection(int levelCount) { Prefs::SetInt("justFinishedACollection", levelCount); }

bool GameManager::justFinishedDailyPuzzleLevel() const {
    return Prefs::GetInt("justFinishedDailyPuzzle", 0) == kStoredTrue;
}
void GameManager::setJustFinishedDailyPuzzleLevel(bool value) {
    Prefs::SetInt("justFinishedDailyPuzzle", value ? kStoredTrue : 0);
}

int64_t GameManager::readStamp(const char* key) {
    std::string text = Prefs::GetString(key, "");
    if (text.empty()) return 0;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character that is no digit, so the end check is what
    // rejects "12x" instead of reading 12.
    if (ec != std::errc() || end != text.data() + text.size()) {
        engine::Log::Error(std::string("stored day stamp \"") + key + "\" is not a number (\"" + text +
                           "\"); reading it as 0");
        return 0;
    }
    return value;
}

void GameManager::writeStamp(const char* key, int64_t value) { Prefs::SetString(key, std::to_string(value)); }

bool GameManager::rollOver(const char* key) {
    int64_t today = DayNumber();
    // A stamp ahead of today, as after the clock is set back, also counts as current: with stamp
    // 100, day 99 resets nothing and day 101 does.
    if (readStamp(key) >= today) return false;
    writeStamp(key, today);
    return true;
}

bool GameManager::watchedAdsGem() {
    if (rollOver("lastGemAds")) {
        // Written straight to the store, not through the setter, so a read raises no gemAdsEvt.
        Prefs::SetInt("WatchedAdsGem", 0);
        return false;
    }
    return Prefs::GetInt("WatchedAdsGem", 0) == kStoredTrue;
}

void GameManager::setWatchedAdsGem(bool value) {
    Prefs::SetInt("WatchedAdsGem", value ? kStoredTrue : 0);
    // Raised after the store is written, so listeners that read the value get the new one.
    gemAdsEvt.Invoke();
}

int GameManager::watchedCoinAdsCount() {
    if (rollOver("lastCoinAds")) Prefs::SetInt("WatchedTimeCoin", 0);
    return std::max(Prefs::GetInt("WatchedTimeCoin", 0), 0);  // never more free adverts than a fresh day
}

void GameManager::setWatchedCoinAdsCount(int value) {
    Prefs::SetInt("WatchedTimeCoin", value);
    coinAdsEvt.Invoke();
}

std::string GameManager::ruleSet() {
    if (rollOver("lastSetRule")) {
        // With the key gone, later reads today agree with this one until setRuleSet stores a rule.
        Prefs::DeleteKey("setRule");
        return "";
    }
    return Prefs::GetString("setRule", "");
}

void GameManager::setRuleSet(const std::string& value) { Prefs::SetString("setRule", value); }
