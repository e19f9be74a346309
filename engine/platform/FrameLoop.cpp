#include "engine/platform/FrameLoop.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/core/Log.h"
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {

// Every few seconds the log gets how the page keeps up: frames per second, and the time the game's
// own work took per frame (the browser draws the canvas after that, on its own time).
constexpr int kFramesPerReport = 300;

struct Loop {
    std::function<bool()> frame;
    std::function<void()> finish;
    std::function<std::string()> detail;
    int64_t frames = 0;
    double windowStart = 0;
    double workTotal = 0;
    double workMax = 0;
};

void report(Loop& loop, double now) {
    char line[160];
    std::snprintf(line, sizeof line, "frames: %d in %.2f s (%.1f per second), work %.2f ms a frame (at most %.2f)",
                  kFramesPerReport, (now - loop.windowStart) / 1000, kFramesPerReport * 1000 / (now - loop.windowStart),
                  loop.workTotal / kFramesPerReport, loop.workMax);
    Log::Info(loop.detail ? line + (", " + loop.detail()) : std::string(line));
    loop.windowStart = now;
    loop.workTotal = loop.workMax = 0;
}

// A rest: the page's animation frames are paused until the timer or the first event of SDL's queue.
struct Resting {
    bool now = false;
    bool watching = false;
    long timer = 0;
};
Resting resting;

void wake() {
    if (!resting.now) return;
    resting.now = false;
    emscripten_clear_timeout(resting.timer);
    emscripten_resume_main_loop();
}

void wakeAtTimer(void*) {
    resting.timer = 0;
    wake();
}

// Called as an event joins SDL's queue (inside the page's own event handler): the event is handled
// in the next animation frame.
int wakeOnEvent(void*, SDL_Event*) {
    wake();
    return 1;
}

void browserFrame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    const double start = emscripten_get_now();  // milliseconds since the page began to load
    const bool more = loop->frame();
    const double end = emscripten_get_now();
    if (loop->frames++ == 0) {
        char line[96];
        std::snprintf(line, sizeof line, "first frame drawn %.0f ms after the page began to load", end);
        Log::Info(line);
        loop->windowStart = end;
    } else {
        loop->workTotal += end - start;
        loop->workMax = std::max(loop->workMax, end - start);
        if ((loop->frames - 1) % kFramesPerReport == 0) report(*loop, end);
    }
    if (more) return;
    emscripten_cancel_main_loop();
    if (loop->finish) loop->finish();
}

}  // namespace

void FrameLoop::Run(std::function<bool()> frame, std::function<void()> finish, std::function<std::string()> detail) {
    // Kept for the life of the page: the browser calls back into it after main() has been left.
    auto* loop = new Loop{std::move(frame), std::move(finish), std::move(detail)};
    // 0: the browser's animation frame paces the loop; 1: main() stops here for good.
    emscripten_set_main_loop_arg(browserFrame, loop, 0, 1);
}

bool FrameLoop::DrivenByBrowser() { return true; }

void FrameLoop::Rest(double seconds) {
    // Shorter than a couple of animation frames: not worth a timer.
    constexpr double kShortestRest = 2.0 / 60;
    if (resting.now || !(seconds >= kShortestRest)) return;
    if (!resting.watching) {
        SDL_AddEventWatch(wakeOnEvent, nullptr);
        resting.watching = true;
    }
    // An event already queued is handled at once.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return;
    resting.now = true;
    emscripten_pause_main_loop();  // after the frame under way
    resting.timer = emscripten_set_timeout(wakeAtTimer, seconds * 1000, nullptr);
}

#else

void FrameLoop::Run(std::function<bool()> frame, std::function<void()> finish, std::function<std::string()>) {
    while (frame()) {
    }
    if (finish) finish();
}

bool FrameLoop::DrivenByBrowser() { return false; }

void FrameLoop::Rest(double) {}

#endif

}  // namespace engine
