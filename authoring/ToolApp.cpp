/*
 * Hosts the authoring tool inside the engine application. An input hook rebuilds the ImGui panels,
 * and a render hook draws the scene, then the panels, then presents the frame. HandleEvent sends
 * SDL events to the shortcuts, the canvas or the panels, depending on what lies under the pointer
 * and which side took the press. Three spaces meet here: window points from SDL, output pixels for
 * the panels and screen points for the tool.
 */
#include "authoring/ToolApp.h"

#include <SDL.h>
#include <imgui.h>

#include "authoring/AuthoringTool.h"
#include "engine/render/FontRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/resources/Resources.h"
#include "scenes/AuthoringScene.h"

namespace {

constexpr const char* kPanelFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";

std::optional<EPointerButton> pointerButton(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return EPointerButton::primary;
        case SDL_BUTTON_MIDDLE: return EPointerButton::middle;
        case SDL_BUTTON_RIGHT: return EPointerButton::secondary;
        // Other buttons, such as the side buttons, have no canvas meaning and go to the panels
        // only.
        default: return std::nullopt;
    }
}

}  // namespace

ToolApp::ToolApp(engine::Application& app, engine::Renderer& renderer, const Settings& settings)
    : app_(app), renderer_(renderer) {
    // Set before the scene is built, so the build already runs with this resource root.
    engine::Resources::SetRoot(settings.dataFolder / "Resources");
    tool_ = scenes::BuildAuthoringScene(*app.CreateScene(scenes::kAuthoringScene));
    tool_->dataFolder = settings.dataFolder;
    tool_->packagedContent = settings.packagedContent;
    tool_->gameBinary = settings.gameBinary;
    renderer.SetBackgroundColor(engine::Color::Hex(0x17122b));
    renderer.SetBarColor(engine::Color::Hex(0x17122b));
    backend_ = std::make_unique<PanelBackend>(renderer.GetSdlRenderer(), kPanelFont, 15);
    renderer.SetOutputShared(true);  // the panels are drawn over the game's frame
    // Both hooks capture this object, so it must outlive the application's last frame.
    app.AddHook(engine::Application::Phase::input, [this] {
        // A changed viewport makes the old view stale, so it is reset before the panels are laid
        // out around the new one.
        if (renderer_.UpdateViewport()) tool_->ResetView();
        buildPanels();
    });
    // A headless renderer gets no render hook; CaptureScreenshot draws the frame itself when one
    // is wanted.
    if (!renderer.IsHeadless())
        app.AddHook(engine::Application::Phase::render, [this] {
            renderer_.Render(app_);
            backend_->Draw();
            renderer_.Present();
        });
}

ToolApp::~ToolApp() = default;

void ToolApp::buildPanels() {
    engine::ViewportRect v = renderer_.Viewport();
    // The panels must be built between NewFrame and EndFrame. Unscaled time keeps their timing
    // independent of the game's time scale.
    backend_->NewFrame(renderer_.OutputWidth(), renderer_.OutputHeight(), static_cast<float>(app_.GetTime().unscaledDeltaTime()));
    panels_.Build(*tool_, renderer_.OutputWidth(), renderer_.OutputHeight(),
                  {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.width), static_cast<float>(v.height)});
    backend_->EndFrame();
}

// On a high-density display the output has more pixels than the window has points: with 1600
// pixels over 800 points, x 100 becomes 200. A space without size falls back to a factor of 1.
engine::Vector2 ToolApp::toPixels(float x, float y) const {
    engine::WindowViewport v = renderer_.InputViewport();
    float kx = v.spaceWidth > 0 ? static_cast<float>(renderer_.OutputWidth()) / v.spaceWidth : 1;
    float ky = v.spaceHeight > 0 ? static_cast<float>(renderer_.OutputHeight()) / v.spaceHeight : 1;
    return {x * kx, y * ky};
}

void ToolApp::HandleEvent(const SDL_Event& e) {
    // The pointer position is stored before it is converted, because wheel and key events are
    // routed below with the last position seen.
    switch (e.type) {
        case SDL_MOUSEMOTION:
            mouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouse_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            break;
        default: break;
    }
    const engine::Vector2 pixel = toPixels(mouse_.x, mouse_.y);
    const engine::Vector2 screen = renderer_.WindowToScreen(mouse_);
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // Motion goes to both sides, so panels can follow the pointer while a canvas drag
            // continues over them.
            backend_->Feed(e, pixel.x, pixel.y);
            tool_->PointerMove(screen);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            std::optional<EPointerButton> button = pointerButton(e.button.button);
            // The 0 is only a placeholder; the index is used after button has been checked.
            size_t index = button ? static_cast<size_t>(*button) : 0;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (button && down && !panels_.Covers(pixel.x, pixel.y)) {
                // Work on the canvas leaves any panel field, so the tool's keys work at once.
                backend_->ReleaseKeyboard();
                canvasOwns_[index] = true;
                tool_->PointerDown(*button, screen);
                return;
            }
            // The side that took the press also gets the release. A drag that starts on the canvas
            // and ends over a panel still reaches PointerUp, and a release whose press went to a
            // panel goes back to the panels.
            if (button && !down && canvasOwns_[index]) {
                canvasOwns_[index] = false;
                tool_->PointerUp(*button, screen);
                return;
            }
            backend_->Feed(e, pixel.x, pixel.y);
            return;
        }
        case SDL_MOUSEWHEEL:
            // The wheel belongs to whatever is under the pointer, so scrolling a panel does not
            // also act on the canvas.
            if (panels_.Covers(pixel.x, pixel.y))
                backend_->Feed(e, pixel.x, pixel.y);
            else
                tool_->Wheel(screen, static_cast<float>(e.wheel.y));
            return;
        case SDL_DROPFILE:
            if (e.drop.file) {
                panels_.picturePath = e.drop.file;
                tool_->OpenPicture(e.drop.file);
            }
            return;
        case SDL_KEYDOWN:
            // A key used as a shortcut is not passed on, so the panels never see that press.
            if (shortcut(e)) return;
            backend_->Feed(e, pixel.x, pixel.y);
            return;
        default:
            backend_->Feed(e, pixel.x, pixel.y);
            return;
    }
}

// Returns true when the key was used. The order matters: saving is tested before the typing check,
// and the other shortcuts after it, so Ctrl+Z in a text field is left to the field.
bool ToolApp::shortcut(const SDL_Event& e) {
    const SDL_Keycode key = e.key.keysym.sym;
    const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0, shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
    // While a text field is being edited its own keys win, except for saving.
    const bool typing = ImGui::GetIO().WantTextInput;
    if (ctrl && key == SDLK_s) {
        tool_->ExtractLevel();
        return true;
    }
    if (typing) return false;
    // The key counts as used even when Undo returns false. Shift is excluded because Ctrl+Shift+Z
    // means redo.
    if (ctrl && key == SDLK_z && !shift) return tool_->Undo() || true;
    if (ctrl && (key == SDLK_y || (key == SDLK_z && shift))) return tool_->Redo() || true;
    if (key == SDLK_ESCAPE) {
        tool_->CancelGesture();
        return true;
    }
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        tool_->Do([this] { tool_->canvas->_SelectCurrentGroup(); });
        return true;
    }
    return false;
}

// Renders the scene and the last built panels afresh without presenting, so it also works where no
// render hook was added.
bool ToolApp::CaptureScreenshot(const std::filesystem::path& path) {
    renderer_.Render(app_);
    backend_->Draw();
    return renderer_.SaveScreenshot(path);
}

engine::Vector2 ToolApp::WindowPointOfWorld(engine::Vector2 world) const {
    engine::Vector2 s = tool_->WorldToScreen(world);
    // With a viewport at y 10 and a height of 600, a point at s.y 100 lands at 10 + 600 - 100 =
    // 510.
    engine::ViewportRect v = renderer_.Viewport();
    // Viewport pixels (y up) → output pixels (y down); a headless output's pixels are its window points.
    return {s.x + static_cast<float>(v.x), static_cast<float>(v.y + v.height) - s.y};
}

std::optional<engine::Vector2> ToolApp::WindowPointOfItem(const std::string& label) const {
    auto centre = panels_.ItemCenter(label);
    if (!centre) return std::nullopt;
    return engine::Vector2{centre->first, centre->second};
}
