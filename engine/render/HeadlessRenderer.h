// The renderer without a window: SDL's software renderer drawing into a surface in memory. Headless
// runs, tests and screenshots use it; it needs no display.
#pragma once

#include "engine/render/Renderer.h"

struct SDL_Surface;

namespace engine {

class HeadlessRenderer : public Renderer {
public:
    // Use Renderer::CreateHeadless.
    static std::unique_ptr<HeadlessRenderer> Create(int width, int height);
    ~HeadlessRenderer() override;
    bool IsHeadless() const override { return true; }
    SDL_Surface* Surface() const { return surface_; }

protected:
    void queryOutputSize(int& width, int& height) const override;
    bool outputKeepsPixels() const override { return true; }

private:
    HeadlessRenderer() = default;
    SDL_Surface* surface_ = nullptr;
};

}  // namespace engine
