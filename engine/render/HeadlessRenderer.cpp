/*
 * Makes a surface in memory and an SDL software renderer that draws into it, and reports the
 * surface's size as the output size.
 */
#include "engine/render/HeadlessRenderer.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height) { return HeadlessRenderer::Create(width, height); }

std::unique_ptr<HeadlessRenderer> HeadlessRenderer::Create(int width, int height) {
    std::unique_ptr<HeadlessRenderer> r(new HeadlessRenderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!r->surface_) {
        Log::Error(std::string("Cannot make the off-screen surface: ") + SDL_GetError());
        return nullptr;
    }
    if (!r->init(SDL_CreateSoftwareRenderer(r->surface_))) {
        Log::Error(std::string("Cannot make the software renderer: ") + SDL_GetError());
        // Dropping r here runs the destructor, which frees the surface already made.
        return nullptr;
    }
    return r;
}

HeadlessRenderer::~HeadlessRenderer() {
    // The SDL renderer draws into the surface, so release() runs while the surface still exists.
    release();
    if (surface_) SDL_FreeSurface(surface_);
}

void HeadlessRenderer::queryOutputSize(int& width, int& height) const {
    width = surface_ ? surface_->w : 0;
    height = surface_ ? surface_->h : 0;
}

}  // namespace engine
