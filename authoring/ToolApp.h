// The level tool's program around its scene: the panels on the game's renderer, the routing of SDL
// input between the panels and the canvas (a press on a panel is the panels', anywhere else the
// canvas's, until it is released), the keyboard shortcuts, dropped files and screenshots. A window
// run and a headless run (tests, --screenshot) go through the same code.
#pragma once

#include <filesystem>
#include <memory>

#include "authoring/PanelBackend.h"
#include "authoring/ToolPanels.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"

union SDL_Event;
class AuthoringTool;

class ToolApp {
public:
    struct Settings {
        std::filesystem::path dataFolder;       // files go to DATA/Resources/...
        std::filesystem::path packagedContent;  // settings and sounds for "Play this level"
        std::filesystem::path gameBinary;       // the game, for "Play this level"
    };

    // Builds the tool's scene into `app` and hooks the panels into its frames; in a window the
    // render phase also draws and presents. `app` and `renderer` must outlive the tool, and `app`
    // must run no frame after the tool is gone (its hooks call the tool).
    ToolApp(engine::Application& app, engine::Renderer& renderer, const Settings& settings);
    ~ToolApp();

    // One SDL event in window coordinates (mouse, wheel, keys, text, dropped file). The caller frees
    // a dropped file's name, as SDL asks.
    void HandleEvent(const SDL_Event& event);
    // Draws the scene and the panels as they stand and writes the whole output as a PNG.
    bool CaptureScreenshot(const std::filesystem::path& path);

    AuthoringTool& Tool() { return *tool_; }
    ToolPanels& Panels() { return panels_; }
    // Window coordinates of a world point and of a panel control (for injected input).
    engine::Vector2 WindowPointOfWorld(engine::Vector2 world) const;
    std::optional<engine::Vector2> WindowPointOfItem(const std::string& label) const;

private:
    void buildPanels();
    engine::Vector2 toPixels(float x, float y) const;
    bool shortcut(const SDL_Event& event);

    engine::Application& app_;
    engine::Renderer& renderer_;
    AuthoringTool* tool_ = nullptr;
    std::unique_ptr<PanelBackend> backend_;
    ToolPanels panels_;
    std::array<bool, 3> canvasOwns_{};  // a mouse button pressed on the canvas, until released
    engine::Vector2 mouse_;              // last pointer position, window coordinates
};
