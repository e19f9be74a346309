// Holds a window's frame loop to a target rate where the display does not (no vsync, as with the
// software renderer): after each frame it sleeps until the next one is due, so the game does not spin
// a core at hundreds of frames a second. A frame that comes late starts the schedule over rather
// than being caught up with a burst. Headless runs are not paced: they run on a virtual clock.
#pragma once

#include <functional>

namespace engine {

class FramePacer {
public:
    using Now = std::function<double()>;        // monotonic seconds
    using Sleep = std::function<void(double)>;  // seconds

    // The steady clock and this thread's sleep.
    FramePacer();
    FramePacer(Now now, Sleep sleep);

    // Called once per frame, after it was shown. A rate of 0 or less returns at once.
    void EndFrame(int framesPerSecond);

private:
    Now now_;
    Sleep sleep_;
    double due_ = -1;  // when the next frame may start; < 0 before the first frame
};

}  // namespace engine
