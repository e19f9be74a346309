// The interactive level tool, headless: a 1280 × 800 surface, the tool's scene and panels, a scratch
// data folder, and input injected as the SDL events a window would deliver.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>

#include "authoring/AuthoringTool.h"
#include "authoring/ToolApp.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Texture.h"
#include "tests/authoring/TempFolder.h"

class ToolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        renderer = engine::Renderer::CreateHeadless(1280, 800);
        ASSERT_TRUE(renderer);
        toolApp = std::make_unique<ToolApp>(app, *renderer, ToolApp::Settings{data.Path(), MOSIVO_CONTENT, MOSIVO_BINARY});
        Step();
    }
    void TearDown() override {
        toolApp.reset();
        engine::Log::SetQuiet(false);
    }

    AuthoringTool& Tool() { return toolApp->Tool(); }
    PolygonGenerator& Canvas() { return *Tool().canvas; }
    void Step(int frames = 1) { app.RunFrames(frames); }

    // A picture of w × h pixels with a colour gradient, written as PNG into the data folder.
    std::filesystem::path MakePicture(int w, int h, const std::string& name = "picture.png") {
        engine::Texture t(w, h);
        std::vector<engine::Color32> pixels(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y) * w + x] = {static_cast<uint8_t>(x * 255 / w), static_cast<uint8_t>(y * 255 / h), 90, 255};
        t.SetPixels(pixels);
        std::filesystem::path file = data / name;
        EXPECT_TRUE(t.SavePNG(file));
        return file;
    }
    // A grid of `size` at scale 1, as an author who has sized it would have it (not fitted).
    void OpenGrid(Vector2Int size, int w = 600, int h = 400) {
        Canvas().canvasSize = size;
        Canvas().gridChosen = true;
        ASSERT_TRUE(Tool().OpenPicture(MakePicture(w, h)));
        Step();
    }

    // ---- injected SDL input, in window pixels
    void Send(SDL_Event e) {
        toolApp->HandleEvent(e);
    }
    void Move(engine::Vector2 p) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(std::lround(p.x));
        e.motion.y = static_cast<int>(std::lround(p.y));
        Send(e);
    }
    void Button(engine::Vector2 p, uint8_t button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = static_cast<int>(std::lround(p.x));
        e.button.y = static_cast<int>(std::lround(p.y));
        Send(e);
    }
    // A press at the first point, moves through the others, release at the last; a frame between.
    void Stroke(const std::vector<engine::Vector2>& points, uint8_t button = SDL_BUTTON_LEFT) {
        Move(points.front());
        Button(points.front(), button, true);
        Step();
        for (engine::Vector2 p : points) {
            Move(p);
            Step();
        }
        Button(points.back(), button, false);
        Step();
    }
    engine::Vector2 CellPoint(PosID id) { return toolApp->WindowPointOfWorld(Canvas().CellAt(id)->centerPos()); }
    std::vector<engine::Vector2> CellPoints(const std::vector<PosID>& ids) {
        std::vector<engine::Vector2> points;
        for (PosID id : ids) points.push_back(CellPoint(id));
        return points;
    }
    void Key(SDL_Keycode key, uint16_t mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        e.key.keysym.mod = mod;
        Send(e);
        e.type = SDL_KEYUP;
        Send(e);
        Step();
    }
    // A key held over a frame, as the panels need to see it (Key's press and release fall between
    // two frames, which only the tool's own shortcuts see).
    void Press(SDL_Keycode key, uint16_t mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        // Without a keyboard (headless) SDL knows no layout: letters sit where a US keyboard has them.
        if (e.key.keysym.scancode == SDL_SCANCODE_UNKNOWN && key >= SDLK_a && key <= SDLK_z)
            e.key.keysym.scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key - SDLK_a));
        e.key.keysym.mod = mod;
        Send(e);
        Step();
        e.type = SDL_KEYUP;
        e.key.keysym.mod = KMOD_NONE;  // the modifier is let go with the key
        Send(e);
        Step();
    }
    // Clicks the panel control with this label (as drawn in the last frame).
    void Click(const std::string& label) {
        auto p = toolApp->WindowPointOfItem(label);
        ASSERT_TRUE(p) << "no control " << label;
        Move(*p);
        Step();
        Button(*p, SDL_BUTTON_LEFT, true);
        Step();
        Button(*p, SDL_BUTTON_LEFT, false);
        Step();
    }
    // Replaces the field's text, as an author selecting all of it and typing over it.
    void Type(const std::string& field, const std::string& text) {
        Click(field);
        Press(SDLK_a, KMOD_LCTRL);
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text.c_str(), sizeof(e.text.text) - 1);
        Send(e);
        Step();
        Key(SDLK_TAB);  // leave the field
    }

    TempFolder data{"tool"};
    engine::Application app;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<ToolApp> toolApp;
};
