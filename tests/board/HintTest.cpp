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
