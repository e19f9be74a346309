// The day clock as the daily panels read it: whole seconds and whole days since the game's epoch in
// local time, and the "hh:mm:ss" of a countdown.
#pragma once

#include <cstdint>
#include <string>

#include "progress/Extension.h"
#include "progress/GameManager.h"

namespace DailyClock {

inline int64_t NowSeconds() { return GameManager::span().ticks / engine::TimeSpan::kTicksPerSecond; }
inline int64_t Today() { return GameManager::DayNumber(); }

// `seconds` (≥ 0) as hours, minutes and seconds, each at least two digits.
inline std::string Countdown(int64_t seconds, int* h = nullptr, int* m = nullptr, int* s = nullptr) {
    const int hours = static_cast<int>(seconds / 3600);
    const int minutes = static_cast<int>((seconds - static_cast<int64_t>(hours) * 3600) / 60);
    const int secs = static_cast<int>(seconds % 60);
    if (h) *h = hours;
    if (m) *m = minutes;
    if (s) *s = secs;
    return Extension::ConvertToStt(hours, 2) + ":" + Extension::ConvertToStt(minutes, 2) + ":" +
           Extension::ConvertToStt(secs, 2);
}

}  // namespace DailyClock
