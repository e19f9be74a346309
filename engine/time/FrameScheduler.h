// Frames on demand: after each frame of a window, decides when the next one is needed and waits
// until then, so a still screen costs next to nothing (a phone's battery, a laptop's fan). A frame
// is needed at once after input or a frame that showed a change (something may be moving), while a
// tween, a routine going frame by frame or a scene load runs; else at the nearest timed wait (a
// routine's WaitSeconds, a tween's delay, a moment asked for with Application::WakeAt), and at
// least every kLongestWait so that what polls in Update (downloads, advert reports) is looked at.
// The waits end early on input. Headless runs do not use it: their virtual clock steps every frame.
#pragma once

#include <algorithm>
#include <functional>

#include "engine/time/FramePacer.h"

namespace engine {

class Application;

class FrameScheduler {
public:
    using Now = std::function<double()>;                   // monotonic seconds
    using WaitForInput = std::function<bool(double)>;      // waits up to that many seconds; true: input came
    // The loop looks in at least this often while nothing needs a frame.
    static constexpr double kLongestWait = 0.5;

    // The steady clock and SDL's event queue (SDL_WaitEventTimeout, leaving the event queued).
    FrameScheduler();
    FrameScheduler(Now now, WaitForInput wait, FramePacer pacer);

    // What the frame just over did.
    struct Frame {
        bool changed = false;             // it showed something new (or nothing was drawn yet)
        bool input = false;               // it handled input events
        bool presentedWithVsync = false;  // its present waited for the display, which paced it
    };
    // On a desktop, after each frame: returns when the next frame is due, having slept to the frame
    // rate's pace, or waited for input while nothing needed a frame. `framesPerSecond` 0: 60.
    void AfterFrame(Application& app, const Frame& frame, int framesPerSecond);
    // In a browser, whose animation frames come anyway: after each frame, when the next is due ...
    void Plan(Application& app, const Frame& frame, int framesPerSecond);
    // ... and at each animation frame, whether the game steps now (input waiting, or due).
    bool DueNow(Application& app, bool inputWaiting);
    // Seconds from now until the frame Plan found due (0: one is due now).
    double PlannedWait() const { return waiting_ ? std::max(0.0, dueAt_ - now_()) : 0.0; }

    // Frames after which the loop waited for input or a timer, so far.
    long IdleWaits() const { return idleWaits_; }

private:
    // Seconds the loop may wait before the next frame (0: none).
    double idleSeconds(const Application& app, const Frame& frame, int framesPerSecond) const;

    Now now_;
    WaitForInput wait_;
    FramePacer pacer_;
    double dueAt_ = 0;  // browser: when the next frame is due
    bool waiting_ = false;
    long idleWaits_ = 0;
};

}  // namespace engine
