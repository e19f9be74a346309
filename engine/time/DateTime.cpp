/*
 * Converts between ticks and calendar fields by way of std::chrono's day count, which starts at
 * 1970 and is shifted by kEpochDays in each direction. Text is taken apart field by field and
 * checked as a real date before FromCivil turns it into ticks; ToString goes the other way through
 * the getters.
 */
#include "engine/time/DateTime.h"

#include <chrono>
#include <cstdio>

namespace engine {
namespace {

using namespace std::chrono;

// Days from 0001-01-01 to 1970-01-01 on the proleptic Gregorian calendar.
constexpr int64_t kEpochDays = 719162;

year_month_day civil(int64_t ticks) {
    // The division drops the time of day. Ticks 0 become day -719162 for chrono, which is
    // 0001-01-01.
    int64_t days = ticks / TimeSpan::kTicksPerDay - kEpochDays;
    return year_month_day{sys_days{std::chrono::days{days}}};
}

// Takes exactly `digits` digits off the front, so "7" fails where "07" is wanted. On failure
// neither `text` nor `out` changes.
bool readInt(std::string_view& text, size_t digits, int& out) {
    if (text.size() < digits) return false;
    int v = 0;
    for (size_t i = 0; i < digits; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    text.remove_prefix(digits);
    return true;
}

bool expect(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

DateTime DateTime::FromCivil(int y, int m, int d, int hour, int minute, int second) {
    auto ymd = year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)};
    // The date must be a real one; Parse makes sure with ok(). 1970-01-02 is day 1 for chrono and
    // 719163 here.
    int64_t days = sys_days{ymd}.time_since_epoch().count() + kEpochDays;
    int64_t secs = days * 86'400 + hour * 3600 + minute * 60 + second;
    return {secs * TimeSpan::kTicksPerSecond};
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!readInt(text, 4, y) || !expect(text, '-') || !readInt(text, 2, mo) || !expect(text, '-') ||
        !readInt(text, 2, d))
        return std::nullopt;
    if (!text.empty()) {
        if (!(expect(text, ' ') || expect(text, 'T')) || !readInt(text, 2, h) || !expect(text, ':') ||
            !readInt(text, 2, mi) || !expect(text, ':') || !readInt(text, 2, s) || !text.empty())
            return std::nullopt;
    }
    auto ymd = year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)};
    // Digits alone cannot be negative, so only upper limits need a test. ok() turns down
    // 2023-02-29 but accepts year 0, hence the separate test on y.
    if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return FromCivil(y, mo, d, h, mi, s);
}

std::string DateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(),
                  Second());
    return buf;
}

int DateTime::Year() const { return static_cast<int>(civil(ticks).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(civil(ticks).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(civil(ticks).day())); }

}  // namespace engine
