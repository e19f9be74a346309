// The small screen pieces the level screen stands on: option rows, the covered screen change, the
// appear animation and the services facade, exercised on the real level screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../board/LevelScreenFixture.h"
#include "screens/ChangeSceneEffect.h"
#include "screens/OptionButtonsPanel.h"
#include "screens/UIAppear.h"
#include "services/AdsManager.h"
#include "services/BridgeController.h"

class ScreenPlumbingTest : public LevelScreenFixture {};

TEST_F(ScreenPlumbingTest, AnOptionRowTakesThePointerOnlyOnceItHasFadedIn) {
    auto* row = board->finishBtns.node()->GetComponent<OptionButtonsPanel>();
    board->panel->SetActive(true);
    row->Open(470);
    EXPECT_FLOAT_EQ(row->GetNode()->RectSize().y, 470);
    EXPECT_FLOAT_EQ(row->GetNode()->RectSize().x, 1080);
    app.RunFor(0.45);
    EXPECT_FALSE(row->IsOpen());
    app.RunFor(0.1);
    EXPECT_TRUE(row->IsOpen());
    EXPECT_FLOAT_EQ(row->canvasGroup->Alpha(), 1);

    int ended = 0;
    row->Close([&] { ++ended; });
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
