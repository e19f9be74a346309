// Puts the game on screen: a window on the desktop, or an off-screen surface for headless runs, tests
// and screenshots. Both backends are one SDL_Renderer underneath and share every line of drawing code;
// they differ only in where the pixels go. The game's viewport keeps a portrait shape inside the
// output (bars fill the rest) and its pixel size is published through engine::Screen.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Painter.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class Application;
class FontRegistry;
class SceneDrawer;
class TextCache;
class Texture;
class TextureCache;
struct WindowViewport;

class Renderer {
public:
    // A resizable window of width × height points (the portrait phone size by default) with a GPU
    // renderer and vsync where the system has one, else SDL's software renderer. nullptr (and one
    // log line) when no window can be opened, e.g. without a display.
    static std::unique_ptr<Renderer> CreateWindow(const std::string& title, int width = 540, int height = 960);
    // An off-screen surface of width × height pixels; needs no display (SDL_VIDEODRIVER=dummy is fine).
    static std::unique_ptr<Renderer> CreateHeadless(int width = 540, int height = 960);
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The most recently created renderer still alive (the input code maps mouse positions with it).
    static Renderer* Current();
    virtual bool IsHeadless() const = 0;
    // Whether presenting a frame waits for the display (vsync), which then sets the frame rate.
    virtual bool PacedByDisplay() const { return false; }
    SDL_Renderer* GetSdlRenderer() const { return sdl_; }
    virtual SDL_Window* GetWindow() const { return nullptr; }

    // ---- sizes. The output is the window's drawable pixels (or the surface); the viewport is the
    // letterboxed part of it the game draws in, and what engine::Screen reports.
    int OutputWidth() const { return outputWidth_; }
    int OutputHeight() const { return outputHeight_; }
    ViewportRect Viewport() const { return viewport_; }
    // Reads the output size again (after a window resize); on a change sets Screen and returns true.
    bool UpdateViewport();
    // A position in window coordinates (SDL mouse and touch points, y down) → viewport pixels with the
    // origin at the lower-left, y up, as PointerEventData wants. Points on the bars fall outside
    // 0..Screen size.
    Vector2 WindowToScreen(Vector2 windowPoint) const;
    // The viewport in window coordinates, as EventSystem::HandleSdlEvent wants it for SDL's events.
    WindowViewport InputViewport() const;

    // ---- frames
    // What the render phase of each frame does: nothing (frames are drawn when asked: Render,
    // CaptureScreenshot), draw and present every frame, or draw every frame and present it only when
    // it shows something new (a still screen is not presented again).
    enum class DrawMode { whenAsked, everyFrame, onDemand };
    // Hooks this renderer into `app`: at the input phase the viewport follows the window (refitting
    // canvases and anchors when it changed); at the render phase it draws as `mode` says. The renderer
    // must outlive app's frames.
    void Attach(Application& app, DrawMode mode);
    // A window draws on demand; a headless renderer only when asked, so headless runs go at full
    // speed, unless `drawEveryFrame` asks it to draw each frame as a window once did (to measure the
    // drawing from outside).
    void Attach(Application& app, bool drawEveryFrame = false);
    // Whether the last frame drawn differs from the one before it (or the output was redone).
    bool LastFrameChanged() const { return lastChanged_; }
    // Frames presented so far by the render phase.
    long PresentedFrames() const { return presented_; }
    // The output needs showing again whatever the next frame holds (the window was uncovered).
    void RequestPresent() { presentOwed_ = true; }
    // Draws the loaded scenes' canvases into the back buffer (or surface) without showing them.
    void Render(const Application& app);
    // Shows the back buffer in the window; nothing for a surface.
    virtual void Present() {}
    void Draw(const Application& app) { Render(app); Present(); }
    // Whether a window draws at the render phase of the coming frames (on by default). A run that
    // steps several frames per shown one (autoplay in a browser) draws only the last of them.
    void SetDrawing(bool on) { drawing_ = on; }
    // Something besides the game draws on the output between frames (a tool's panels over the game):
    // each frame is then kept in a texture of its own rather than in the output's pixels.
    void SetOutputShared(bool shared) { outputShared_ = shared; }
    // Whether frames reuse what unchanged subtrees recorded in the last one (on by default); off, every
    // frame walks the whole scene and leaves the subtrees' memos to the renderer that reuses them
    // (a second renderer drawing the same scenes for comparison).
    void SetReuseSubtrees(bool reuse) { reuseSubtrees_ = reuse; }

    // ---- pixels. The whole output (bars included), bottom row first like every engine::Texture.
    // Meaningful after Render and before Present (a window's back buffer is undefined after it).
    std::shared_ptr<Texture> ReadPixels();
    // ReadPixels written as a PNG of the output's pixel size; false (and one log line) on failure.
    bool SaveScreenshot(const std::filesystem::path& path);
    // Render + SaveScreenshot: the frame `app` shows now, in a window or headless.
    bool CaptureScreenshot(const Application& app, const std::filesystem::path& path);

    // ---- look and services
    void SetBarColor(Color c) { barColor_ = c; }            // around the viewport
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }  // the viewport under the canvases
    FontRegistry& Fonts() { return *fonts_; }
    TextureCache& Textures() { return *textures_; }
    TextCache& Texts() { return *texts_; }
    // What the last Render drew (nodes visited, primitives, culled).
    const DrawStats& LastFrameStats() const { return stats_; }

protected:
    Renderer();
    // Takes ownership of `sdl` and builds the shared parts; false if it is null.
    bool init(SDL_Renderer* sdl);
    // Frees textures and the SDL renderer; backends call it first in their destructors, before
    // freeing the window or surface the renderer draws to.
    void release();
    virtual void queryOutputSize(int& width, int& height) const = 0;
    // Whether the output's pixels stay as drawn from one frame to the next (an off-screen surface;
    // not a window's back buffer, which a present leaves undefined).
    virtual bool outputKeepsPixels() const { return false; }
    // Window points per output pixel differ on high-density displays.
    virtual Vector2 windowSize() const { return {static_cast<float>(outputWidth_), static_cast<float>(outputHeight_)}; }

private:
    void relayout(const Application& app);

    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<FontRegistry> fonts_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<SceneDrawer> drawer_;
    int outputWidth_ = 0, outputHeight_ = 0;
    ViewportRect viewport_;
    Color barColor_ = Color::Hex(0x17122b);
    Color backgroundColor_ = Color::Hex(0x000000);
    DrawStats stats_;
    bool drawing_ = true;
    bool outputShared_ = false;
    bool reuseSubtrees_ = true;
    bool lastChanged_ = true;
    bool presentOwed_ = true;
    long presented_ = 0;
};

}  // namespace engine
