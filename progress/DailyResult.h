// What a won daily play gives, decided in the frame of the win and stored in the same commit as the
// win itself, as its star is: the gems drawn, and for the daily puzzle the calendar day it filled
// (the seventh pays 20 gems more) and the four-hour wait it started; for the daily challenge the day
// it closed. Beside it is kept what the player has been shown of it, so that a game stopped before
// "Continue" or before the home screen shows it at the next start instead of losing it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "progress/GameModes.h"

struct DailyResult {
    static constexpr const char* kKey = "DailyResult";
    static constexpr int kDays = 7;
    static constexpr int kWeekGems = 20;
    static constexpr int64_t kWaitAfterWin = 14400;  // seconds: 4 hours
    // The gems a win draws, upper bound excluded.
    static constexpr int kPuzzleGemsLow = 5, kPuzzleGemsEnd = 10;
    static constexpr int kChallengeGemsLow = 5, kChallengeGemsEnd = 13;

    EGameMode mode = EGameMode::daily_puzzle;
    int gems = 0;
    bool filled = false;     // the win filled a day of the calendar and started the wait
    bool week = false;       // that day was the seventh: kWeekGems more are in the wallet
    bool gemsShown = false;  // the gem panel has given the player the gems
    bool mapShown = false;   // the home screen has shown the calendar's fill (or closed the challenge)

    bool pending() const { return !gemsShown || !mapShown; }

    // Draws the gems of a win in `mode` (a daily mode), credits them and the seventh day's gems
    // (held back from the counters until their panels fly them), stores the calendar day, the wait
    // or the challenge's closed day, and stores the result. Call in the frame of the win.
    static DailyResult Commit(EGameMode mode);
    // The last daily result stored; none when there is none or its text is not one.
    static std::optional<DailyResult> Load();
    void Store() const;
    std::string Text() const;
    static std::optional<DailyResult> Parse(const std::string& text);
    // The player has taken the gems / the home screen has shown the rest: stored with that frame.
    static void MarkGemsShown();
    static void MarkMapShown();

    // ---- the calendar's stored days ("lastCheckDailyPuzzle", "playedDayDailyPuzzle",
    // "DailyPuzzlePlayToday") and the passing of days over them
    static int64_t LastCheck();  // missing reads as today; a day ahead of today reads as today
    static void SetLastCheck(int64_t day);
    static int PlayedDays();  // 0 to 7
    static void SetPlayedDays(int days);
    static bool PlayToday();
    static void SetPlayToday(bool value);
    // Each missed day takes a filled day back; a completed week starts again the day after.
    static void RollCalendar();
};
