// The local date and time the daily features read. Either the device's real local time, or a fixed
// start (--now, tests) that advances with the application's unscaled game time, so a headless run
// can live through a midnight deterministically.
#pragma once

#include <functional>
#include <memory>

#include "engine/time/DateTime.h"

namespace engine {

class DateTimeSource {
public:
    virtual ~DateTimeSource() = default;
    virtual DateTime Now() const = 0;
};

class RealLocalTime final : public DateTimeSource {
public:
    DateTime Now() const override;
};

// start + elapsed(), where elapsed gives seconds (the application passes its unscaled time).
class FixedStartTime final : public DateTimeSource {
public:
    FixedStartTime(DateTime start, std::function<double()> elapsedSeconds)
        : start_(start), elapsed_(std::move(elapsedSeconds)) {}
    DateTime Now() const override { return start_ + TimeSpan::FromSeconds(elapsed_ ? elapsed_() : 0.0); }

private:
    DateTime start_;
    std::function<double()> elapsed_;
};

// Tests set the time by hand.
class ManualTime final : public DateTimeSource {
public:
    explicit ManualTime(DateTime now = {}) : now_(now) {}
    DateTime Now() const override { return now_; }
    void Set(DateTime now) { now_ = now; }
    void Advance(TimeSpan span) { now_ = now_ + span; }

private:
    DateTime now_;
};

class LocalClock {
public:
    // The source in use; real local time unless one was installed.
    static DateTime Now();
    static void Use(std::shared_ptr<DateTimeSource> source);
    static std::shared_ptr<DateTimeSource> Current();
};

}  // namespace engine
