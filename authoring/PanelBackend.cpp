/*
 * Keeps a private ImGui context and carries it through a frame: Feed gathers input, NewFrame hands
 * it to ImGui, EndFrame turns the panels into triangles and Draw sends those to the SDL renderer.
 * Panels are built between NewFrame and EndFrame, and Draw comes after EndFrame. Apart from the
 * constructor, which puts back a context that was current before, these calls leave this object's
 * context current. The renderer is borrowed and must outlive the object, since the font texture
 * belongs to it.
 */
#include "authoring/PanelBackend.h"

#include <SDL.h>
#include <imgui.h>

#include <filesystem>

namespace {

int buttonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

PanelBackend::PanelBackend(SDL_Renderer* renderer, const std::string& fontFile, float fontSize) : renderer_(renderer) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panels are placed by the tool, nothing to remember
    io.LogFilename = nullptr;
    // Promises ImGui that Draw honours VtxOffset, which lets one draw list hold more vertices than
    // 16-bit indices can reach.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    const std::pair<ImGuiKey, SDL_Scancode> keys[] = {
        {ImGuiKey_Tab, SDL_SCANCODE_TAB},         {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
        {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT}, {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
        {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},   {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
        {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN}, {ImGuiKey_Home, SDL_SCANCODE_HOME},
        {ImGuiKey_End, SDL_SCANCODE_END},         {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
        {ImGuiKey_Delete, SDL_SCANCODE_DELETE},   {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
        {ImGuiKey_Space, SDL_SCANCODE_SPACE},     {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
        {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},   {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
        {ImGuiKey_A, SDL_SCANCODE_A},             {ImGuiKey_C, SDL_SCANCODE_C},
        {ImGuiKey_V, SDL_SCANCODE_V},             {ImGuiKey_X, SDL_SCANCODE_X},
        {ImGuiKey_Y, SDL_SCANCODE_Y},             {ImGuiKey_Z, SDL_SCANCODE_Z},
    };
    // ImGui looks its keys up in KeysDown through this map, and Feed fills KeysDown by SDL
    // scancode, so both sides must use the same numbering.
    for (const auto& [key, scancode] : keys) io.KeyMap[key] = scancode;
    std::error_code ec;
    // With the error code overload a path that cannot be examined counts as missing and falls back
    // to the built-in font instead of throwing.
    if (!fontFile.empty() && std::filesystem::exists(fontFile, ec))
        io.Fonts->AddFontFromFileTTF(fontFile.c_str(), fontSize);
    else
        io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // This builds the atlas, so the font has to be added before it. The pixels stay the atlas's
    // property and are not freed here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    font_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (font_) {
        SDL_UpdateTexture(font_, nullptr, pixels, w * 4);
        SDL_SetTextureBlendMode(font_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(font_, SDL_ScaleModeLinear);
    }
    // ImGui hands this ID back in its draw commands, where Draw casts it to an SDL_Texture again.
    io.Fonts->SetTexID(static_cast<ImTextureID>(font_));
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0;
    style.FrameRounding = 3;
    if (previous) ImGui::SetCurrentContext(previous);
}

// An open frame is closed only when this context is current, because EndFrame acts on whichever
// context that is.
PanelBackend::~PanelBackend() {
    if (ImGui::GetCurrentContext() == context_ && frameOpen_) ImGui::EndFrame();
    ImGui::DestroyContext(context_);
    if (font_) SDL_DestroyTexture(font_);
}

void PanelBackend::Feed(const SDL_Event& e, float x, float y) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION: io.MousePos = {x, y}; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            io.MousePos = {x, y};
            int i = buttonIndex(e.button.button);
            // Other buttons still move the pointer but are not recorded, as the arrays have room
            // for three.
            if (i < 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // held_ follows the button's present state, while pressed_ remembers a press until
            // NewFrame has shown it to ImGui.
            held_[static_cast<size_t>(i)] = down;
            if (down) pressed_[static_cast<size_t>(i)] = true;
            break;
        }
        // Several wheel events can arrive within one frame, so they add up until NewFrame passes
        // on the sum.
        case SDL_MOUSEWHEEL: wheel_ += static_cast<float>(e.wheel.y); break;
        case SDL_TEXTINPUT: io.AddInputCharactersUTF8(e.text.text); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int scancode = e.key.keysym.scancode;
            if (scancode >= 0 && scancode < IM_ARRAYSIZE(io.KeysDown)) io.KeysDown[scancode] = e.type == SDL_KEYDOWN;
            uint16_t mod = e.key.keysym.mod;
            io.KeyShift = (mod & KMOD_SHIFT) != 0;
            io.KeyCtrl = (mod & KMOD_CTRL) != 0;
            io.KeyAlt = (mod & KMOD_ALT) != 0;
            io.KeySuper = (mod & KMOD_GUI) != 0;
            break;
        }
        default: break;
    }
}

void PanelBackend::ReleaseKeyboard() {
    ImGui::SetCurrentContext(context_);
    // Focusing no window ends the edit of a field in any window; the field stops asking for text
    // input from the next frame on.
    ImGui::SetWindowFocus(nullptr);
    // ImGui works this flag out again in NewFrame; clearing it here lets a caller that tests it
    // sooner see the keyboard as free.
    ImGui::GetIO().WantTextInput = false;
}

void PanelBackend::NewFrame(int width, int height, float seconds) {
    ImGui::SetCurrentContext(context_);
    // Starting again without EndFrame drops the unfinished frame, since ImGui does not accept two
    // NewFrame calls in a row.
    if (frameOpen_) ImGui::EndFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(width > 0 ? width : 1), static_cast<float>(height > 0 ? height : 1)};
    io.DisplayFramebufferScale = {1, 1};
    // ImGui requires a positive time step, so a zero or negative one becomes a sixtieth of a
    // second.
    io.DeltaTime = seconds > 0 ? seconds : 1.0f / 60;
    for (size_t i = 0; i < held_.size(); ++i) {
        // A press and release between two frames leaves pressed_ true and held_ false: the button
        // reads as down in this frame and up in the next, which ImGui sees as a click.
        io.MouseDown[i] = pressed_[i] || held_[i];
        pressed_[i] = false;
    }
    io.MouseWheel = wheel_;
    wheel_ = 0;
    ImGui::NewFrame();
    frameOpen_ = true;
}

void PanelBackend::EndFrame() {
    ImGui::SetCurrentContext(context_);
    // Without an open frame nothing is rendered, so a second call keeps the draw data of the
    // first.
    if (!frameOpen_) return;
    ImGui::Render();
    frameOpen_ = false;
}

void PanelBackend::Draw() {
    ImGui::SetCurrentContext(context_);
    ImDrawData* data = ImGui::GetDrawData();
    // There is nothing valid to draw before the first EndFrame, nor between a NewFrame and its
    // EndFrame.
    if (!data || !data->Valid) return;
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const ImVec2 origin = data->DisplayPos;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker and not a real function, so calling
                // it would crash.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            // ClipRect holds left, top, right and bottom, while SDL wants a size: (10, 20, 110,
            // 70) becomes 100 wide and 50 high.
            SDL_Rect clip{static_cast<int>(cmd.ClipRect.x - origin.x), static_cast<int>(cmd.ClipRect.y - origin.y),
                          static_cast<int>(cmd.ClipRect.z - cmd.ClipRect.x), static_cast<int>(cmd.ClipRect.w - cmd.ClipRect.y)};
            if (clip.w <= 0 || clip.h <= 0) continue;
            SDL_RenderSetClipRect(renderer_, &clip);
            // Indices count from the command's own first vertex, so the base pointer moves by
            // VtxOffset and the vertex count passed below shrinks by the same amount.
            const ImDrawVert* first = vertices + cmd.VtxOffset;
            const int stride = static_cast<int>(sizeof(ImDrawVert));
            // Position, colour and texture coordinates are interleaved in ImDrawVert, so all three
            // pointers step by the size of a whole vertex.
            SDL_RenderGeometryRaw(renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()),
                                  reinterpret_cast<const float*>(&first->pos), stride,
                                  reinterpret_cast<const SDL_Color*>(&first->col), stride,
                                  reinterpret_cast<const float*>(&first->uv), stride,
                                  list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
                                  static_cast<int>(cmd.ElemCount), static_cast<int>(sizeof(ImDrawIdx)));
        }
    }
    // Without this, whatever is drawn next on the shared renderer would be cut to the last
    // command's rectangle.
    SDL_RenderSetClipRect(renderer_, nullptr);
}
