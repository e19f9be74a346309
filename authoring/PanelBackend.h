// Runs the level tool's Dear ImGui panels on the game's SDL renderer, in a window or headless. The
// Debian package ships ImGui's SDL platform backend but builds no SDL_Renderer backend, and the
// platform backend reads the global mouse state, which a headless run and injected events do not
// have; so the tool feeds ImGui its input from the SDL events it handles itself and draws ImGui's
// triangles with SDL_RenderGeometryRaw on the same SDL_Renderer the game draws with.
#pragma once

#include <array>
#include <string>

union SDL_Event;
struct SDL_Renderer;
struct SDL_Texture;
struct ImGuiContext;

class PanelBackend {
public:
    // Creates the ImGui context (one per backend) and the font texture on `renderer`.
    explicit PanelBackend(SDL_Renderer* renderer, const std::string& fontFile = "", float fontSize = 15);
    ~PanelBackend();
    PanelBackend(const PanelBackend&) = delete;
    PanelBackend& operator=(const PanelBackend&) = delete;

    // Mouse, wheel, key and text events; positions in output pixels (the caller maps window points).
    void Feed(const SDL_Event& event, float pixelX, float pixelY);
    // The panels let go of the keyboard: a text field being edited is left, so that the tool's keys
    // (Ctrl+Z and the rest) reach the tool. For a press outside the panels, which ImGui never sees.
    void ReleaseKeyboard();
    // Starts a frame of `width` × `height` output pixels that lasts `seconds`.
    void NewFrame(int width, int height, float seconds);
    // Ends the frame (the draw data stays until the next NewFrame).
    void EndFrame();
    // Draws the last ended frame over the whole output.
    void Draw();

private:
    SDL_Renderer* renderer_;
    SDL_Texture* font_ = nullptr;
    ImGuiContext* context_ = nullptr;
    std::array<bool, 3> pressed_{};  // a press seen since the last frame, so a quick click is not lost
    std::array<bool, 3> held_{};
    float wheel_ = 0;
    bool frameOpen_ = false;
};
