// A panel that opens during play never takes a drag under way: the coin offer waits until the
// finger is up and comes between moves; a time-out lets the held piece go as the finger's lift
// would (landing where it fits, back to the tray where it does not) before the lost panel opens.
#include <gtest/gtest.h>

#include "LevelScreenFixture.h"

namespace {

class PanelOverDragTest : public LevelScreenFixture {
protected:
    // Steps frames until the countdown is below `seconds`.
    void runTimeDownTo(float seconds) {
        while (board->timeRemain > seconds) app.Step();
    }
    // Holds the piece over its own place (or `elsewhere` away from the board) without letting go.
    engine::Vector2 hold(PolygonGroup* group, bool overItsPlace = true) {
        engine::Vector2 finger = lift(group);
        if (overItsPlace) return dragTo(group, finger, group->drags.front()->posID, false);
        finger = finger + engine::Vector2{40, 20};
        events->InjectPointerMove(0, finger);
        app.Step();
        return finger;
    }
    bool offerShown() const { return board->inGameOffer.node()->ActiveSelf(); }
};

TEST_F(PanelOverDragTest, TheCoinOfferWaitsForTheFingerOfAMoveLimitedDragAndComesBetweenMoves) {
    dm->setCoin(24);
    setRule("limit_move");
    open(singles(4), EGameMode::daily_challenge);  // 6 moves
    app.RunFor(26);                                 // the offer is due at 30 s
    const engine::Vector2 finger = hold(piece(0));
    app.RunFor(6);
    EXPECT_FALSE(offerShown()) << "not while the piece is held";
    EXPECT_TRUE(events->IsPointerDown(0));

    events->InjectPointerUp(0, finger);
    app.RunFor(0.3);
    EXPECT_TRUE(piece(0)->equipedRight()) << "the drag ended as the player meant it";
    EXPECT_EQ(board->movesRemain, 5);
    app.RunFor(1.2);
    EXPECT_TRUE(offerShown()) << "between moves";
}

TEST_F(PanelOverDragTest, ATimeOutLandsTheHeldPieceWhereItFitsAndItsFingerDragsNothingAfter) {
    setRule("limit_time");
    open(singles(3), EGameMode::daily_challenge);  // 15 s
    place(piece(0));
    runTimeDownTo(1.0f);
    engine::Vector2 finger = hold(piece(1));
    app.RunFor(1.2);
    ASSERT_TRUE(board->finished);
    EXPECT_TRUE(piece(1)->equipedRight()) << "released as a lift over its place: it landed";
    EXPECT_FALSE(events->IsPointerDown(0)) << "the finger no longer holds anything";
    const engine::Vector2 at = piece(1)->dragParent->Position();
    events->InjectPointerMove(0, finger + engine::Vector2{-150, -200});
    app.Step();
    events->InjectPointerUp(0, finger + engine::Vector2{-150, -200});
    app.RunFor(0.5);
    EXPECT_EQ(piece(1)->dragParent->Position(), at) << "later moves of that finger take nothing";
    EXPECT_TRUE(piece(1)->equipedRight());
    app.RunFor(1);
    EXPECT_TRUE(lostPanelShown());
}

TEST_F(PanelOverDragTest, ATimeOutSendsAHeldPieceThatFitsNowhereBackToTheTray) {
    setRule("limit_time");
    open(singles(3), EGameMode::daily_challenge);
    place(piece(0));
    runTimeDownTo(1.0f);
    hold(piece(1), false);
    app.RunFor(1.5);
    ASSERT_TRUE(board->finished);
    EXPECT_FALSE(piece(1)->equiped());
    EXPECT_FLOAT_EQ(piece(1)->dragParent->LocalScale().x, 1) << "back at tray size";
    EXPECT_EQ(piece(1)->dragParent->LocalPosition(), (engine::Vector2{0, 0})) << "back in its tray place";
}

TEST_F(PanelOverDragTest, TheLastPieceHeldOverItsPlaceAtTheTimeOutWinsTheLevel) {
    setRule("limit_time");
    open(singles(2), EGameMode::daily_challenge);  // 10 s
    place(piece(0));
    runTimeDownTo(1.0f);
    hold(piece(1));
    app.RunFor(2);
    EXPECT_TRUE(board->win);
    EXPECT_FALSE(lostPanelShown());
}

}  // namespace
