// Level play: the limits of the daily challenge, the countdown and its revive, the coin offer timer,
// the parts of play the first collection leaves out, and what a win records.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LevelScreenFixture.h"

class LevelPlayTest : public LevelScreenFixture {};

TEST_F(LevelPlayTest, AMoveLimitIsOneAndAHalfMovesAPieceRoundedDownToEven) {
    setRule("limit_move");
    for (auto [pieces, moves] : {std::pair{9, 12}, {7, 10}, {4, 6}}) {
        SCOPED_TRACE(pieces);
        open(singles(pieces), EGameMode::daily_challenge);
        EXPECT_EQ(board->rule, ERule::limit_move);
        EXPECT_EQ(board->movesRemain, moves);
        EXPECT_EQ(counterText(), "Moves: " + std::to_string(moves));
        EXPECT_TRUE(counterShown());
        EXPECT_EQ(board->contentText->GetText(), "Daily Challenge");
    }
}

TEST_F(LevelPlayTest, TheRuleOfTheDayIsDrawnOnceAndKept) {
    gm->ruleSet();  // a new day: nothing chosen yet
    open(singles(2), EGameMode::daily_challenge);
    const std::string chosen = gm->ruleSet();
    ASSERT_TRUE(chosen == "limit_move" || chosen == "limit_time") << chosen;
    for (int i = 0; i < 5; ++i) {
        open(singles(2), EGameMode::daily_challenge);
        EXPECT_EQ(std::string(RuleName(board->rule)), chosen);
    }
    open(singles(2), EGameMode::campaign);
    EXPECT_EQ(board->rule, ERule::normal);
    EXPECT_FALSE(counterShown());
}

TEST_F(LevelPlayTest, TheLastPieceOnTheLastMoveWins) {
    setRule("limit_move");
    open(singles(4), EGameMode::daily_challenge);  // 6 moves for 4 pieces
    placeAt(piece(0), {1, 0});                     // misplaced: 5 left
    placeAt(piece(0), {0, 0});                     // 4
    place(piece(1));                               // 3
    placeAt(piece(2), {3, 0});                     // 2
    placeAt(piece(2), {2, 0});                     // 1
    ASSERT_EQ(board->movesRemain, 1);
    ASSERT_FALSE(lostPanelShown());
    place(piece(3));
    EXPECT_EQ(board->movesRemain, 0);
    EXPECT_TRUE(board->win);
    EXPECT_FALSE(lostPanelShown());
}

TEST_F(LevelPlayTest, RunningOutOfMovesOffersHalfTheLimitOnce) {
    setRule("limit_move");
    open(singles(4), EGameMode::daily_challenge);
    for (int i = 0; i < 6; ++i) placeAt(piece(0), {i % 2 == 0 ? 1 : 0, 0});
    ASSERT_TRUE(lostPanelShown());
    EXPECT_TRUE(board->finished);
    EXPECT_EQ(lostOffer(), "+3 moves");
    press(controls->reviveBtn);  // the very first revive of the game is free
    EXPECT_FALSE(lostPanelShown());
    EXPECT_FALSE(board->finished);
    EXPECT_EQ(board->movesRemain, 3);
    EXPECT_EQ(counterText(), "Moves: 3");
    for (int i = 0; i < 3; ++i) placeAt(piece(0), {i % 2 == 0 ? 1 : 0, 0});
    ASSERT_TRUE(lostPanelShown());
    EXPECT_EQ(board->reviceChance, -1);
    EXPECT_FALSE(controls->reviveBtn->GetNode()->ActiveSelf());  // the defeat panel: no second revive
}

TEST_F(LevelPlayTest, ATimedPlayCountsDownFromItsFirstMoveAndRevivesWithHalfItsTime) {
    setRule("limit_time");
    open(singles(8), EGameMode::daily_challenge);
    EXPECT_EQ(counterText(), "Remaining 40s");
    app.RunFor(10);
    EXPECT_FLOAT_EQ(board->timeRemain, 40);  // no countdown before the first move
    place(piece(0));
    app.RunFor(1);
    EXPECT_EQ(counterText(), "Remaining 38s");
    app.RunFor(34.8);  // 36.1 s since the first move: the tick of the 3
    EXPECT_EQ(counterText(), "Remaining 3s");
    EXPECT_TRUE(playing("tick"));
    app.RunFor(3.1);
    EXPECT_EQ(counterText(), "Remaining 0s");
    EXPECT_TRUE(playing("timeout"));
    EXPECT_FALSE(lostPanelShown());
    app.RunFor(1);
    ASSERT_TRUE(lostPanelShown());
    EXPECT_EQ(lostOffer(), "+19 s");
    press(controls->reviveBtn);
    EXPECT_FLOAT_EQ(board->timeRemain, 20);
    EXPECT_EQ(counterText(), "Remaining 20s");
    EXPECT_FALSE(board->finished);
    app.RunFor(2);
    EXPECT_EQ(counterText(), "Remaining 18s");
}

TEST_F(LevelPlayTest, LeavingATimedPlayStopsItsCountdown) {
    setRule("limit_time");
    open(singles(2), EGameMode::daily_challenge);
    place(piece(0));
    press(controls->backBtn);
    EXPECT_FALSE(board->playing);
    const float left = board->timeRemain;
    app.RunFor(15);
    EXPECT_FLOAT_EQ(board->timeRemain, left);
    EXPECT_FALSE(playing("tick"));
    EXPECT_FALSE(playing("timeout"));
    EXPECT_FALSE(board->panel->ActiveSelf());
}

TEST_F(LevelPlayTest, TheCoinOfferComesAfter30SecondsThenEachTime5SecondsLater) {
    dm->setCoin(24);
    open(singles(3, 1));
    auto* offer = board->inGameOffer.node();
    app.RunFor(26);  // 28.3 s since the level opened
    EXPECT_FALSE(offer->ActiveSelf());
    app.RunFor(2.5);
    ASSERT_TRUE(offer->ActiveSelf());
    events->InjectTap(0, *engine::Raycaster::RectPointToScreen(offer->Find("Dialog")->Find("Close")));
    EXPECT_FALSE(offer->ActiveSelf());
    app.RunFor(32.5);  // the timer starts over at its next tick and now waits for 35 of them
    EXPECT_FALSE(offer->ActiveSelf());
    app.RunFor(3);  // (each tick of the timer comes a second after the frame of the previous one)
    EXPECT_TRUE(offer->ActiveSelf());
}

TEST_F(LevelPlayTest, EnoughCoinsMeanNoCoinOffer) {
    dm->setCoin(25);
    open(singles(3, 1));
    app.RunFor(70);
    EXPECT_FALSE(board->inGameOffer.node()->ActiveSelf());
}

TEST_F(LevelPlayTest, TheFirstCollectionHasNoCoinOfferNoHintPointerAndNoCountdown) {
    dm->setCoin(24);
    open(singles(3, 0, 4));
    app.RunFor(40);
    EXPECT_FALSE(board->inGameOffer.node()->ActiveSelf());
    dm->setCoin(30);
    app.RunFor(30);
    EXPECT_FALSE(board->hintHand->ActiveSelf());
    // Outside the first collection the pointer shows after 24 s without progress, for 7 s.
    open(singles(3, 2, 4));
    board->autoHint = 0;
    board->viewHint = 0;
    app.RunFor(23.5);
    EXPECT_FALSE(board->hintHand->ActiveSelf());
    app.RunFor(1);
    EXPECT_TRUE(board->hintHand->ActiveSelf());
    app.RunFor(6);
    EXPECT_TRUE(board->hintHand->ActiveSelf());
    app.RunFor(1);
    EXPECT_FALSE(board->hintHand->ActiveSelf());
    dm->setCoin(10);  // with too few coins it stays hidden
    app.RunFor(26);
    EXPECT_FALSE(board->hintHand->ActiveSelf());
}

TEST_F(LevelPlayTest, AWinIsRecordedOnceThenThePictureAndTheFinishRowFollow) {
    open(singles(2, 5, 8));
    place(piece(0));
    const int plays = dm->playCount;
    place(piece(1));
    EXPECT_TRUE(board->win);
    EXPECT_EQ(dm->playCount, plays + 1);
    EXPECT_FALSE(board->getReward);  // no such collection in the catalogue: nothing advanced
    std::ifstream analytics(folder / "data" / "analytics.jsonl");
    std::stringstream lines;
    lines << analytics.rdbuf();
    EXPECT_NE(lines.str().find("\"event\":\"Map_5_Level_8\""), std::string::npos) << lines.str();
    EXPECT_FALSE(gm->justFinishedDailyPuzzleLevel());

    // 0.5 s, then a 1 s cross-fade in which the picture appears as the board goes.
    app.RunFor(0.5 + 0.5);
    const float a = board->slotGroup->Alpha();
    EXPECT_GT(a, 0.05f);
    EXPECT_LT(a, 0.95f);
    EXPECT_NEAR(board->picture->GetColor().a + a, 1, 1e-4f);
    EXPECT_NEAR(board->backBtnGroup->Alpha(), a, 1e-4f);
    app.RunFor(1.95);
    EXPECT_FALSE(board->backBtn->GetNode()->ActiveSelf());
    EXPECT_NEAR(board->lightEffect->LocalPosition().x, 1700, 1e-3f);
    auto* finish = board->finishBtns.node()->GetComponent<engine::CanvasGroup>();
    EXPECT_TRUE(finish->BlocksRaycasts());  // a win without reward ends on the finish row
    EXPECT_FALSE(board->coinCollect.node()->ActiveSelf());
}

TEST_F(LevelPlayTest, ADailyWinMarksTheDayAndAlwaysRewards) {
    open(singles(1, 6, 2), EGameMode::daily_puzzle);
    EXPECT_EQ(board->contentText->GetText(), "Test");
    EXPECT_FALSE(board->homeBtn->ActiveSelf());
    const int stars = dm->star();
    place(piece(0));
    EXPECT_TRUE(board->getReward);
    EXPECT_TRUE(gm->justFinishedDailyPuzzleLevel());
    // The star is the player's in the frame of the win; the counter shows it when the star lands.
    EXPECT_EQ(dm->star(), stars + 1);
    EXPECT_EQ(dm->Shown(ECurrency::star), stars);
    app.RunFor(5);
    EXPECT_TRUE(board->coinCollect.node()->ActiveSelf());
    EXPECT_EQ(dm->star(), stars + 1);
    EXPECT_EQ(dm->Shown(ECurrency::star), stars + 1);
}
