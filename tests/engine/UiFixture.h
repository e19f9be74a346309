// A headless UI stage for the input tests: a 1080 × 1920 screen, a camera showing 19.2 world units
// from bottom to top, a canvas (scale 0.01) (so one canvas unit is one screen pixel, the canvas
// origin at the screen's centre) and an EventSystem.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedWidth_ = engine::Screen::Width();
        savedHeight_ = engine::Screen::Height();
        engine::Screen::SetSize(1080, 1920);
        scene->CreateNode("Camera")->AddComponent<engine::Camera>()->SetOrthographicSize(9.6f);
        canvas = engine::Canvas::Create(*scene)->GetNode();
        events = scene->CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        engine::EventSystem::backPressed.Clear();
        engine::Screen::SetSize(savedWidth_, savedHeight_);
    }

    // The screen pixel of a canvas point.
    static engine::Vector2 Px(engine::Vector2 canvasPoint) { return {540 + canvasPoint.x, 960 + canvasPoint.y}; }
    static engine::Vector2 Px(float x, float y) { return Px(engine::Vector2{x, y}); }

    // An opaque image of `size` centred at `position` in the parent.
    static engine::Node* Box(engine::Node* parent, const std::string& name, engine::Vector2 position,
                             engine::Vector2 size) {
        engine::Node* n = parent->AddChild(name);
        n->SetLocalPosition(position);
        n->SetRectSize(size);
        n->AddComponent<engine::Image>();
        return n;
    }

    engine::Application app;
    engine::Scene* scene = app.CreateScene("ui");
    engine::Node* canvas = nullptr;
    engine::EventSystem* events = nullptr;

private:
    int savedWidth_ = 0, savedHeight_ = 0;
};
