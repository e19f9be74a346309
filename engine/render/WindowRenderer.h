// The renderer of the desktop game: a resizable SDL window with a GPU renderer and vsync where the
// system offers one, SDL's software renderer otherwise.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class WindowRenderer : public Renderer {
public:
    // Use Renderer::CreateWindow.
    static std::unique_ptr<WindowRenderer> Create(const std::string& title, int width, int height);
    ~WindowRenderer() override;
    bool IsHeadless() const override { return false; }
    bool PacedByDisplay() const override { return vsync_; }
    SDL_Window* GetWindow() const override { return window_; }
    void Present() override;

protected:
    void queryOutputSize(int& width, int& height) const override;
    bool outputKeepsPixels() const override;
    Vector2 windowSize() const override;

private:
    WindowRenderer() = default;
    SDL_Window* window_ = nullptr;
    bool videoStarted_ = false;
    bool vsync_ = false;
};

}  // namespace engine
