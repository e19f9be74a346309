#include "engine/platform/MotionPreference.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// A browser without matchMedia (or one that throws on the query) asks for nothing.
EM_JS(int, browserPrefersReducedMotion, (), {
    try {
        return (window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
#endif

}  // namespace

bool MotionPreference::SystemPrefersReduced() {
#ifdef __EMSCRIPTEN__
    return browserPrefersReducedMotion() != 0;
#else
    return false;
#endif
}

}  // namespace engine
