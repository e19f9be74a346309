// The loading scene handing over to the main scene, the camera fit and the persistent object.
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "progress/CameraAutoSize.h"
#include "progress/DontDestroyOnLoadRate.h"
#include "progress/GameManager.h"
#include "progress/Loading.h"

using namespace engine;

namespace {

// Steps through start-up and window changes a frame at a time, checking after each step what the
// scenes, camera and layout have become. The empty marker component lets a test recognise the main
// scene by type, since pointers into the loading scene are no longer usable after the swap. Screen
// size is global, so the tests that change it put back 1080 by 1920 for whatever runs next.
struct MainMarker : Component {};

TEST(LoadingTest, MainSceneReplacesTheLoadingSceneOnceReady) {
    Application app;
    Loading* loading = nullptr;
    app.RegisterScene("Loading", [&](Scene& s) { loading = s.CreateNode("Loading")->AddComponent<Loading>(); });
    app.RegisterScene("Main", [](Scene& s) { s.CreateNode("Main")->AddComponent<MainMarker>(); });
    app.LoadScene("Loading");
    app.Step();  // Start: the load begins and is checked at once (not ready yet)
    ASSERT_NE(loading->Operation(), nullptr);
    EXPECT_FLOAT_EQ(loading->Operation()->progress(), 0.9f) << "ready by the end of the frame";
    EXPECT_FALSE(loading->Operation()->allowSceneActivation);
    auto op = app.LoadSceneAsync("Main");  // a second load to watch from outside
    ASSERT_NE(op, nullptr);
    op.reset();
    app.Step();  // the routine sees 0.9 and allows activation; the scene swaps at the frame's end
    EXPECT_NE(app.FindObjectOfType<MainMarker>(), nullptr);
    EXPECT_EQ(app.FindObjectOfType<Loading>(), nullptr);
    EXPECT_EQ(app.ActiveScene()->Name(), "Main");
    // Two scenes are registered, so index 7 matches none and the call returns null instead of an
    // operation.
    EXPECT_EQ(app.LoadSceneAsync(7), nullptr);
}

TEST(CameraAutoSizeTest, ShowsTenPointEightUnitsAcross) {
    // The size is half the visible height: 10.8 * h / w / 2. For 1080 by 1920 that is 10.8 *
    // 1.7778 / 2 = 9.6, and 540 by 960 gives the same because only the proportions count.
    struct Case {
        int w, h;
        float size;
    } cases[] = {{1080, 2160, 10.8f}, {1080, 1920, 9.6f}, {540, 960, 9.6f}, {1080, 1800, 9.0f}};
    for (auto& c : cases) {
        Application app;
        Screen::SetSize(c.w, c.h);
        Node* n = app.CreateScene("s")->CreateNode("Main Camera");
        auto* fit = n->AddComponent<CameraAutoSize>();
        fit->cam = n->AddComponent<Camera>();
        app.Step();
        EXPECT_NEAR(fit->cam->OrthographicSize(), c.size, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(fit->cam->ViewSize().x, 10.8f, 1e-4);
    }
    Screen::SetSize(1080, 1920);
}

TEST(CameraAutoSizeTest, AWindowThatChangesItsProportionsChangesTheGameWideLayout) {
    Application app;
    Screen::SetSize(1080, 1920);
    Scene* scene = app.CreateScene("s");
    auto* gm = scene->CreateNode("GameManager")->AddComponent<GameManager>();
    Node* n = scene->CreateNode("Main Camera");
    auto* fit = n->AddComponent<CameraAutoSize>();
    fit->cam = n->AddComponent<Camera>();
    app.Step();
    EXPECT_NEAR(gm->screenRatio(), 1920.0f / 1080, 1e-5);
    EXPECT_FLOAT_EQ(gm->scaleRatio(), 1.0f);
    EXPECT_EQ(app.TargetFrameRate(), 60);

    Screen::SetSize(1080, 1800);  // the window is made less tall
    app.Step();
    EXPECT_NEAR(fit->cam->OrthographicSize(), 9.0f, 1e-5);
    EXPECT_NEAR(gm->screenRatio(), 1800.0f / 1080, 1e-5);
    // The ratio is height over width. It falls from about 1.78 to 1.67, and the layout scale drops
    // from 1 to 0.7 with it.
    EXPECT_FLOAT_EQ(gm->scaleRatio(), 0.7f);
    EXPECT_EQ(gm->requestedHeight(), 1800);
    Screen::SetSize(1080, 1920);
}

TEST(DontDestroyOnLoadRateTest, ASecondCopyRemovesItself) {
    Application app;
    app.RegisterScene("a", [](Scene& s) { s.CreateNode("Rate")->AddComponent<DontDestroyOnLoadRate>(); });
    app.LoadScene("a");
    DontDestroyOnLoadRate* first = DontDestroyOnLoadRate::instance.get();
    ASSERT_NE(first, nullptr);
    // The scene builder runs again and makes a second copy while the first, kept across loads,
    // still exists. The frame that follows gives the duplicate time to go.
    app.LoadScene("a");
    app.Step();
    EXPECT_EQ(DontDestroyOnLoadRate::instance.get(), first);
    EXPECT_EQ(app.FindObjectsOfType<DontDestroyOnLoadRate>().size(), 1u);
}

}  // namespace
