// The frame clock of one application: game time (scaled), unscaled time, the frame's delta and the
// frame count. Advanced once per frame by the Application; everything else only reads it.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Game time in seconds since start, scaled by TimeScale.
    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    int64_t frameCount() const { return frameCount_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // A long stall (a debugger, a slow load) counts as at most this much game time in one frame.
    static constexpr double kMaximumDelta = 1.0 / 3.0;

    // Called by the Application at the start of each frame with the clock's raw delta. `whole`: the
    // time was spent waiting on purpose (nothing needed a frame), so it all counts.
    void Advance(double rawDelta, bool whole = false) {
        double dt = rawDelta > kMaximumDelta && !whole ? kMaximumDelta : rawDelta;
        unscaledDeltaTime_ = static_cast<float>(dt);
        unscaledTime_ += dt;
        deltaTime_ = static_cast<float>(dt * timeScale_);
        time_ += dt * timeScale_;
        ++frameCount_;
    }

private:
    double time_ = 0;
    double unscaledTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    int64_t frameCount_ = 0;
};

}  // namespace engine
