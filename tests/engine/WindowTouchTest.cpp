// A touch in a letterboxed window lands where the finger is: SDL re-expresses touches as shares of
// its renderer's viewport, and between frames that viewport is the whole window, so the event system
// reads the window share it expects and fits the letterbox itself.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

TEST(WindowTouch, TouchesStayWindowSharesAfterAFrameAtEveryWindowShape) {
    int savedW = Screen::Width(), savedH = Screen::Height();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Landscape (bars left and right), a tablet's 4 : 3 both ways, a phone's portrait, a tall phone.
    const struct {
        int width, height;
    } shapes[] = {{600, 300}, {800, 600}, {600, 800}, {540, 960}, {412, 915}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Application app;
        auto window = Renderer::CreateWindow("Mosivo test", shape.width, shape.height);
        ASSERT_TRUE(window);
        Canvas::Create(*app.CreateScene("Main"));
        window->Attach(app);
        app.Step();
        window->Render(app);

        SDL_FlushEvents(SDL_FINGERDOWN, SDL_FINGERMOTION);
        SDL_Event touch{};
        touch.type = SDL_FINGERDOWN;
        touch.tfinger.touchId = 3;
        touch.tfinger.fingerId = 1;
        touch.tfinger.x = 0.60f;  // right of the middle, inside the layout at every shape
        touch.tfinger.y = 0.25f;
        touch.tfinger.windowID = SDL_GetWindowID(window->GetWindow());
        ASSERT_EQ(SDL_PushEvent(&touch), 1);
        SDL_Event got{};
        ASSERT_EQ(SDL_PeepEvents(&got, 1, SDL_GETEVENT, SDL_FINGERDOWN, SDL_FINGERDOWN), 1);
        EXPECT_FLOAT_EQ(got.tfinger.x, 0.60f);
        EXPECT_FLOAT_EQ(got.tfinger.y, 0.25f);

        // The window share lands on the screen point under the finger.
        const WindowViewport v = window->InputViewport();
        Vector2 p = window->WindowToScreen({0.60f * shape.width, 0.25f * shape.height});
        EXPECT_NEAR(p.x, (0.60f * shape.width - v.x) * Screen::Width() / v.width, 1.0f);
        EXPECT_NEAR(p.y, Screen::Height() - (0.25f * shape.height - v.y) * Screen::Height() / v.height, 1.0f);
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    Screen::SetSize(savedW, savedH);
}
