// The reduced-motion switch on the animations it governs: with it on, overshooting easings turn
// plain, a pop from nothing shows at its size and fades in, a bump holds still, an authored bump
// curve rests, shakes and bobbing pointers stand still; every animation keeps its length either way.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Application.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Image.h"
#include "progress/ComfortSettings.h"
#include "progress/Motion.h"

using engine::Ease;

namespace {

class MotionTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::Use(store.get()); }
    void TearDown() override { engine::Prefs::Use(nullptr); }
    void reduce(bool on) { ComfortSettings::Set(EComfort::reduced_motion, on); }

    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
    engine::Application app;
    engine::Scene* scene = app.CreateScene("test");
};

TEST_F(MotionTest, OvershootingEasingsTurnPlainOnlyWithReducedMotion) {
    struct Case {
        Ease ease, calm;
    } cases[] = {{Ease::OutBack, Ease::OutQuad},   {Ease::OutBounce, Ease::OutQuad}, {Ease::InBack, Ease::InQuad},
                 {Ease::InOutBack, Ease::InOutQuad}, {Ease::InQuart, Ease::InQuart},  {Ease::Linear, Ease::Linear}};
    for (const Case& c : cases) {
        EXPECT_EQ(Motion::Calm(c.ease, false), c.ease);
        EXPECT_EQ(Motion::Calm(c.ease, true), c.calm);
        // No easing left after calming goes past its end.
        for (float t = 0; t <= 1.0f; t += 0.05f) EXPECT_LE(engine::EaseValue(Motion::Calm(c.ease, true), t), 1.0001f);
    }
}

TEST_F(MotionTest, PopsAndBumpsKeepTheirLengthButNeitherGrowNorSwellWithReducedMotion) {
    struct Case {
        bool reduced;
        float start, to;
        bool fade;
        float midScale, endScale, midAlpha;  // midAlpha < 0: not looked at
    } cases[] = {
        {false, 0, 1, true, -1, 1, 1},        // a pop: grows (overshooting), opaque throughout
        {true, 0, 1, true, 1, 1, 0.5f},       // reduced: full size at once, fading in
        {true, 0, 1, false, 1, 1, -1},        // reduced, nothing to fade: simply shown
        {false, 1, 1.3f, false, -1, 1.3f, -1},  // a bump swells
        {true, 1, 1.3f, false, 1, 1, -1},     // reduced: holds still
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reduced) + " from " + std::to_string(c.start) + " to " + std::to_string(c.to));
        reduce(c.reduced);
        engine::Node* node = scene->CreateNode("Icon");
        auto* image = node->AddComponent<engine::Image>();
        image->SetAlpha(1);
        node->SetLocalScale(c.start);
        bool done = false;
        Motion::Scale(node, c.to, 1.0f, Ease::OutBack, c.fade ? image : nullptr).OnComplete([&] { done = true; });
        app.RunFor(0.5);
        if (c.midScale >= 0) {
            EXPECT_NEAR(node->LocalScale().x, c.midScale, 1e-4f);
        } else {
            EXPECT_NE(node->LocalScale().x, c.start) << "it moves";
        }
        if (c.midAlpha >= 0) {
            EXPECT_NEAR(image->GetColor().a, c.midAlpha, 0.05f);
        }
        EXPECT_FALSE(done) << "the same length either way";
        app.RunFor(0.55);
        EXPECT_TRUE(done);
        EXPECT_NEAR(node->LocalScale().x, c.endScale, 1e-4f);
        EXPECT_NEAR(image->GetColor().a, 1, 1e-4f);
        engine::Application::Destroy(node);
        app.Step();
    }
}

TEST_F(MotionTest, CurvesShakesAndBobsRestWithReducedMotionAndFollowTheSettingAtOnce) {
    const engine::AnimationCurve bump(std::vector<engine::Keyframe>{{0, 1, 0, 4}, {0.35f, 1.5f, 0, 0}, {1, 1, 0, 0}});
    engine::Node* pointer = scene->CreateNode("Pointer");
    pointer->SetLocalPosition({5, 10});
    Motion::Bob(pointer, 10, -16, 0.45f);
    reduce(false);
    EXPECT_GT(Motion::Curve(bump, 0.35f), 1.4f);
    EXPECT_EQ(Motion::Shake(0.1f), 0.1f);
    app.RunFor(0.2);
    EXPECT_LT(pointer->LocalPosition().y, 9.0f) << "bobbing";

    reduce(true);
    EXPECT_EQ(Motion::Curve(bump, 0.35f), 1.0f);
    EXPECT_EQ(Motion::Shake(0.1f), 0.0f);
    for (int i = 0; i < 30; ++i) {
        app.Step();
        EXPECT_EQ(pointer->LocalPosition().y, 10.0f);
        EXPECT_EQ(pointer->LocalPosition().x, 5.0f);
    }
}

}  // namespace
