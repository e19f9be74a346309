// Frames on demand, as a window's loop runs them, on a fake monotonic clock that the loop's waits and
// sleeps move on: a still screen is neither stepped nor presented frame after frame, input that comes
// while the loop waits is handled in the very next frame, and what waits for a moment (a routine, a
// countdown label, a playing video) still gets its frames on time.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/time/FrameScheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "tests/services/TestVideo.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

// A window's clock read from the test's fake monotonic seconds.
class FakeClock final : public Clock {
public:
    explicit FakeClock(const double& now) : now_(now), last_(now) {}
    double NextFrameDelta() override {
        const double delta = now_ - last_;
        last_ = now_;
        return delta;
    }
    double WorkSeconds() override { return now_; }

private:
    const double& now_;
    double last_;
};

// A label counting whole seconds down, changed once a second in Update, as the game's countdowns are.
class Countdown : public Component {
public:
    Text* label = nullptr;
    double seconds = 4;
    double endsAt = 0;                 // game time
    std::vector<double> changedAt;     // game time of each change of the label
    void Start() override { endsAt = Application::Current()->GetTime().time() + seconds; }
    void Update() override {
        auto& time = Application::Current()->GetTime();
        const int left = std::max(0, static_cast<int>(std::ceil(endsAt - time.time() - 1e-9)));
        if (label->GetText() != std::to_string(left)) {
            label->SetText(std::to_string(left));
            changedAt.push_back(time.time());
        }
        if (left > 0) Application::Current()->WakeAtGameTime(endsAt - (left - 1));
    }
};

// A component whose routine waits three seconds of game time.
class Waiter : public Component {
public:
    double startedAt = -1;
    std::optional<double> wokeAt;
    void Start() override {
        startedAt = Application::Current()->GetTime().time();
        StartRoutine(wait());
    }

private:
    Routine wait() {
        co_await WaitSeconds{3};
        wokeAt = Application::Current()->GetTime().time();
    }
};

class OnDemandLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedWidth_ = Screen::Width(), savedHeight_ = Screen::Height();
        renderer = Renderer::CreateHeadless(120, 240);
        ASSERT_TRUE(renderer);
        renderer->Attach(app, Renderer::DrawMode::onDemand);
        scene = app.CreateScene("Main");
        scene->CreateNode("Camera")->AddComponent<Camera>()->SetOrthographicSize(240 / 120.0f * 5.4f);
        canvas = Canvas::Create(*scene)->GetNode();
        events = scene->CreateNode("EventSystem")->AddComponent<EventSystem>();
        Node* back = canvas->AddChild("Backdrop");
        back->SetRectSize({1080, 2160});
        back->AddComponent<Image>()->SetColor(Color::Hex(0x203040));
        Node* b = canvas->AddChild("Button");
        b->SetRectSize({600, 300});
        b->AddComponent<Image>()->SetColor(Color::Hex(0xe0a020));
        button = b->AddComponent<Button>();
        button->onClick.Add([this, back] {
            clickedFrame = app.GetTime().frameCount(), clickedAt = now;
            back->GetComponent<Image>()->SetColor(Color::Hex(0x402030));
        });
        // The input pump: a touch that came while the loop waited is read at the next frame's start.
        app.AddHook(Application::Phase::input, [this] {
            inputThisFrame = touchQueued;
            if (!touchQueued) return;
            touchQueued = false;
            if (auto at = Raycaster::RectPointToScreen(button->GetNode())) events->InjectTap(0, *at);
        });
    }
    void TearDown() override {
        VideoPlayer::SetWaitForFrames(false);
        Screen::SetSize(savedWidth_, savedHeight_);
    }

    // Waits as SDL_WaitEventTimeout would: to the timeout, or to the touch if it comes first.
    bool waitForInput(double seconds) {
        if (touchAt && now + seconds >= *touchAt) {
            now = std::max(now, *touchAt);
            touchAt.reset();
            touchQueued = true;
            touchArrivedFrame = app.GetTime().frameCount();
            return true;
        }
        now += seconds;
        return false;
    }
    void frame() {
        app.Step();
        ++steps;
        scheduler.AfterFrame(app, {renderer->LastFrameChanged(), inputThisFrame, false}, 60);
    }
    void runUntil(double unscaledTime) {
        while (app.GetTime().unscaledTime() + 1e-9 < unscaledTime) frame();
    }

    double now = 1000;  // the fake monotonic clock, in seconds
    Application app{std::make_unique<FakeClock>(now)};
    FrameScheduler scheduler{[this] { return now; }, [this](double s) { return waitForInput(s); },
                             FramePacer([this] { return now; }, [this](double s) { now += s; })};
    std::unique_ptr<Renderer> renderer;
    Scene* scene = nullptr;
    Node* canvas = nullptr;
    EventSystem* events = nullptr;
    Button* button = nullptr;
    std::optional<double> touchAt;
    bool touchQueued = false, inputThisFrame = false;
    int64_t touchArrivedFrame = -1, clickedFrame = -1;
    double clickedAt = -1;
    long steps = 0;

private:
    int savedWidth_ = 0, savedHeight_ = 0;
};

TEST_F(OnDemandLoopTest, AStillScreenWaitsAndTheFirstTouchIsHandledInTheNextFrame) {
    runUntil(1);
    const long presented = renderer->PresentedFrames(), stepped = steps;
    const double start = now;
    runUntil(11);
    EXPECT_LE(renderer->PresentedFrames() - presented, 2) << "ten still seconds are not shown again and again";
    EXPECT_LE(steps - stepped, 30) << "nor stepped sixty times a second (only looked in on)";
    EXPECT_NEAR(app.GetTime().unscaledTime() - 1, now - start, kFrame) << "the game clock kept the time of the waits";
    EXPECT_NEAR(app.GetTime().time(), app.GetTime().unscaledTime(), 1e-9);

    touchAt = now + 0.3;
    const double touched = *touchAt;
    runUntil(app.GetTime().unscaledTime() + 1);
    ASSERT_GE(touchArrivedFrame, 0);
    EXPECT_EQ(clickedFrame, touchArrivedFrame + 1) << "the touch that ended the wait is the next frame's";
    EXPECT_DOUBLE_EQ(clickedAt, touched) << "handled the moment it came";
    EXPECT_GT(renderer->PresentedFrames(), presented) << "what the click changed is shown";
}

TEST_F(OnDemandLoopTest, WhatWaitsForAMomentGetsItsFrameOnTime) {
    runUntil(1);
    // A routine three seconds from now.
    auto* waiter = canvas->AddChild("Waiter")->AddComponent<Waiter>();
    // A label counting four seconds down.
    Node* n = canvas->AddChild("Countdown");
    n->SetRectSize({400, 200});
    auto* countdown = n->AddComponent<Countdown>();
    countdown->label = n->AddComponent<Text>();
    const long stepped = steps;
    runUntil(7);
    ASSERT_TRUE(waiter->wokeAt);
    EXPECT_GE(*waiter->wokeAt, waiter->startedAt + 3 - 1e-6);
    EXPECT_LE(*waiter->wokeAt, waiter->startedAt + 3 + kFrame + 1e-6) << "within a frame of its moment";
    ASSERT_EQ(countdown->changedAt.size(), 5u) << "4, 3, 2, 1, 0";
    for (size_t k = 1; k < countdown->changedAt.size(); ++k) {
        const double due = countdown->endsAt - 4 + static_cast<double>(k);
        EXPECT_GE(countdown->changedAt[k], due - 1e-6) << k;
        EXPECT_LE(countdown->changedAt[k], due + kFrame + 1e-6) << k << ": the label changes within a frame";
    }
    EXPECT_LE(steps - stepped, 60) << "six seconds of waits cost a few frames each, not 360";
    EXPECT_LE(renderer->PresentedFrames(), 12);
}

TEST_F(OnDemandLoopTest, APlayingVideoGetsEveryFrameItsPicturesFallDueIn) {
    const auto clip = std::filesystem::temp_directory_path() / ("mosivo-on-demand-" + std::to_string(::getpid()) + ".mp4");
    ASSERT_TRUE(testvideo::Write(clip, {64, 48, 10, 20, false}));
    VideoPlayer::SetWaitForFrames(true);  // the decoder keeps up with the fake clock
    runUntil(1);
    Node* n = canvas->AddChild("Video");
    n->SetRectSize({640, 480});
    auto* player = n->AddComponent<VideoPlayer>();
    player->target = Ref<RawImage>(n->AddComponent<RawImage>());
    player->playSound = false;
    player->Play(clip);
    const long presented = renderer->PresentedFrames();
    frame();  // its first
    const long waits = scheduler.IdleWaits();
    const double start = app.GetTime().unscaledTime();
    while (player->IsPlaying() && app.GetTime().unscaledTime() < 5) frame();
    EXPECT_FALSE(player->IsPlaying()) << "played to its end";
    EXPECT_GE(player->FramesShown(), 19) << "the pictures of the two seconds";
    EXPECT_EQ(scheduler.IdleWaits(), waits) << "no wait while it played";
    EXPECT_GE(renderer->PresentedFrames() - presented, player->FramesShown()) << "each picture was presented";
    EXPECT_NEAR(app.GetTime().unscaledTime() - start, 1.9, 0.15) << "played at its own pace (its last picture at 1.9 s)";
    player->Stop();
    std::filesystem::remove(clip);
}

}  // namespace
