// A phone's back gesture in the browser build: the page keeps one history entry of its own, and
// going back from it (the gesture, the browser's back button) reaches the game as the back key a
// phone's system sends, so the screens react to it as to Android's back key.
#include "engine/platform/BrowserBack.h"

#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE void mosivo_browser_back() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    event.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

namespace engine {

void BrowserBack::Answer(bool taken) {
    EM_ASM({ if (Module.mosivoBackAnswer) Module.mosivoBackAnswer(!!$0); }, taken ? 1 : 0);
}

}  // namespace engine

#else

namespace engine {

void BrowserBack::Answer(bool) {}

}  // namespace engine

#endif
