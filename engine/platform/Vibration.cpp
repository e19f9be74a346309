#include "engine/platform/Vibration.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// A phone's browser drives the motor; others (and pages the player has not touched yet) ignore it.
EM_JS(void, browserVibrate, (int milliseconds), {
    if (navigator.vibrate) {
        try { navigator.vibrate(milliseconds); } catch (e) {}
    }
});
#endif
Vibration::Listener& listener() {
    static Vibration::Listener l;
    return l;
}
}  // namespace

void Vibration::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
#ifdef __EMSCRIPTEN__
    browserVibrate(milliseconds);
#endif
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
