// The small screen pieces the level screen stands on: option rows, the covered screen change, the
// appear animation and the services facade, exercised on the real level screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../board/LevelScreenFixture.h"
#include "screens/ChangeSceneEffect.h"
#include "screens/ClosePanel.h"
#include "screens/OptionButtonsPanel.h"
#include "screens/UIAppear.h"
#include "services/AdsManager.h"
#include "services/BridgeController.h"

class ScreenPlumbingTest : public LevelScreenFixture {};

TEST_F(ScreenPlumbingTest, AnOptionRowTakesThePointerOnlyOnceItHasFadedIn) {
    auto* row = board->finishBtns.node()->GetComponent<OptionButtonsPanel>();
    board->panel->SetActive(true);
    int checks = 0, opened = 0, closing = 0;
    row->rateCheck = [&] { ++checks; };
    row->adsOpenEvt.Add([&] { opened += checks; });  // after the rating check
    row->adsCloseEvt.Add([&] { ++closing; });
    row->Open(470);
    EXPECT_FLOAT_EQ(row->GetNode()->RectSize().y, 470);
    EXPECT_FLOAT_EQ(row->GetNode()->RectSize().x, 1080);
    app.RunFor(0.45);
    EXPECT_FALSE(row->IsOpen());
    app.RunFor(0.1);
    EXPECT_TRUE(row->IsOpen());
    EXPECT_FLOAT_EQ(row->canvasGroup->Alpha(), 1);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(opened, 1);

    int ended = 0;
    row->Close([&] { ++ended; });
    EXPECT_EQ(closing, 1);
    EXPECT_FALSE(row->IsOpen());  // at once
    app.RunFor(0.45);
    EXPECT_EQ(ended, 0);
    app.RunFor(0.1);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(row->canvasGroup->Alpha(), 0);
    EXPECT_TRUE(row->GetNode()->ActiveSelf());  // hidden by its opacity, never deactivated
    row->Close(nullptr);
    app.RunFor(0.6);
}

TEST_F(ScreenPlumbingTest, TheCoverSwapsScreensWhileOpaqueAndBlocksTouchesUntilItIsGone) {
    auto* cover = ChangeSceneEffect::instance();
    ASSERT_NE(cover, nullptr);
    app.RunFor(1.1);  // the start-up reveal is over
    EXPECT_FALSE(cover->Covering());
    open(singles(2));
    float alphaAtSwap = -1;
    cover->Change("", 0.25f, [&] { alphaAtSwap = cover->canvasGroup->Alpha(); }, true);
    EXPECT_TRUE(cover->Covering());
    // A touch on the back button while the cover is up reaches nothing.
    press(controls->backBtn);
    app.RunFor(0.31);
    EXPECT_FLOAT_EQ(alphaAtSwap, 1);
    EXPECT_TRUE(board->playing);
    app.RunFor(0.25 + 0.25);
    EXPECT_TRUE(cover->Covering());
    app.RunFor(0.1);
    EXPECT_FALSE(cover->Covering());  // no interstitial ready: input comes back with the fade
}

TEST_F(ScreenPlumbingTest, TheMoveCounterReplaysItsAppearanceOnEveryMove) {
    setRule("limit_move");
    open(singles(4), EGameMode::daily_challenge);
    engine::Node* counter = board->ruleText->GetNode();
    app.RunFor(0.5);
    EXPECT_FLOAT_EQ(counter->LocalScale().x, 1);
    placeAt(piece(0), {1, 0});
    // placeAt waited 0.3 s after the drop: the bump is over, but it did happen.
    auto* appear = counter->GetComponent<UIAppear>();
    ASSERT_NE(appear, nullptr);
    int started = 0;
    appear->appearEvt.Add([&] { ++started; });
    board->continuePlayMove(3);
    app.Step();
    app.Step();
    EXPECT_EQ(started, 1);
    EXPECT_GT(counter->LocalScale().x, 1);  // it grows in from 1.25
    app.RunFor(0.3);
    EXPECT_FLOAT_EQ(counter->LocalScale().x, 1);
}

TEST_F(ScreenPlumbingTest, TheFacadeWritesAnalyticsAndAttributionLines) {
    auto* bridge = Quarvel::Bridge::BridgeController::instance();
    ASSERT_NE(bridge, nullptr);
    bridge->TrackingDataGame("ads_coin");
    bridge->TrackingDataGame("Map_0_Level_1");
    for (const char* file : {"analytics.jsonl", "attribution.jsonl"}) {
        std::ifstream in(folder / "data" / file);
        std::string first, second, third;
        std::getline(in, first);
        std::getline(in, second);
        EXPECT_EQ(first.rfind("{\"event\":\"ads_coin\",\"time\":\"", 0), 0u) << file << ": " << first;
        EXPECT_EQ(second.rfind("{\"event\":\"Map_0_Level_1\"", 0), 0u) << file << ": " << second;
        EXPECT_FALSE(std::getline(in, third));
    }
    int closed = 0;
    AdsManager::instance()->ShowInterAds([&] { ++closed; }, false);
    AdsManager::instance()->ShowInterAds([&] { ++closed; }, true);  // none ready: at once as well
    AdsManager::instance()->ShowInterAds(nullptr, true);
    EXPECT_EQ(closed, 2);
}

// The appear animation's two fades: a scale element is opaque halfway through its animation, a move
// element after 0.25 s whatever its length; without fading only the scale or position moves. The
// animation runs on unscaled time and replays when its object is hidden and shown within a frame.
TEST_F(ScreenPlumbingTest, TheAppearAnimationFadesAtItsOwnRateAndReplaysOnEveryShow) {
    struct Case {
        UIAppear::AppearAnim anim;
        float duration;
        bool fading;
        double opaqueAfter;  // seconds of animation
    } cases[] = {
        {UIAppear::AppearAnim::scale, 0.25f, true, 0.125},
        {UIAppear::AppearAnim::scale, 1.0f, true, 0.5},
        {UIAppear::AppearAnim::move, 1.0f, true, 0.25},
        {UIAppear::AppearAnim::move, 0.5f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.anim)) + " " + std::to_string(c.duration));
        engine::Node* n = canvas->AddChild("Appearing");
        n->SetActive(false);
        n->SetLocalPosition({0, 100});
        auto* group = n->AddComponent<engine::CanvasGroup>();
        group->SetAlpha(0.6f);
        auto* appear = n->AddComponent<UIAppear>();
        appear->anim = c.anim;
        appear->duration = c.duration;
        appear->fading = c.fading;
        if (c.anim == UIAppear::AppearAnim::move) appear->startValue = {0, -200};
        int started = 0;
        appear->appearEvt.Add([&] { ++started; });
        n->SetActive(true);
        for (int replay = 0; replay < 2; ++replay) {
            if (replay) {  // hidden and shown within one frame
                n->SetActive(false);
                n->SetActive(true);
            }
            app.GetTime().SetTimeScale(0.5f);  // fades follow the frame time; the motion does not
            app.Step();
            EXPECT_EQ(started, replay + 1);
            if (c.fading) {
                app.RunFor(c.opaqueAfter * 2 * 0.85);
                EXPECT_LT(group->Alpha(), 1);
                app.RunFor(c.opaqueAfter * 2 * 0.3);
                EXPECT_FLOAT_EQ(group->Alpha(), 1);
            } else {
                EXPECT_FLOAT_EQ(group->Alpha(), 0.6f) << "no fade: the alpha stays as it was";
            }
            app.RunFor(c.duration + 0.1);
            EXPECT_FLOAT_EQ(n->LocalScale().x, 1);
            EXPECT_FLOAT_EQ(n->LocalPosition().y, 100);
            if (!c.fading) {
                EXPECT_FLOAT_EQ(group->Alpha(), 0.6f);
            }
            app.GetTime().SetTimeScale(1);
        }
        engine::Application::Destroy(n);
        app.Step();
    }
}

TEST_F(ScreenPlumbingTest, AClosingPanelFadesItsGroupsTogetherThenHides) {
    engine::Node* panel = canvas->AddChild("Closing");
    auto* a = panel->AddComponent<engine::CanvasGroup>();
    auto* b = panel->AddChild("Inner")->AddComponent<engine::CanvasGroup>();
    auto* close = panel->AddComponent<ClosePanel>();
    close->canvasGroups = {a, b};
    for (float start : {1.0f, 0.0f}) {
        SCOPED_TRACE(start);
        panel->SetActive(true);
        a->SetAlpha(start);
        b->SetAlpha(1);
        close->_close();
        app.RunFor(0.1);
        EXPECT_TRUE(panel->ActiveSelf());
        EXPECT_FLOAT_EQ(a->Alpha(), b->Alpha()) << "faded together from the first group's alpha";
        if (start > 0) {
            EXPECT_GT(a->Alpha(), 0);
        }
        app.RunFor(0.15);
        EXPECT_FALSE(panel->ActiveSelf());
        EXPECT_FLOAT_EQ(a->Alpha(), 0);
    }
}
