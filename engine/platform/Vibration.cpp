#include "engine/platform/Vibration.h"

namespace engine {
namespace {
Vibration::Listener& listener() {
    static Vibration::Listener l;
    return l;
}
}  // namespace

void Vibration::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    if (auto& l = listener()) l(milliseconds);
}

bool Vibration::IsAndroid() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

void Vibration::SetListener(Listener l) { listener() = std::move(l); }

}  // namespace engine
