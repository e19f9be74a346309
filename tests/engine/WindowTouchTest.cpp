// A touch in a letterboxed window lands where the finger is: SDL re-expresses touches as shares of
// its renderer's viewport, and between frames that viewport is the whole window, so the event system
// reads the window share it expects and fits the letterbox itself.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

TEST(WindowTouch, TouchesStayWindowSharesAfterAFrameInALetterbox) {
    int savedW = Screen::Width(), savedH = Screen::Height();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    {
        Application app;
        // Landscape: the portrait layout sits in the middle with bars left and right.
        auto window = Renderer::CreateWindow("Mosivo test", 600, 300);
        ASSERT_TRUE(window);
        Canvas::Create(*app.CreateScene("Main"));
        window->Attach(app);
        app.Step();
        window->Render(app);
        ASSERT_LT(Screen::Width(), 600);

        SDL_FlushEvents(SDL_FINGERDOWN, SDL_FINGERMOTION);
        SDL_Event touch{};
        touch.type = SDL_FINGERDOWN;
        touch.tfinger.touchId = 3;
        touch.tfinger.fingerId = 1;
        touch.tfinger.x = 0.60f;  // inside the viewport, right of its middle
        touch.tfinger.y = 0.25f;
        touch.tfinger.windowID = SDL_GetWindowID(window->GetWindow());
        ASSERT_EQ(SDL_PushEvent(&touch), 1);
        SDL_Event got{};
        ASSERT_EQ(SDL_PeepEvents(&got, 1, SDL_GETEVENT, SDL_FINGERDOWN, SDL_FINGERDOWN), 1);
        EXPECT_FLOAT_EQ(got.tfinger.x, 0.60f);
        EXPECT_FLOAT_EQ(got.tfinger.y, 0.25f);

        // The window share lands on the screen point under the finger.
        Vector2 p = window->WindowToScreen({0.60f * 600, 0.25f * 300});
        const WindowViewport v = window->InputViewport();
        EXPECT_NEAR(p.x, 0.60f * 600 - v.x, 1.0f);
        EXPECT_NEAR(p.y, Screen::Height() - 0.25f * 300, 1.0f);
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    Screen::SetSize(savedW, savedH);
}
