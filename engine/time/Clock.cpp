/*
 * Reads the steady clock, which never steps back, so setting the system's date or time cannot
 * produce a negative or huge frame delta.
 */
#include "engine/time/Clock.h"

namespace engine {

double RealClock::NextFrameDelta() {
    auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0.0;
    }
    double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
}

double RealClock::WorkSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
