// Calendar values for the day clock and the second stamps: a plain local date and time (no time
// zone), counted in 100 ns ticks since 0001-01-01 00:00 on the proleptic Gregorian calendar.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct TimeSpan {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;

    int64_t ticks = 0;

    static TimeSpan FromSeconds(double s) { return {std::llround(s * kTicksPerSecond)}; }
    double TotalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }
    double TotalHours() const { return static_cast<double>(ticks) / (kTicksPerSecond * 3600.0); }
    double TotalMinutes() const { return static_cast<double>(ticks) / (kTicksPerSecond * 60.0); }
    double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
    // Whole components, truncated toward zero like a clock face of the span.
    int64_t Days() const { return ticks / kTicksPerDay; }
    int Hours() const { return static_cast<int>((ticks / (kTicksPerSecond * 3600)) % 24); }
    int Minutes() const { return static_cast<int>((ticks / (kTicksPerSecond * 60)) % 60); }
    int Seconds() const { return static_cast<int>((ticks / kTicksPerSecond) % 60); }
    TimeSpan operator-() const { return {-ticks}; }
    TimeSpan operator+(TimeSpan o) const { return {ticks + o.ticks}; }
    TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
    auto operator<=>(const TimeSpan&) const = default;
};

struct DateTime {
    int64_t ticks = 0;

    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // "YYYY-MM-DD HH:MM:SS" (the time part may be left out); none for anything else.
    static std::optional<DateTime> Parse(std::string_view text);
    std::string ToString() const;  // "YYYY-MM-DD HH:MM:SS"

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((ticks / (TimeSpan::kTicksPerSecond * 3600)) % 24); }
    int Minute() const { return static_cast<int>((ticks / (TimeSpan::kTicksPerSecond * 60)) % 60); }
    int Second() const { return static_cast<int>((ticks / TimeSpan::kTicksPerSecond) % 60); }
    // Midnight of the same day.
    DateTime Date() const { return {ticks - ticks % TimeSpan::kTicksPerDay}; }

    DateTime operator+(TimeSpan s) const { return {ticks + s.ticks}; }
    DateTime operator-(TimeSpan s) const { return {ticks - s.ticks}; }
    TimeSpan operator-(DateTime o) const { return {ticks - o.ticks}; }
    auto operator<=>(const DateTime&) const = default;
};

}  // namespace engine
