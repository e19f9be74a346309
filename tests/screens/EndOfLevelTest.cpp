// The end of a level: the coin collection's bar of five rewarded wins, the finish row's continue to
// the next level of a real catalogue, the daily gem reward, and the lost panel's countdown and revive.
#include <gtest/gtest.h>

#include <cmath>

#include "../board/LevelScreenFixture.h"
#include "progress/DailyResult.h"
#include "progress/Extension.h"
#include "rewards/ClaimGemUI.h"
#include "screens/CoinCollect.h"
#include "screens/LostPanel.h"
#include "screens/OptionButtonsPanel.h"

namespace {

// One-piece levels of one cell each, resting in the tray.
const char* const kLevel =
    R"({"scale_ratio":1,"picture_size_x":100,"picture_size_y":86,"offset_x":50,"offset_y":43,)"
    R"("groups":[{"group_pos_x":0,"group_pos_y":-300,"hexagons":[{"pos_x":0,"pos_y":0}]}]})";

}  // namespace

class EndOfLevelTest : public LevelScreenFixture {
protected:
    void writeContent() override {
        for (int map = 0; map < 2; ++map) {
            std::string folderName = "Maps/Map " + Extension::ConvertToStt(map, 3);
            write(folderName + "/Map Content.txt", "{\"category\":\"Garden\",\"star_requirement\":0}");
            for (int l = 0; l < 2; ++l)
                write(folderName + "/Level " + Extension::ConvertToStt(l, 3) + "/level content.txt", kLevel);
        }
    }
    void SetUp() override {
        LevelScreenFixture::SetUp();
        for (int i = 0; i < 10 && !dm->loaded(); ++i) app.Step();
        ASSERT_EQ(dm->mapDatas().size(), 2u);
    }
    CoinCollect* collect() const { return board->coinCollect.node()->GetComponent<CoinCollect>(); }
    float finishRowHeight() const { return board->finishBtns.node()->RectSize().y; }
    bool finishRowOpen() const { return board->finishBtns.node()->GetComponent<OptionButtonsPanel>()->IsOpen(); }
    void playLevel(int map, int level) {
        gm->SetPlayMode(EGameMode::campaign);
        dm->LoadLevel(map, level);
        app.RunFor(2.3);
        place(piece(0));
    }
};

TEST_F(EndOfLevelTest, ARewardedWinMovesTheBarOnAndContinuesToTheNextLevel) {
    engine::Prefs::SetInt("CoinCollect", 3);
    const int stars = dm->star(), coins = dm->coin();
    playLevel(1, 0);
    ASSERT_TRUE(board->getReward);  // the first completion of the level
    EXPECT_EQ(dm->GetMapData(1)->currentLevel(), 1);
    app.RunFor(2.3);
    ASSERT_TRUE(board->coinCollect.node()->ActiveSelf());
    EXPECT_EQ(engine::Prefs::GetInt("CoinCollect"), 4);
    app.RunFor(2.5);  // title, star, bar
    EXPECT_EQ(dm->star(), stars + 1);
    EXPECT_EQ(collect()->progressText->GetText(), "4/5");
    EXPECT_FALSE(finishRowOpen());
    app.RunFor(1.6);  // 1 s after the bar step, then the row's fade
    EXPECT_TRUE(finishRowOpen());
    EXPECT_FLOAT_EQ(finishRowHeight(), 470);
    EXPECT_EQ(dm->coin(), coins);

    press(controls->continueBtn);
    EXPECT_EQ(dm->currentOpenLevelID, 1);
    EXPECT_FALSE(board->coinCollect.node()->ActiveSelf());
    EXPECT_FALSE(board->finished);
    app.RunFor(2.3);
    EXPECT_FALSE(finishRowOpen());
    EXPECT_TRUE(board->playBtns.node()->GetComponent<OptionButtonsPanel>()->IsOpen());
    EXPECT_EQ(board->contentText->GetText(), "Garden 2/2");
}

TEST_F(EndOfLevelTest, TheFifthRewardedWinFillsTheBarAndPaysFiveCoins) {
    engine::Prefs::SetInt("CoinCollect", 4);
    const int coins = dm->coin(), stars = dm->star();
    playLevel(1, 0);
    // Everything the panel will fly is credited in the frame of the win, so a game killed while
    // the star or the coins are in the air loses nothing; the counters show each as it lands.
    EXPECT_EQ(engine::Prefs::GetInt("CoinCollect"), 0);
    EXPECT_EQ(dm->star(), stars + 1);
    EXPECT_EQ(dm->coin(), coins + 5);
    EXPECT_EQ(dm->Shown(ECurrency::star), stars);
    EXPECT_EQ(dm->Shown(ECurrency::coin), coins);
    app.RunFor(2.3);
    EXPECT_EQ(engine::Prefs::GetInt("CoinCollect"), 0);
    app.RunFor(4);
    EXPECT_EQ(dm->Shown(ECurrency::star), stars + 1) << "the star has landed";
    EXPECT_EQ(dm->Shown(ECurrency::coin), coins);
    ASSERT_TRUE(controls->claimCoinsBtn->GetNode()->ActiveInHierarchy());
    press(controls->claimCoinsBtn);
    app.RunFor(0.6);
    EXPECT_EQ(dm->coin(), coins + 5);
    EXPECT_EQ(dm->Shown(ECurrency::coin), coins + 5) << "the coins have landed";
    app.RunFor(0.6);
    EXPECT_TRUE(finishRowOpen());
    EXPECT_FLOAT_EQ(finishRowHeight(), 690);
}

TEST_F(EndOfLevelTest, AWonLevelPlayedAgainEndsOnTheFinishRowWithNoReward) {
    dm->GetMapData(1)->setCurrentLevel(2);
    const int stars = dm->star();
    const int collected = engine::Prefs::GetInt("CoinCollect");
    playLevel(1, 0);
    EXPECT_TRUE(board->win);
    EXPECT_FALSE(board->getReward);
    app.RunFor(3.5);
    EXPECT_TRUE(finishRowOpen());
    EXPECT_FALSE(board->coinCollect.node()->ActiveSelf());
    EXPECT_EQ(dm->star(), stars);
    EXPECT_EQ(engine::Prefs::GetInt("CoinCollect"), collected);
    // The last level of a collection closes the level instead of continuing.
    dm->currentOpenLevelID = 1;
    press(controls->continueBtn);
    EXPECT_FALSE(board->playing);
}

TEST_F(EndOfLevelTest, ADailyWinsGemsAreStoredWithTheWinAndShownWhenThePlayerContinues) {
    gm->SetPlayMode(EGameMode::daily_puzzle);
    board->Generate(dm->GetMapData(1)->levelDatas()[0], picture, "Daily Puzzle", 2, 1);
    app.RunFor(2.3);
    const int gems = dm->gem();
    place(piece(0));
    // Decided and in the wallet in the frame of the win; the counter waits for them to fly.
    const auto result = DailyResult::Load();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(dm->gem(), gems + result->gems);
    EXPECT_EQ(dm->Shown(ECurrency::gem), gems);
    EXPECT_FALSE(result->gemsShown);
    app.RunFor(9);
    ASSERT_TRUE(finishRowOpen());
    EXPECT_FALSE(board->homeBtn->ActiveSelf());
    press(controls->continueBtn);
    auto* claim = ClaimGemUI::instance();
    ASSERT_NE(claim, nullptr);
    ASSERT_TRUE(claim->panel->GetNode()->ActiveSelf());
    EXPECT_GE(claim->gem, 5);
    EXPECT_LE(claim->gem, 9);
    EXPECT_EQ(claim->gem, result->gems) << "the amount drawn at the win, not a new draw";
    EXPECT_EQ(claim->contentText->GetText(), "You get Daily Puzzle reward !!!");
    events->InjectTap(0, *engine::Raycaster::RectPointToScreen(claim->noThanksBtn.get()));
    EXPECT_EQ(dm->gem(), gems + claim->gem) << "taking them credits nothing more";
    EXPECT_TRUE(DailyResult::Load()->gemsShown);
    app.RunFor(2.6);
    EXPECT_EQ(dm->Shown(ECurrency::gem), gems + claim->gem) << "flown to the counter";
    EXPECT_FALSE(claim->panel->GetNode()->ActiveSelf());
    EXPECT_FALSE(board->playing);  // and the level closes
    app.RunFor(1);
    EXPECT_FALSE(board->panel->ActiveSelf());
}

TEST_F(EndOfLevelTest, TheLostPanelCountsDownThenWaitsForThePlayersChoice) {
    setRule("limit_move");
    LevelData level = singles(2, 1, 0);
    gm->SetPlayMode(EGameMode::daily_challenge);
    for (bool revive : {false, true}) {
        SCOPED_TRACE(revive ? "revives after the countdown" : "leaves after the countdown");
        board->Generate(level, picture, "", 2, 1);
        app.RunFor(2.3);
        placeAt(piece(0), {1, 0});
        placeAt(piece(0), {0, 0});  // 2 moves: out
        auto* lost = board->lostPanel.node()->GetComponent<LostPanel>();
        ASSERT_TRUE(lost->GetNode()->ActiveSelf());
        EXPECT_TRUE(lost->hand->ActiveSelf());  // the first revive of the game is free
        EXPECT_FALSE(lost->adsObj->ActiveSelf());
        EXPECT_TRUE(lost->outOfMoveObj->ActiveSelf());
        EXPECT_FALSE(lost->countdownText->GetNode()->ActiveSelf());
        EXPECT_FALSE(lost->countdownObj->ActiveSelf()) << "no empty disc before the number shows";
        EXPECT_FALSE(controls->lostContinueBtn->GetNode()->ActiveSelf());
        app.RunFor(2.1);
        EXPECT_TRUE(lost->countdownText->GetNode()->ActiveSelf());
        EXPECT_TRUE(lost->countdownObj->ActiveSelf());
        EXPECT_EQ(lost->countdownText->GetText(), "5");
        app.RunFor(5.2);
        // The countdown ran out: no defeat on its own, no leftover "0", both ways open, for as long
        // as the player takes.
        app.RunFor(30);
        EXPECT_TRUE(lost->GetNode()->ActiveSelf());
        EXPECT_FALSE(lost->defeatObj->ActiveSelf());
        EXPECT_TRUE(lost->outOfMoveObj->ActiveSelf());
        EXPECT_FALSE(lost->countdownText->GetNode()->ActiveSelf());
        EXPECT_FALSE(lost->countdownObj->ActiveSelf());
        ASSERT_TRUE(lost->reviveBtn->GetNode()->ActiveSelf());
        ASSERT_TRUE(controls->lostContinueBtn->GetNode()->ActiveSelf());
        auto revivePlace = engine::Raycaster::RectPointToScreen(lost->reviveBtn->GetNode());
        auto leavePlace = engine::Raycaster::RectPointToScreen(controls->lostContinueBtn->GetNode());
        ASSERT_TRUE(revivePlace && leavePlace);
        EXPECT_GT(std::abs(revivePlace->y - leavePlace->y), 60) << "the two buttons stand apart";
        if (revive) {
            press(controls->reviveBtn);  // the free revive, after the countdown
            EXPECT_FALSE(lost->GetNode()->ActiveSelf());
            EXPECT_TRUE(board->playing);
            EXPECT_EQ(engine::Prefs::GetInt("revive"), 2021);
        } else {
            press(controls->lostContinueBtn);  // back to the map
            EXPECT_FALSE(board->playing);
            EXPECT_FALSE(lost->GetNode()->ActiveSelf());
            EXPECT_EQ(engine::Prefs::GetInt("revive"), 0) << "leaving spends no revive";
            app.RunFor(2);
            gm->SetPlayMode(EGameMode::daily_challenge);
        }
    }
}

TEST_F(EndOfLevelTest, OnlyTheFirstReviveOfTheGameIsFree) {
    setRule("limit_move");
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        gm->SetPlayMode(EGameMode::daily_challenge);
        opened.push_back(std::make_unique<LevelData>(singles(2, 1, 0)));  // the board keeps it by reference
        board->Generate(*opened.back(), picture, "", 2, 1);
        app.RunFor(2.3);
        placeAt(piece(0), {1, 0});
        placeAt(piece(0), {0, 0});
        auto* lost = board->lostPanel.node()->GetComponent<LostPanel>();
        ASSERT_TRUE(lost->GetNode()->ActiveSelf());
        EXPECT_EQ(lost->adsObj->ActiveSelf(), play == 1);
        press(controls->reviveBtn);
        // The first play revives at once and stores the mark; the second needs an advert there is none of.
        EXPECT_EQ(lost->GetNode()->ActiveSelf(), play == 1);
        EXPECT_EQ(board->finished, play == 1);
        EXPECT_EQ(engine::Prefs::GetInt("revive"), 2021);
    }
}

TEST_F(EndOfLevelTest, ASecondLossInOnePlayOpensTheDefeatAtOnce) {
    setRule("limit_move");
    LevelData level = singles(2, 1, 0);
    gm->SetPlayMode(EGameMode::daily_challenge);
    board->Generate(level, picture, "", 2, 1);
    app.RunFor(2.3);
    placeAt(piece(0), {1, 0});
    placeAt(piece(0), {0, 0});
    auto* lost = board->lostPanel.node()->GetComponent<LostPanel>();
    ASSERT_TRUE(lost->GetNode()->ActiveSelf());
    EXPECT_TRUE(lost->contentText->GetNode()->ActiveInHierarchy()) << "the offer shows with the revive";
    press(controls->reviveBtn);  // the free one
    ASSERT_FALSE(lost->GetNode()->ActiveSelf());
    placeAt(piece(0), {1, 0});  // the move given back, spent on the wrong place
    ASSERT_TRUE(lost->GetNode()->ActiveSelf());
    EXPECT_TRUE(lost->defeatObj->ActiveSelf());
    EXPECT_FALSE(lost->reviveBtn->GetNode()->ActiveSelf());
    EXPECT_FALSE(lost->countdownText->GetNode()->ActiveSelf()) << "no countdown";
    EXPECT_FALSE(lost->countdownObj->ActiveSelf()) << "no empty countdown disc";
    EXPECT_FALSE(lost->contentText->GetNode()->ActiveInHierarchy()) << "no offer on the defeat panel";
    EXPECT_TRUE(controls->lostContinueBtn->GetNode()->ActiveSelf());
}
