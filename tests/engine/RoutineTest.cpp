// Routines and delayed calls on the virtual clock (60 frames a second).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.h"

using namespace engine;

namespace {

// Drives routines and delayed calls through an Application and checks on which frame each step
// runs. The tests start them from an Owner component on a node, then advance the clock with Step,
// RunFrames or RunFor. The routine bodies record frame numbers or bump counters, which the tests
// compare with the frames their waits should end on.
struct Owner : Component {};

class RoutineTest : public ::testing::Test {
protected:
    // Declaration order matters: each of the next three members is initialised from the one before
    // it.
    Application app;
    Scene* scene = app.CreateScene("test");
    Node* node = scene->CreateNode("owner");
    Owner* owner = node->AddComponent<Owner>();
    std::vector<int64_t> log;  // frame numbers at which steps ran

    int64_t frame() { return app.GetTime().frameCount(); }
};

Routine steps(std::vector<int64_t>* log, Application* app) {
    log->push_back(app->GetTime().frameCount());
    co_await NextFrame{};
    log->push_back(app->GetTime().frameCount());
    co_await WaitSeconds{1};
    log->push_back(app->GetTime().frameCount());
}

TEST_F(RoutineTest, RunsAtOnceToTheFirstWaitThenFollowsItsWaits) {
    app.Step();  // frame 1
    owner->StartRoutine(steps(&log, &app));
    EXPECT_EQ(log, (std::vector<int64_t>{1}));
    app.Step();
    EXPECT_EQ(log, (std::vector<int64_t>{1, 2}));
    // The one second wait begins on frame 2 and takes 60 frames, so it ends on frame 62; these 59
    // only reach 61.
    app.RunFrames(59);
    EXPECT_EQ(log.size(), 2u) << "59 frames are less than a second";
    app.Step();
    EXPECT_EQ(log, (std::vector<int64_t>{1, 2, 62}));
}

TEST_F(RoutineTest, WaitUntilAndNestedRoutines) {
    bool ready = false;
    auto child = [](std::vector<int64_t>* log, Application* app) -> Routine {
        co_await WaitSeconds{0.5};
        log->push_back(app->GetTime().frameCount());
    };
    // The body reaches its captures through the lambda object, so parent must stay alive while the
    // routine runs.
    auto parent = [&]() -> Routine {
        co_await WaitUntil{[&] { return ready; }};
        log.push_back(frame());
        co_await child(&log, &app);
        log.push_back(-frame());
    };
    owner->StartRoutine(parent());
    app.RunFrames(10);
    EXPECT_TRUE(log.empty());
    ready = true;
    app.Step();  // frame 11
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], 11);
    // Half a second is 30 frames, from 11 to 41.
    app.RunFor(0.5);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], 41);
    EXPECT_EQ(log[2], -41) << "the parent goes on in the same pass as its child ends";
}

TEST_F(RoutineTest, StopOneStopAllAndHidingStopsRoutines) {
    int a = 0, b = 0;
    auto counter = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await NextFrame{};
        }
    };
    RoutineHandle ha = owner->StartRoutine(counter(&a));
    owner->StartRoutine(counter(&b));
    app.RunFrames(3);
    // One count from StartRoutine itself, then one for each of the three frames.
    EXPECT_EQ(a, 4);
    owner->StopRoutine(ha);
    app.RunFrames(3);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 7);
    node->SetActive(false);
    node->SetActive(true);
    app.RunFrames(3);
    EXPECT_EQ(b, 7) << "hiding the node stopped it for good";
    owner->StartRoutine(counter(&b));
    owner->StopAllRoutines();
    app.RunFrames(2);
    EXPECT_EQ(b, 8);
    node->SetActive(false);
    EXPECT_FALSE(owner->StartRoutine(counter(&b))) << "a hidden component cannot start a routine";
}

TEST_F(RoutineTest, InvokeCallsAfterGameTimeAndDiesWithItsOwner) {
    int calls = 0;
    owner->Invoke([&] { ++calls; }, 0.25f);
    // 12 frames, short of the 15 that 0.25 seconds need; the next 0.1 seconds pass them.
    app.RunFor(0.2);
    EXPECT_EQ(calls, 0);
    app.RunFor(0.1);
    EXPECT_EQ(calls, 1);
    owner->Invoke([&] { ++calls; }, 0.1f);
    Application::Destroy(node);
    app.RunFor(0.5);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealtimeWaitsDoNot) {
    int scaled = 0, real = 0;
    auto wait = [](int* n, bool realtime) -> Routine {
        co_await WaitSeconds{1, realtime};
        ++*n;
    };
    app.GetTime().SetTimeScale(0.5f);
    owner->StartRoutine(wait(&scaled, false));
    owner->StartRoutine(wait(&real, true));
    // At half speed 1.05 real seconds are 0.525 game seconds; after 2.05 the game clock has passed
    // 1.
    app.RunFor(1.05);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0);
    app.RunFor(1.0);
    EXPECT_EQ(scaled, 1);
}

}  // namespace
