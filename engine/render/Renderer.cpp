#include "engine/render/Renderer.h"

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/FontRegistry.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/Texture.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

// Set at the end of a successful init. Release clears it only while it still points at the
// renderer being released, so dropping an older renderer leaves a newer one current.
Renderer* gCurrent = nullptr;

// Clamps before the cast, then adds a half to round to nearest: 0.5 gives 127.5 + 0.5, so 128.
uint8_t byte(float v) { return static_cast<uint8_t>(v <= 0 ? 0 : (v >= 1 ? 255 : v * 255 + 0.5f)); }

}  // namespace

Renderer* Renderer::Current() { return gCurrent; }

bool Renderer::init(SDL_Renderer* sdl) {
    if (!sdl) return false;
    sdl_ = sdl;
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    // Built in dependency order: the text cache takes the fonts, and the drawer takes both caches
    // by reference. The drawer must exist before UpdateViewport, which tells it when the viewport
    // moves.
    fonts_ = std::make_unique<FontRegistry>();
    fonts_->RegisterDefaults();
    textures_ = std::make_unique<TextureCache>(sdl_);
    texts_ = std::make_unique<TextCache>(sdl_, *fonts_);
    drawer_ = std::make_unique<SceneDrawer>(sdl_, *textures_, *texts_);
    UpdateViewport();
    gCurrent = this;
    return true;
}

// Tears down in the reverse order of init, users before what they refer to. The SDL renderer goes
// last because destroying it also frees its textures. Every pointer ends null, so the repeated
// call from the base destructor finds nothing left to free.
void Renderer::release() {
    if (gCurrent == this) gCurrent = nullptr;
    drawer_.reset();
    texts_.reset();
    textures_.reset();
    fonts_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    sdl_ = nullptr;
}

Renderer::Renderer() = default;
Renderer::~Renderer() { release(); }

bool Renderer::UpdateViewport() {
    int w = 0, h = 0;
    queryOutputSize(w, h);
    if (w <= 0 || h <= 0) return false;  // a minimised window: keep the last layout
    // Callers refit every collected canvas on true, so an unchanged size must answer false.
    if (w == outputWidth_ && h == outputHeight_) return false;
    outputWidth_ = w;
    outputHeight_ = h;
    viewport_ = Letterbox::Fit(w, h);
    Screen::SetSize(viewport_.width, viewport_.height);
    if (drawer_) drawer_->ForgetFrame();  // the viewport moved on the output
    return true;
}

Vector2 Renderer::WindowToScreen(Vector2 windowPoint) const {
    Vector2 size = windowSize();
    // Scales to output pixels, removes the viewport's offset, then flips y. With a 540-point
    // window on a 1080-pixel output, x = 100 becomes 200 before viewport_.x is taken off.
    float sx = size.x > 0 ? outputWidth_ / size.x : 1, sy = size.y > 0 ? outputHeight_ / size.y : 1;
    float px = windowPoint.x * sx - viewport_.x, py = windowPoint.y * sy - viewport_.y;
    return {px, static_cast<float>(viewport_.height) - py};
}

WindowViewport Renderer::InputViewport() const {
    Vector2 size = windowSize();
    // The inverse ratio of WindowToScreen: 540 points over 1080 pixels gives 0.5, so a viewport
    // 1080 pixels wide is reported as 540.
    float kx = outputWidth_ > 0 ? size.x / outputWidth_ : 1, ky = outputHeight_ > 0 ? size.y / outputHeight_ : 1;
    WindowViewport v;
    v.spaceWidth = static_cast<int>(std::lround(size.x));
    v.spaceHeight = static_cast<int>(std::lround(size.y));
    v.x = static_cast<int>(std::lround(viewport_.x * kx));
    v.y = static_cast<int>(std::lround(viewport_.y * ky));
    v.width = static_cast<int>(std::lround(viewport_.width * kx));
    v.height = static_cast<int>(std::lround(viewport_.height * ky));
    return v;
}

void Renderer::relayout(const Application& app) {
    std::vector<Node*> roots;
    SceneDrawer::CollectCanvases(app, roots);
    for (Node* root : roots) {
        // No null check is needed, since CollectCanvases returns only nodes with an enabled
        // Canvas. The root is fitted before the anchors under it are applied.
        root->GetComponent<Canvas>()->Fit();
        Anchor::ApplyTree(root);
    }
}

void Renderer::Attach(Application& app, bool drawEveryFrame) {
    Attach(app, !IsHeadless() ? DrawMode::onDemand : (drawEveryFrame ? DrawMode::everyFrame : DrawMode::whenAsked));
}

void Renderer::Attach(Application& app, DrawMode mode) {
    Application* target = &app;
    app.AddHook(Application::Phase::input, [this, target] {
        if (UpdateViewport()) relayout(*target);
    });
    if (mode == DrawMode::whenAsked) return;
    app.AddHook(Application::Phase::render, [this, target, mode] {
        if (!drawing_) return;
        Render(*target);
        // A frame that shows nothing new is not presented: the window keeps showing the last one.
        if (mode == DrawMode::onDemand && !lastChanged_ && !presentOwed_) return;
        Present();
        presentOwed_ = false;
        ++presented_;
    });
}

void Renderer::Render(const Application& app) {
    if (!sdl_) return;
    const bool resized = UpdateViewport();
    if (resized) relayout(app);
    drawer_->SetTargetKeeps(outputKeepsPixels() && !outputShared_);
    drawer_->SetReuseSubtrees(reuseSubtrees_);
    SDL_RenderSetViewport(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_Rect vp{viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    // The bars, where the viewport leaves any (the viewport itself is the drawer's, which may keep
    // the last frame there).
    const SDL_Rect bars[] = {{0, 0, outputWidth_, vp.y},
                             {0, vp.y + vp.h, outputWidth_, outputHeight_ - vp.y - vp.h},
                             {0, vp.y, vp.x, vp.h},
                             {vp.x + vp.w, vp.y, outputWidth_ - vp.x - vp.w, vp.h}};
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, byte(barColor_.r), byte(barColor_.g), byte(barColor_.b), 255);
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(sdl_, &bar);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetViewport(sdl_, &vp);
    // Copies of textures that are gone are freed before drawing: a level's new picture is then
    // uploaded after the last one's copy went, not beside it.
    textures_->Sweep();
    drawer_->Draw(app, vp.w, vp.h, {byte(backgroundColor_.r), byte(backgroundColor_.g), byte(backgroundColor_.b), 255});
    stats_ = drawer_->Stats();
    lastChanged_ = resized || drawer_->FrameChanged();
    texts_->EndFrame();
    // SDL re-expresses every touch it receives as a share of the renderer's viewport at that moment
    // (its renderer's event watch), where the event system reads touches as shares of the window
    // and fits the letterbox itself: between frames the viewport is the whole window again, so that
    // a touch lands where the finger is at every window shape.
    SDL_RenderSetViewport(sdl_, nullptr);
}

std::shared_ptr<Texture> Renderer::ReadPixels() {
    if (!sdl_ || outputWidth_ <= 0 || outputHeight_ <= 0) return nullptr;
    // SDL reads inside the current viewport; the screenshot is the whole output.
    SDL_Rect saved;
    // Restored before the result is checked, so a failed read leaves the viewport as it was too.
    SDL_RenderGetViewport(sdl_, &saved);
    SDL_RenderSetViewport(sdl_, nullptr);
    const int w = outputWidth_, h = outputHeight_;
    std::vector<Color32> topDown(static_cast<size_t>(w) * h);
    int result = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, topDown.data(), w * 4);
    SDL_RenderSetViewport(sdl_, &saved);
    if (result != 0) {
        Log::Error(std::string("Cannot read the frame's pixels: ") + SDL_GetError());
        return nullptr;
    }
    std::vector<Color32> bottomUp(topDown.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Flips the rows: with h = 4, row 0 of the result comes from row 3 of SDL's top-down
            // copy.
            Color32 c = topDown[static_cast<size_t>(h - 1 - y) * w + x];
            c.a = 255;  // the frame is opaque, whatever the surface keeps in its alpha
            bottomUp[static_cast<size_t>(y) * w + x] = c;
        }
    auto texture = std::make_shared<Texture>(w, h);
    texture->SetPixels(bottomUp);
    texture->Apply();
    return texture;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) {
    auto pixels = ReadPixels();
    if (!pixels) {
        Log::Error("Screenshot " + path.string() + " not written: the frame could not be read");
        return false;
    }
    if (!pixels->SavePNG(path)) return false;
    Log::Info("Screenshot written: " + path.string() + " (" + std::to_string(pixels->Width()) + "x" +
              std::to_string(pixels->Height()) + ")");
    return true;
}

bool Renderer::CaptureScreenshot(const Application& app, const std::filesystem::path& path) {
    // Draws without presenting, so the back buffer still holds the frame when it is read.
    Render(app);
    return SaveScreenshot(path);
}

}  // namespace engine
