/*
 * Turns the system time into local calendar fields and holds the one source, shared by the whole
 * process, that LocalClock reads.
 */
#include "engine/time/LocalClock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

// Built on first use, so it is ready even for calls made during static initialisation.
std::shared_ptr<DateTimeSource>& current() {
    static std::shared_ptr<DateTimeSource> source = std::make_shared<RealLocalTime>();
    return source;
}

}  // namespace

DateTime RealLocalTime::Now() const {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm stops at whole seconds; the microseconds left over are added back below, at 10 ticks
    // each.
    auto sub = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1'000'000;
    DateTime base = DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                        local.tm_min, local.tm_sec);
    return base + TimeSpan{sub * 10};
}

DateTime LocalClock::Now() { return current()->Now(); }
void LocalClock::Use(std::shared_ptr<DateTimeSource> source) {
    // Null puts real local time back, so Now() always has a source.
    current() = source ? std::move(source) : std::make_shared<RealLocalTime>();
}
std::shared_ptr<DateTimeSource> LocalClock::Current() { return current(); }

}  // namespace engine
