#include "engine/time/FramePacer.h"

#include <chrono>
#include <thread>

namespace engine {

FramePacer::FramePacer()
    : FramePacer(
          [] {
              using namespace std::chrono;
              return duration<double>(steady_clock::now().time_since_epoch()).count();
          },
          [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }) {}

FramePacer::FramePacer(Now now, Sleep sleep) : now_(std::move(now)), sleep_(std::move(sleep)) {}

void FramePacer::EndFrame(int framesPerSecond) {
    if (framesPerSecond <= 0) {
        due_ = -1;
        return;
    }
    const double period = 1.0 / framesPerSecond;
    const double now = now_();
    if (due_ < 0 || now > due_ + period) {
        // The first frame, or one that came more than a frame late: the schedule starts from now.
        due_ = now + period;
        return;
    }
    if (now < due_) sleep_(due_ - now);
    due_ += period;
}

}  // namespace engine
