#include "engine/render/WindowRenderer.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
// The page asks for a WebGL canvas that keeps its drawing buffer from one frame to the next (see
// web/index.html); the context the game got is asked whether it does.
EM_JS(int, canvasKeepsPixels, (), {
    var gl = GL.currentContext && GL.currentContext.GLctx;
    var attributes = gl && gl.getContextAttributes();
    return attributes && attributes.preserveDrawingBuffer ? 1 : 0;
});
}  // namespace
#endif

std::unique_ptr<Renderer> Renderer::CreateWindow(const std::string& title, int width, int height) {
    return WindowRenderer::Create(title, width, height);
}

std::unique_ptr<WindowRenderer> WindowRenderer::Create(const std::string& title, int width, int height) {
    std::unique_ptr<WindowRenderer> r(new WindowRenderer());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    r->videoStarted_ = true;
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(width, 1),
                                  std::max(height, 1), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->window_) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    // Drawing in software, the window's pixels go to the display as they are: SDL would otherwise
    // upload them to an OpenGL texture each frame where it can (on a software OpenGL too) and wait
    // there for the display's refresh, which costs more than drawing the frame. Set before SDL makes
    // the window's surface, which happens with the renderer; a value in the environment still wins.
    const auto presentPlainly = [] { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); };
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0) presentPlainly();
    SDL_Renderer* sdl = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) {
        Log::Info(std::string("No GPU renderer (") + SDL_GetError() + "); drawing in software");
        presentPlainly();
        sdl = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r->init(sdl)) {
        Log::Error(std::string("Cannot make a renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) == 0) {
        // SDL's software renderer cannot wait for the display; asked for vsync, SDL makes each present
        // sleep until the next refresh instead, on top of the game's own frame pacing (a frame drawn
        // in 3 ms then takes a whole refresh, and one just late takes two). The game paces it alone.
        const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::string(info.name) == "software";
        if (software) SDL_RenderSetVSync(sdl, 0);
        r->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !software;
        Log::Info(std::string("Renderer: ") + info.name + (r->vsync_ ? " with vsync" : ", frames paced by the game"));
    }
    return r;
}

WindowRenderer::~WindowRenderer() {
    release();
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowRenderer::Present() {
    if (GetSdlRenderer()) SDL_RenderPresent(GetSdlRenderer());
}

bool WindowRenderer::outputKeepsPixels() const {
#ifdef __EMSCRIPTEN__
    // A canvas that keeps its pixels takes only what changed; one that does not is cleared by the
    // browser after each frame it shows, and the frame is kept in a texture and copied whole.
    static const bool keeps = canvasKeepsPixels() != 0;
    return keeps;
#else
    return false;
#endif
}

void WindowRenderer::queryOutputSize(int& width, int& height) const {
    width = height = 0;
    if (GetSdlRenderer()) SDL_GetRendererOutputSize(GetSdlRenderer(), &width, &height);
}

Vector2 WindowRenderer::windowSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine
