#include "engine/platform/FrameLoop.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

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

#else

void FrameLoop::Run(std::function<bool()> frame, std::function<void()> finish, std::function<std::string()>) {
    while (frame()) {
    }
    if (finish) finish();
}

bool FrameLoop::DrivenByBrowser() { return false; }

#endif

}  // namespace engine
