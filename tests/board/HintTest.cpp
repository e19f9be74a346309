// The hint button: it costs 25 coins, places one piece from the tray on its own slots, counts as a
// move, and does nothing while it is placing or when the player cannot pay.
#include <gtest/gtest.h>

#include "LevelScreenFixture.h"

class HintTest : public LevelScreenFixture {};

TEST_F(HintTest, WithTooFewCoinsTheHintOnlyPlaysTheErrorSound) {
    open(singles(3));
    dm->setCoin(24);
    int errorsRaised = 0;
    board->hintErrorEvt.Add([&] { ++errorsRaised; });
    press(controls->hintBtn);
    EXPECT_TRUE(playingError());
    EXPECT_EQ(errorsRaised, 1);
    EXPECT_EQ(dm->coin(), 24);
    EXPECT_FALSE(board->hintEquiping);
    app.RunFor(1);
    EXPECT_EQ(equippedSlots(), 0);
}

TEST_F(HintTest, TwentyFiveCoinsPlaceOnePieceOnItsOwnPlace) {
    setRule("limit_move");
    open(singles(3), EGameMode::daily_challenge);  // 4 moves
    dm->setCoin(25);
    press(controls->hintBtn);
    EXPECT_EQ(dm->coin(), 0);
    EXPECT_TRUE(playing("hint"));
    EXPECT_TRUE(board->hintEquiping);
    EXPECT_EQ(equippedSlots(), 1);  // its slots are taken at once, before it moves
    PolygonGroup* placed = nullptr;
    for (PolygonGroup* g : board->groupGenerator->groups)
        if (g->equiped()) placed = g;
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->equipedRight());

    dm->setCoin(100);
    board->_Hint();  // during the placement: nothing
    EXPECT_EQ(dm->coin(), 100);
    app.RunFor(0.55);
    EXPECT_FALSE(board->hintEquiping);
    EXPECT_EQ(board->movesRemain, 3);  // the hint's move
    EXPECT_EQ(placed->lastEquipPos, (PosID{-1, -1}));  // a hint is not a landing
    PolygonDrag* cell = placed->drags[0];
    EXPECT_NEAR(engine::Vector2::Distance(cell->GetNode()->Position(), cell->equipSlot->GetNode()->Position()), 0, 1e-3f);
    EXPECT_FLOAT_EQ(placed->dragParent->LocalScale().x, 2);
}

TEST_F(HintTest, AHintThatPlacesTheLastPieceWinsEvenOnTheLastMove) {
    setRule("limit_move");
    open(singles(2), EGameMode::daily_challenge);  // 2 moves
    placeAt(piece(0), {1, 0});
    placeAt(piece(0), {0, 0});
    ASSERT_EQ(board->movesRemain, 0);
    ASSERT_TRUE(lostPanelShown());
    press(controls->reviveBtn);  // 1 move back
    ASSERT_EQ(board->movesRemain, 1);
    place(piece(0));  // back where it lay: no move
    ASSERT_EQ(board->movesRemain, 1);
    dm->setCoin(25);
    board->_Hint();
    app.RunFor(0.6);
    EXPECT_TRUE(board->win);
    EXPECT_EQ(board->movesRemain, 0);
    EXPECT_FALSE(lostPanelShown());
}

TEST_F(HintTest, OnAFullButWrongBoardTheMisplacedGoBackAndOnePieceIsPlaced) {
    // Two one-cell pieces swapped: every slot is taken, none rightly.
    open(makeLevel({{{{0, 0}}, {-200, -300}}, {{{2, 0}}, {200, -300}}}));
    placeAt(piece(0), {2, 0});
    placeAt(piece(1), {0, 0});
    ASSERT_EQ(equippedSlots(), 2);
    ASSERT_FALSE(board->win);
    dm->setCoin(100);
    press(controls->hintBtn);
    EXPECT_EQ(dm->coin(), 75);
    EXPECT_TRUE(playing("hint"));
    app.RunFor(0.6);
    EXPECT_EQ(equippedSlots(), 1);
    int right = 0, inTray = 0;
    for (PolygonGroup* g : board->groupGenerator->groups) {
        right += g->equipedRight() ? 1 : 0;
        inTray += g->equiped() ? 0 : 1;
    }
    EXPECT_EQ(right, 1);
    EXPECT_EQ(inTray, 1);
    EXPECT_FALSE(board->win);
}

TEST_F(HintTest, AHintThatCouldPlaceNothingCostsNothing) {
    open(makeLevel({}));  // a damaged level without pieces: never won, nothing to place
    dm->setCoin(100);
    int errorsRaised = 0;
    board->hintErrorEvt.Add([&] { ++errorsRaised; });
    press(controls->hintBtn);
    EXPECT_EQ(dm->coin(), 100);
    EXPECT_TRUE(playingError());
    EXPECT_FALSE(playing("hint"));
    EXPECT_EQ(errorsRaised, 0);  // the player is not sent to earn coins for it
    EXPECT_FALSE(board->hintEquiping);
}

TEST_F(HintTest, DuringTheTutorialTheHintButtonIsDisabledAndSilent) {
    SoundManager* sound = SoundManager::instance();
    sound->btnClickClip = engine::AudioClip::CreateSilent("button", 0.4);
    auto clicked = [sound] {
        for (auto& source : sound->asPool)
            if (source && source->Clip() == sound->btnClickClip && source->IsPlaying()) return true;
        return false;
    };
    open(singles(3, 0, 0));
    ASSERT_TRUE(board->isTutorial);
    EXPECT_FALSE(controls->hintBtn->Interactable());
    const int coins = dm->coin();
    dropInTray(piece(0));  // the hand hides while the taught piece is held, and the hint still waits
    lift(piece(0));
    ASSERT_FALSE(board->handShown());
    press(controls->hintBtn);
    EXPECT_EQ(dm->coin(), coins);
    EXPECT_FALSE(clicked());
    EXPECT_FALSE(board->hintEquiping);
    events->InjectPointerUp(0, touchPoint(piece(0)->drags[0]));
    app.RunFor(0.5);

    open(singles(3));  // the next level has a working hint button again
    EXPECT_TRUE(controls->hintBtn->Interactable());
    dm->setCoin(25);
    press(controls->hintBtn);
    EXPECT_TRUE(clicked());
    EXPECT_EQ(dm->coin(), 0);
}
