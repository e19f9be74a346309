// Easings, tweens on the virtual clock, and authored curves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenStatePool.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// The expected values follow from the usual formulas: OutQuad at 0.5 is 1 - 0.5² = 0.75, and
// OutExpo is 1 - 2⁻⁵ = 0.96875. The Back easings leave the range 0 to 1 on purpose.
TEST(EaseTest, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},   {Ease::InOutQuart, 0.25f, 0.03125f}, {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
    };
    for (auto& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5) << EaseName(c.ease) << " at " << c.t;
        // The ends are compared exactly, because a tween must land on its value. The plain OutExpo
        // formula gives about 0.999 at 1, so a tolerance here would hide a missed landing.
        EXPECT_EQ(EaseValue(c.ease, 0), 0) << EaseName(c.ease);
        EXPECT_EQ(EaseValue(c.ease, 1), 1) << EaseName(c.ease);
        EXPECT_EQ(EaseFromName(EaseName(c.ease)), c.ease);
    }
    EXPECT_FALSE(EaseFromName("Wobble"));
}

// A hundred even steps are fine enough to catch the peak, which lies near t = 0.58 at about 1.1, a
// tenth past the end value.
TEST(EaseTest, OutBackOvershootsOnce) {
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 100.0f));
    EXPECT_NEAR(peak, 1.1f, 0.01f);
}

// Members are initialised in the order they are declared, so app must stay first: the scene comes
// from it and the node from the scene. Time moves only when a test steps the application, with no
// real waiting.
class TweenTest : public ::testing::Test {
protected:
    Application app;
    Scene* scene = app.CreateScene("test");
    Node* node = scene->CreateNode("n");
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndStartValueIsTakenAfterTheDelay) {
    node->SetLocalPosition({0, 0});
    Tween t = tweens::LocalMoveX(node, 100, 1.0f).SetDelay(0.5f);
    app.RunFor(0.25);
    node->SetLocalPosition({20, 0});  // moved during the delay: the tween starts from here
    // The first quarter second uses up the rest of the delay, leaving half of the tween. OutQuad
    // at 0.5 is 0.75, so x is 20 + 80 × 0.75 = 80; a start taken at creation would give 75.
    app.RunFor(0.75);                 // half of the tween
    EXPECT_NEAR(node->LocalPosition().x, 20 + 80 * 0.75f, 0.5f);
    app.RunFor(0.5);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 100);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksRunInOrderAndCompletionOnce) {
    std::vector<std::string> calls;
    float value = 0;
    // The update callback notes only the first of a run of updates, so the list doesn't depend on
    // the number of frames. It reads calls.back(), which needs the start callback to have run
    // before it.
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1, 0.1f)
        .SetEase(Ease::Linear)
        .OnStart([&] { calls.push_back("start"); })
        .OnUpdate([&] { if (calls.back() != "update") calls.push_back("update"); })
        .OnComplete([&] { calls.push_back("complete"); });
    // Runs well past the tween's 0.1 seconds, so a second completion would show in the list.
    app.RunFor(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "complete"}));
    EXPECT_EQ(value, 1);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    bool completed = false;
    Tween a = tweens::Scale(node, 2.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    app.RunFor(0.5);
    // A plain kill leaves the scale where it was, halfway from 1 to 2, and skips the completion
    // callback.
    a.Kill();
    app.RunFor(1);
    EXPECT_NEAR(node->LocalScale().x, 1.5f, 0.02f);
    EXPECT_FALSE(completed);

    Tween b = tweens::Scale(node, 3.0f, 1.0f).OnComplete([&] { completed = true; });
    app.Step();
    // Killing with true jumps to the end value and runs the completion callback, though only one
    // frame has passed.
    b.Kill(true);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 3);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, ANewAnimationStopsThePrevious) {
    Tween running = tweens::LocalMoveY(node, 100, 1.0f);
    app.RunFor(0.3);
    // Both tweens write the same coordinate. Left alive, the first would outlast the second's 0.2
    // seconds and carry y on to 100.
    KillTween(running);
    running = tweens::LocalMoveY(node, -50, 0.2f);
    app.RunFor(1.5);
    EXPECT_FLOAT_EQ(node->LocalPosition().y, -50) << "the first tween no longer writes";
}

TEST_F(TweenTest, TweenDiesWithItsTarget) {
    bool completed = false;
    Tween t = tweens::Scale(node, 2.0f, 0.5f).OnComplete([&] { completed = true; });
    app.Step();
    // The tween must not write to a node that is gone. It is dropped without completing, and the
    // manager keeps no entry for it.
    Application::Destroy(node);
    app.RunFor(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(app.Tweens().ActiveCount(), 0u);
}

// A fade takes the opacity it starts from, lands on its end and stops writing once killed; a finished
// tween's state, once no handle holds it, is the next tween's, cleared of everything it held.
TEST_F(TweenTest, FadesLandAndFinishedStatesServeTheNextTweens) {
    auto* image = node->AddComponent<Image>();
    image->SetAlpha(0.2f);
    // Halfway through, the linear fade stands at 0.2 + 0.8 × 0.5 = 0.6.
    Tween fade = tweens::Fade(image, 1, 0.5f).SetEase(Ease::Linear);
    app.Step();
    app.RunFor(0.25);
    EXPECT_NEAR(image->Alpha(), 0.6f, 0.02f);
    app.RunFor(0.5);
    EXPECT_FLOAT_EQ(image->Alpha(), 1);
    auto held = std::make_shared<int>(7);
    // The temporary handle dies with this line, so the finished state is free for reuse. The raw
    // pointer serves only to compare addresses. The lambda's copy of held keeps the count at 2
    // until the callback is dropped.
    TweenState* spent = Tween::DelayedCall(0.1f, [held] {}).State().get();  // no handle kept
    app.RunFor(0.5);
    EXPECT_EQ(held.use_count(), 1) << "a finished callback lets go of what it captured";
    Tween next = tweens::Fade(image, 0, 1.0f).SetEase(Ease::Linear);
    EXPECT_EQ(next.State().get(), spent) << "the finished state serves the next tween";
    // A delay left over from the state's earlier use would hold this fade back.
    EXPECT_EQ(next.State()->delay, 0) << "cleared";
    app.RunFor(0.25);
    EXPECT_NEAR(image->Alpha(), 0.75f, 0.05f);
    next.Kill();
    image->SetAlpha(0.5f);
    app.RunFor(0.5);
    EXPECT_FLOAT_EQ(image->Alpha(), 0.5f) << "a killed fade writes no more";
    EXPECT_FALSE(next.IsActive());
    // A state its handle held past its end is given back when the handle lets go, and its memory
    // serves a later tween (no spare state is left to serve it).
    const TweenState* heldPast = fade.State().get();
    // The fade handle has kept its finished state out of the pool until now, which is why the
    // tween before took the other one. Letting go adds one spare state, and the next tween takes
    // it away again.
    const size_t spare = TweenStatePool::Spare();
    fade = Tween();
    EXPECT_EQ(TweenStatePool::Spare(), spare + 1) << "given back to the pool, not the heap";
    Tween later = tweens::Fade(image, 1, 0.5f);
    EXPECT_EQ(later.State().get(), heldPast) << "the freed state's memory serves the next tween";
    EXPECT_EQ(TweenStatePool::Spare(), spare);
    app.RunFor(0.6);
    EXPECT_FLOAT_EQ(image->Alpha(), 1);
}

// Frames on demand: what a tween on something hidden shows is nothing, so it asks for no frame while
// it runs (an endless one never), but one that ends asks for the frame it ends in.
TEST_F(TweenTest, TweensOnHiddenNodesAskOnlyForTheFrameTheyEndIn) {
    Node* shown = scene->CreateNode("shown");
    Tween bob = tweens::LocalMoveY(node, 24, 0.45f).SetLoops(-1, LoopType::yoyo);
    node->SetActive(false);
    app.Step();
    // Infinity means no frame is needed: the node is hidden and the loop has no end to report.
    EXPECT_EQ(app.Tweens().SecondsUntilDue(1), std::numeric_limits<double>::infinity()) << "a hidden endless bob";
    Tween grow = tweens::Scale(node, 2.0f, 2.0f);
    app.Step();
    // One step of 1/60 second has already run, so that much is gone from the two seconds. The
    // nearest due time counts, and the endless bob doesn't compete.
    EXPECT_NEAR(app.Tweens().SecondsUntilDue(1), 2 - 1 / 60.0, 1e-3) << "a hidden tween, to its end";
    Tween wait = Tween::DelayedCall(0.5f, [] {});
    EXPECT_NEAR(app.Tweens().SecondsUntilDue(1), 0.5, 1e-3) << "a delay, at its end";
    // The argument is the speed of game time, so half a second of delay takes 0.5 / 0.5 = 1 second
    // to pass.
    EXPECT_NEAR(app.Tweens().SecondsUntilDue(0.5f), 1.0, 1e-3) << "in game time, at half speed";
    Tween move = tweens::LocalMoveX(shown, 10, 1.0f);
    EXPECT_EQ(app.Tweens().SecondsUntilDue(1), 0) << "one that moves something on show runs frame by frame";
}

TEST_F(TweenTest, LoopsYoyoAndUnscaledUpdates) {
    float value = 0;
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::yoyo);
    // The first pass takes 0.5 seconds and the remaining 0.25 is half of the way back, from 1 to
    // 0.5.
    app.RunFor(0.75);
    EXPECT_NEAR(value, 0.5f, 0.02f) << "on the way back";
    app.RunFor(0.5);
    EXPECT_EQ(value, 0) << "an even yoyo count ends where it started";

    app.GetTime().SetTimeScale(0);
    float a = 0, b = 0;
    // With the time scale at zero this tween stands still, while the one with SetUpdate(true) runs
    // on unscaled time and finishes.
    Tween::To([&] { return a; }, [&](float v) { a = v; }, 1, 0.2f);
    Tween::To([&] { return b; }, [&](float v) { b = v; }, 1, 0.2f).SetUpdate(true);
    app.RunFor(0.5);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(TweenTest, DelayedCallAndCurveEasing) {
    int calls = 0;
    Tween::DelayedCall(0.5f, [&] { ++calls; });
    app.RunFor(0.45);
    EXPECT_EQ(calls, 0);
    app.RunFor(0.1);
    EXPECT_EQ(calls, 1);

    // A curve that goes up and back down: a "there and back" authored on the scene object.
    AnimationCurve curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    // The curve's value is the share of the way to 10. It is 1 at half time, so x reaches 10, and
    // 0 at the end, so the finished tween rests at its start and not at its target.
    Tween::To([&] { return node->LocalPosition().x; }, [&](float v) { node->SetLocalPosition({v, 0}); }, 10, 1.0f)
        .SetEase(curve);
    app.RunFor(0.5);
    EXPECT_NEAR(node->LocalPosition().x, 10, 0.1f);
    app.RunFor(0.6);
    EXPECT_NEAR(node->LocalPosition().x, 0, 1e-4);
}

TEST(AnimationCurveTest, HermiteBetweenKeysAndClampedOutside) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.3f), 0);
    // The slope is 4 / 2 = 2, so 0.5 gives 1 and 1.5 gives 3. Outside the keys the nearest key's
    // value holds instead of the line going on.
    AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_NEAR(line.Evaluate(0.5f), 1, 1e-6);
    EXPECT_NEAR(line.Evaluate(1.5f), 3, 1e-6);
    EXPECT_EQ(line.Evaluate(-1), 0);
    EXPECT_EQ(line.Evaluate(5), 4);

    AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6);  // 3t² − 2t³

    // Tangents matter: a steep start overshoots the straight line early on.
    AnimationCurve steep({{0, 0, 0, 3}, {1, 1, 0, 0}});
    EXPECT_NEAR(steep.Evaluate(0.25f), 0.15625f + 3 * 0.140625f, 1e-5);

    // An infinite tangent makes a step: the left key's 2 holds until the next key, where a
    // straight line would already be at 4.7.
    AnimationCurve stepped({{0, 2, 0, INFINITY}, {1, 5, 0, 0}});
    EXPECT_EQ(stepped.Evaluate(0.9f), 2);
    // Keys are put in order of time as they are added, so callers may add them in any order.
    AnimationCurve unsorted;
    unsorted.AddKey({1, 1});
    unsorted.AddKey({0, 0, 1, 1});
    EXPECT_EQ(unsorted.Keys().front().time, 0);
}

}  // namespace
