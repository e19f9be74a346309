// The daily puzzle's seven-day calendar on the home screen. The first daily puzzle won on a day
// fills that day (with a flash) and starts the panel's four-hour wait; days without opening the
// home screen take filled days back; the seventh filled day pays 20 gems through the gem claim panel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "board/LevelScreenLinks.h"
#include "engine/core/Object.h"
#include "engine/resources/Sprite.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

class DailyPuzzleRewarding : public engine::Component {
public:
    static constexpr int kDays = 7;
    static constexpr int kWeekGems = 20;
    static constexpr const char* kWeekTitle = "Daily Puzzle day 7 reward";

    // ---- scene content
    std::shared_ptr<engine::Sprite> gemIcon;
    // One picture per day: shown once the day is filled; the next one to fill blinks. Each has a
    // first child, the glow that flashes while its day fills.
    std::vector<engine::Ref<engine::Image>> dayImgs;
    std::function<void(float)> popNext;  // releases the home screen's popup queue
    Link<IGemReward> claimGem;           // the seventh day's gem claim panel (wired by the main scene)

    engine::Tween tweener;

    // ---- stored
    int64_t lastCheck() const;  // day of the last check; missing reads as today
    void setLastCheck(int64_t day);
    int playedDays() const;  // days filled this week, 0 to 7
    void setPlayedDays(int days);
    bool playToday() const;
    void setPlayToday(bool value);

    void OnEnable() override;
    void OnDisable() override;

    void check();
    void view();
    void blink();
    void playFill();
    // Shows what a daily puzzle win stored: the calendar day it filled, with its flash (the home
    // screen's queue calls it once the player is back).
    void Pass();

private:
    void release(float wait) {
        if (popNext) popNext(wait);
    }
};
