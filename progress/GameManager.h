// Game-wide state that outlives a screen: the screen's proportions and the layout scale, the mode
// of the level being played, the hand-over flags from the board to the map, and the day clock with
// the three once-a-day values (the gem advert, the coin adverts, the daily challenge's rule).
// One object lives for the whole run; copies in scenes loaded later remove themselves.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/time/DateTime.h"
#include "progress/GameModes.h"
#include "progress/Singleton.h"

class GameManager : public Singleton<GameManager> {
public:
    void Awake() override;

    float screenRatio() const { return screenRatio_; }
    // Measures the screen's proportions (and the resolution asked of the display) again: at start,
    // and when the camera refits to a desktop window that changed its proportions. Screens opened
    // afterwards lay themselves out with the new values.
    void MeasureScreen();
    // The board's layout scale: 0.7 on screens less tall than 1.7 widths, else 1.
    float scaleRatio() const { return screenRatio_ < 1.7f ? 0.7f : 1.0f; }
    EGameMode lastPlayMode() const { return lastPlayMode_; }
    void SetPlayMode(EGameMode mode) { lastPlayMode_ = mode; }

    // The day clock: local now minus 12 December 2020 00:00, as plain calendar values.
    static engine::TimeSpan span();
    // Whole days of span, truncated toward zero; it changes at local midnight.
    static int64_t DayNumber();

    int justFinishedACollection() const;
    void setJustFinishedACollection(int levelCount);
    void FinishCollection(int levelCount) { setJustFinishedACollection(levelCount); }
    bool justFinishedDailyPuzzleLevel() const;
    void setJustFinishedDailyPuzzleLevel(bool value);

    // Read with the day roll-over: the first read of a new day resets the value and stamps the day.
    bool watchedAdsGem();
    void setWatchedAdsGem(bool value);
    void WatchAdsGem() { setWatchedAdsGem(true); }
    int watchedCoinAdsCount();
    void setWatchedCoinAdsCount(int value);
    std::string ruleSet();
    void setRuleSet(const std::string& value);

    int64_t lastGemAds() const { return readStamp("lastGemAds"); }
    void setLastGemAds(int64_t day) { writeStamp("lastGemAds", day); }
    int64_t lastCoinAds() const { return readStamp("lastCoinAds"); }
    void setLastCoinAds(int64_t day) { writeStamp("lastCoinAds", day); }
    int64_t lastSetRule() const { return readStamp("lastSetRule"); }
    void setLastSetRule(int64_t day) { writeStamp("lastSetRule", day); }

    // The rendering resolution asked of the display at start: 1080 wide.
    int requestedWidth() const { return requestedWidth_; }
    int requestedHeight() const { return requestedHeight_; }
    int targetFrameRate() const { return targetFrameRate_; }

    engine::Event<> gemAdsEvt;
    engine::Event<> coinAdsEvt;

    // A stored 64-bit stamp: empty reads 0; text that is not a decimal integer (a damaged store) also
    // reads 0, with one error line, so the next roll-over writes a good value over it.
    static int64_t readStamp(const char* key);
    static void writeStamp(const char* key, int64_t value);

private:
    // True when the stamp under `key` was behind today and has been moved to today.
    static bool rollOver(const char* key);

    float screenRatio_ = 16.0f / 9.0f;
    EGameMode lastPlayMode_ = EGameMode::campaign;
    int requestedWidth_ = 1080;
    int requestedHeight_ = 1920;
    int targetFrameRate_ = 60;
};
