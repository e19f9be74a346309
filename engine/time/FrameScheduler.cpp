#include "engine/time/FrameScheduler.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Application.h"

namespace engine {

namespace {

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// SDL wakes at once for an event of its queue (the window's input, a window event, quit); the event
// stays queued for the frame's input pump.
bool waitForSdlEvent(double seconds) {
    const int ms = static_cast<int>(std::ceil(seconds * 1000));
    return ms > 0 ? SDL_WaitEventTimeout(nullptr, ms) == 1 : SDL_PollEvent(nullptr) == 1;
}

}  // namespace

FrameScheduler::FrameScheduler() : FrameScheduler(steadySeconds, waitForSdlEvent, FramePacer()) {}

FrameScheduler::FrameScheduler(Now now, WaitForInput wait, FramePacer pacer)
    : now_(std::move(now)), wait_(std::move(wait)), pacer_(std::move(pacer)) {}

double FrameScheduler::idleSeconds(const Application& app, const Frame& frame, int framesPerSecond) const {
    if (frame.changed || frame.input) return 0;
    const double period = 1.0 / (framesPerSecond > 0 ? framesPerSecond : 60);
    const double due = app.SecondsUntilDue();
    if (due <= period) return 0;
    // The wait ends a frame before the moment due, so that the frame of that moment comes at the
    // usual pace with an ordinary delta (a tween it starts does not jump by the whole wait).
    return std::min(due - period, kLongestWait);
}

void FrameScheduler::AfterFrame(Application& app, const Frame& frame, int framesPerSecond) {
    const double idle = idleSeconds(app, frame, framesPerSecond);
    if (idle > 0) {
        ++idleWaits_;
        wait_(idle);
        app.CountWaitInFull();
        // The frame after the wait starts the pace afresh: the one after it comes a period later.
        pacer_.EndFrame(framesPerSecond > 0 ? framesPerSecond : 60);
        return;
    }
    // A present that waited for the display set the pace; a frame that presented nothing did not.
    if (!frame.presentedWithVsync) pacer_.EndFrame(framesPerSecond > 0 ? framesPerSecond : 60);
}

void FrameScheduler::Plan(Application& app, const Frame& frame, int framesPerSecond) {
    const double idle = idleSeconds(app, frame, framesPerSecond);
    waiting_ = idle > 0;
    if (waiting_) ++idleWaits_;
    dueAt_ = now_() + idle;
}

bool FrameScheduler::DueNow(Application& app, bool inputWaiting) {
    if (!waiting_) return true;
    if (!inputWaiting && now_() < dueAt_) return false;
    waiting_ = false;
    app.CountWaitInFull();
    return true;
}

}  // namespace engine
