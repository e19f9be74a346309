// Where frame time comes from: the real monotonic clock in a window, or a virtual clock that moves
// in fixed steps for headless runs and tests (so a seeded run repeats frame for frame).
#pragma once

#include <chrono>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds elapsed since the previous call (the first call returns 0).
    virtual double NextFrameDelta() = 0;
    // Seconds on a monotonic clock for timing work inside a frame (how much of it a step has spent).
    // The real clock reads the steady clock; the virtual clock stands still within a frame, so work
    // spread over frames by such a budget repeats frame for frame in headless runs.
    virtual double WorkSeconds() = 0;
};

class RealClock final : public Clock {
public:
    double NextFrameDelta() override;
    double WorkSeconds() override;

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double step = 1.0 / 60.0) : step_(step) {}
    double NextFrameDelta() override {
        const double delta = first_ ? (first_ = false, 0.0) : step_;
        elapsed_ += delta;
        return delta;
    }
    double WorkSeconds() override { return elapsed_; }
    double Step() const { return step_; }

private:
    double step_;
    double elapsed_ = 0;
    bool first_ = true;
};

}  // namespace engine
