// The player's hand on a piece, through pointer events at screen points: the lift from the tray, the
// fit test while moving, landing, flying back, the pop off the board and what each costs in moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LevelScreenFixture.h"
#include "board/TrayReach.h"
#include "engine/ui/Image.h"

class DragTest : public LevelScreenFixture {};

TEST_F(DragTest, ALiftedPieceGrowsToBoardSizeAboveTheFingerAndLandsOnItsPlace) {
    // One piece of three cells in two columns; the reference point is taken from its tray place.
    open(makeLevel({{{{0, 0}, {0, 1}, {1, 0}}, {-100, -300}}}));
    PolygonGroup* group = piece(0);
    PolygonDrag* cell = group->drags[0];
    const engine::Vector2 finger = touchPoint(cell);
    const engine::Vector2 fingerWorld = engine::Camera::Main()->ScreenToWorldPoint(finger);
    const engine::Vector2 bottom = cell->getGroupBottom();
    const engine::Vector2 bottomInPiece = group->dragParent->InverseTransformPoint(bottom);

    events->InjectPointerDown(0, finger);
    EXPECT_EQ(vibrations, std::vector<int>{5});
    EXPECT_TRUE(playing("touch"));
    EXPECT_EQ(group->GetNode()->SiblingIndex(), static_cast<int>(group->GetNode()->Parent()->ChildCount()) - 1);
    app.RunFor(0.05);
    EXPECT_GT(group->dragParent->LocalScale().x, 1.0f);  // on its way up
    app.RunFor(0.1);
    EXPECT_FLOAT_EQ(group->dragParent->LocalScale().x, 2);
    // The same point of the piece, now twice as large, stands 0.9 world units above the finger.
    const engine::Vector2 lifted = group->dragParent->TransformPoint(bottomInPiece);
    EXPECT_NEAR(lifted.x, fingerWorld.x, 1e-3f);
    EXPECT_NEAR(lifted.y - fingerWorld.y, 0.9f, 1e-3f);

    const engine::Vector2 over = dragTo(group, finger, cell->posID, false);
    EXPECT_EQ(board->viewSlots.size(), 3u);  // every cell over a free slot: highlighted
    events->InjectPointerUp(0, over);
    ASSERT_EQ(equippedSlots(), 3);
    for (PolygonDrag* d : group->drags) EXPECT_EQ(d->equipSlot->GetEquipDrag(), d);
    EXPECT_TRUE(group->equipedRight());
    EXPECT_TRUE(board->win);       // the win test ran on release
    EXPECT_TRUE(board->finished);
    app.RunFor(0.12);
    for (PolygonDrag* d : group->drags)  // the landing has put every cell on its slot
        EXPECT_NEAR(engine::Vector2::Distance(d->GetNode()->Position(), d->equipSlot->GetNode()->Position()), 0, 1e-3f);
    EXPECT_EQ(vibrations, (std::vector<int>{5, 10}));
    EXPECT_TRUE(playing("land"));
}

TEST_F(DragTest, APieceThatDoesNotFitFliesBackToTheTray) {
    open(makeLevel({{{{0, 0}, {0, 1}}, {-200, -300}}, {{{1, 0}}, {200, -300}}}));
    place(piece(1));
    ASSERT_TRUE(piece(1)->equiped());
    struct Case {
        const char* name;
        PosID target;  // where its first cell is dropped
    };
    // Over an occupied slot; half off the board (its second cell has no slot).
    for (const Case& c : {Case{"onto the other piece", {1, 0}}, Case{"half off the board", {0, 1}}}) {
        SCOPED_TRACE(c.name);
        PolygonGroup* group = piece(0);
        engine::Vector2 finger = dragTo(group, lift(group), c.target, false);
        EXPECT_TRUE(board->viewSlots.empty());
        events->InjectPointerUp(0, finger);
        EXPECT_FALSE(group->equiped());
        EXPECT_EQ(equippedSlots(), 1);
        app.RunFor(0.21);
        EXPECT_EQ(group->dragParent->LocalScale(), (engine::Vector2{1, 1}));
        EXPECT_EQ(group->dragParent->LocalPosition(), (engine::Vector2{0, 0}));
        EXPECT_TRUE(playing("back"));
    }
}

TEST_F(DragTest, APieceCaughtOnItsWayBackFromARestartStaysInTheHand) {
    open(makeLevel({{{{0, 0}, {0, 1}}, {-200, -300}}, {{{1, 0}}, {200, -300}}}));
    PolygonGroup* group = piece(0);
    place(group);
    ASSERT_TRUE(group->equiped());
    board->_Restart();
    app.RunFor(0.05);  // flying back to the tray
    const engine::Vector2 finger = touchPoint(group->drags.front());
    events->InjectPointerDown(0, finger);
    app.RunFor(0.5);  // longer than the flight back would have lasted
    EXPECT_FLOAT_EQ(group->dragParent->LocalScale().x, 2) << "lifted, not shrunk back by the restart";
    const engine::Vector2 held = group->dragParent->Position();
    events->InjectPointerMove(0, finger + engine::Vector2{0, -40});
    app.Step();
    const engine::Vector2 moved = group->dragParent->Position() - held;
    const engine::Vector2 fingerMoved = engine::Camera::Main()->ScreenToWorldPoint(finger + engine::Vector2{0, -40}) -
                                        engine::Camera::Main()->ScreenToWorldPoint(finger);
    EXPECT_NEAR(moved.x, fingerMoved.x, 1e-3f);
    EXPECT_NEAR(moved.y, fingerMoved.y, 1e-3f);
    app.RunFor(0.5);
    EXPECT_NEAR((group->dragParent->Position() - held - moved).x, 0, 1e-3f) << "nothing pulls it away from the finger";
    EXPECT_NEAR((group->dragParent->Position() - held - moved).y, 0, 1e-3f);
    events->InjectPointerUp(0, finger + engine::Vector2{0, -40});
}

TEST_F(DragTest, TheFitSoundPlaysWhenThePieceComesToFitSomewhereNew) {
    open(singles(3));
    PolygonGroup* group = piece(0);
    engine::Vector2 finger = dragTo(group, lift(group), {0, 0}, false);
    ASSERT_TRUE(playing("fit"));
    app.RunFor(0.5);  // the sound is over
    events->InjectPointerMove(0, finger + engine::Vector2{1, 1});  // still over the same slot
    EXPECT_EQ(board->viewSlots.size(), 1u);
    EXPECT_FALSE(playing("fit"));
    finger = dragTo(group, finger + engine::Vector2{1, 1}, {2, 0}, false);  // a new place
    EXPECT_TRUE(playing("fit"));
    EXPECT_EQ(board->viewSlots.front(), board->FindSlot({2, 0}));
}

TEST_F(DragTest, LandingWhereThePieceWasLiftedFromCostsNoMove) {
    setRule("limit_move");
    open(singles(4), EGameMode::daily_challenge);
    ASSERT_EQ(counterText(), "Moves: 6");
    PolygonGroup* group = piece(0);
    place(group);
    EXPECT_EQ(board->movesRemain, 5);

    // Touch and let go without moving: it pops, fits again where it was, lands; no move is counted.
    engine::Vector2 finger = touchPoint(group->drags[0]);
    events->InjectPointerDown(0, finger);
    EXPECT_FALSE(group->equiped());  // its slots are empty from the touch on
    app.RunFor(0.07);
    EXPECT_GT(group->dragParent->LocalScale().x, 2.0f);  // the pop
    events->InjectPointerUp(0, finger);
    EXPECT_TRUE(group->equipedRight());
    EXPECT_EQ(board->movesRemain, 5);
    app.RunFor(0.3);
    EXPECT_FLOAT_EQ(group->dragParent->LocalScale().x, 2);

    // Taken off and put back on its place by a drag: still no move. One cell further: one move.
    dragTo(group, lift(group), {0, 0});
    EXPECT_EQ(board->movesRemain, 5);
    dragTo(group, lift(group), {1, 0});
    EXPECT_EQ(board->movesRemain, 4);
    EXPECT_EQ(counterText(), "Moves: 4");
}

TEST_F(DragTest, TheTutorialLetsOnlyTheTaughtPieceMove) {
    open(singles(3, 0, 0));
    ASSERT_TRUE(board->isTutorial);
    EXPECT_EQ(board->currentTutorialGroup.get(), piece(0));
    EXPECT_TRUE(board->handShown());
    EXPECT_TRUE(piece(0)->drags[0]->tutorialObj->ActiveSelf());

    // Another piece does not react at all.
    engine::Vector2 finger = lift(piece(1));
    EXPECT_FLOAT_EQ(piece(1)->dragParent->LocalScale().x, 1);
    events->InjectPointerUp(0, finger);
    // Hint and restart wait while the hand is shown.
    const int coins = dm->coin();
    board->_Hint();
    EXPECT_EQ(dm->coin(), coins);

    // The taught piece: touching hides the hand; a drop elsewhere sends it back and shows it again.
    dropInTray(piece(0));
    EXPECT_TRUE(board->handShown());
    finger = lift(piece(0));
    EXPECT_FALSE(board->handShown());
    dragTo(piece(0), finger, {0, 0});
    EXPECT_TRUE(piece(0)->equipedRight());
    app.RunFor(0.1);
    EXPECT_EQ(board->currentTutorialGroup.get(), piece(1));  // the next piece is taught
    EXPECT_TRUE(board->handShown());
    place(piece(1));
    place(piece(2));
    EXPECT_TRUE(board->win);
    app.RunFor(0.1);
    EXPECT_EQ(board->currentTutorialGroup.get(), nullptr);
}

TEST_F(DragTest, NothingMovesOnceThePlayIsOver) {
    open(singles(1));
    place(piece(0));
    ASSERT_TRUE(board->finished);
    engine::Vector2 before = piece(0)->dragParent->Position();
    engine::Vector2 finger = lift(piece(0));
    events->InjectPointerMove(0, finger + engine::Vector2{40, 40});
    events->InjectPointerUp(0, finger + engine::Vector2{40, 40});
    EXPECT_TRUE(piece(0)->equipedRight());
    EXPECT_EQ(piece(0)->dragParent->Position(), before);
}

// ------------------------------------------------------------------------ the grip of tray pieces

namespace {

// The hexagon a cell shows, in world units: centre and half width (corner to corner / 2).
struct Hexagon {
    engine::Vector2 centre;
    float halfWidth;
};
Hexagon hexagonOf(PolygonDrag* cell) {
    engine::Node* mask = cell->maskImage.get();
    return {mask->TransformPoint({0, 0}), mask->RectSize().x * 0.5f * mask->LossyScale().x};
}

}  // namespace

TEST_F(DragTest, ATrayPieceIsTakenByATouchWithinReachOfItsCells) {
    // One canvas unit is 0.01 world units.
    struct Case {
        const char* name;
        float beyondEdge;  // canvas units right of the cell's right corner
        bool takes;
    };
    for (const Case& c : {Case{"60 units out", 60, true}, Case{"70 units out", 70, false}}) {
        SCOPED_TRACE(c.name);
        open(makeLevel({{{{0, 0}}, {-200, -300}}, {{{2, 0}}, {300, -300}}}));
        PolygonGroup* group = piece(0);
        Hexagon hex = hexagonOf(group->drags[0]);
        engine::Vector2 finger = screenOf(hex.centre + engine::Vector2{hex.halfWidth + c.beyondEdge * 0.01f, 0});
        events->InjectPointerDown(0, finger);
        app.RunFor(0.15);
        EXPECT_EQ(group->dragParent->LocalScale().x > 1.5f, c.takes);
        EXPECT_FLOAT_EQ(piece(1)->dragParent->LocalScale().x, 1);
        if (c.takes) {
            dragTo(group, finger, group->drags[0]->posID);  // the rest of the gesture moves it too
            EXPECT_TRUE(group->equipedRight());
        } else {
            events->InjectPointerUp(0, finger);
        }
    }
}

TEST_F(DragTest, WhereTwoReachesMeetTheNearerPieceAndThenTheTopOneWins) {
    // Two one-cell pieces 100 canvas units apart; touches a quarter of the way across the gap.
    open(makeLevel({{{{0, 0}}, {-200, -300}}, {{{2, 0}}, {-125, -300}}}));
    auto* reach = root->GetComponentInChildren<TrayReach>();
    ASSERT_NE(reach, nullptr);
    Hexagon left = hexagonOf(piece(0)->drags[0]), right = hexagonOf(piece(1)->drags[0]);
    const float from = left.centre.x + left.halfWidth, to = right.centre.x - right.halfWidth;
    ASSERT_LT(to - from, 1.3f);  // both reaches cover the gap
    EXPECT_EQ(reach->PieceAt({from + (to - from) * 0.25f, left.centre.y}), piece(0));
    EXPECT_EQ(reach->PieceAt({from + (to - from) * 0.75f, left.centre.y}), piece(1));

    // The same place for both pieces: the distances are equal, the one drawn on top takes it.
    open(makeLevel({{{{0, 0}}, {-200, -300}}, {{{2, 0}}, {-275, -300}}}));
    Hexagon a = hexagonOf(piece(0)->drags[0]), b = hexagonOf(piece(1)->drags[0]);
    ASSERT_EQ(a.centre, b.centre);
    const engine::Vector2 beside = a.centre + engine::Vector2{a.halfWidth + 0.3f, 0};
    piece(1)->GetNode()->SetAsLastSibling();
    EXPECT_EQ(reach->PieceAt(beside), piece(1));
    piece(0)->GetNode()->SetAsLastSibling();
    EXPECT_EQ(reach->PieceAt(beside), piece(0));
}

TEST_F(DragTest, InTheTutorialTheReachOnlyTakesTheTaughtPiece) {
    open(singles(3, 0, 0));  // the tutorial teaches piece 0 from 2 s on
    ASSERT_EQ(board->currentTutorialGroup.get(), piece(0));
    auto* reach = root->GetComponentInChildren<TrayReach>();
    Hexagon other = hexagonOf(piece(1)->drags[0]);
    const engine::Vector2 belowOther = other.centre + engine::Vector2{0, -(other.halfWidth + 0.3f)};
    EXPECT_EQ(reach->PieceAt(belowOther), nullptr) << "piece 1 does not take touches yet";
    Hexagon taught = hexagonOf(piece(0)->drags[0]);
    EXPECT_EQ(reach->PieceAt(taught.centre + engine::Vector2{-(taught.halfWidth + 0.3f), 0}), piece(0));
}

TEST_F(DragTest, APieceOnTheBoardKeepsItsExactHitArea) {
    open(makeLevel({{{{0, 0}}, {-200, -300}}, {{{4, 0}}, {300, -300}}}));
    place(piece(0));
    ASSERT_TRUE(piece(0)->equiped());
    Hexagon hex = hexagonOf(piece(0)->drags[0]);
    engine::Vector2 finger = screenOf(hex.centre + engine::Vector2{hex.halfWidth + 0.3f, 0});
    events->InjectPointerDown(0, finger);
    app.RunFor(0.15);
    EXPECT_TRUE(piece(0)->equiped());
    EXPECT_FLOAT_EQ(piece(1)->dragParent->LocalScale().x, 1);
    events->InjectPointerUp(0, finger);
}

// ---------------------------------------------------------------- a full board that is not the picture

TEST_F(DragTest, AFullWrongBoardShakesAndFlashesTheMisplacedPiecesOnly) {
    open(singles(3));
    placeAt(piece(0), {1, 0});
    placeAt(piece(1), {0, 0});
    for (PolygonGroup* g : board->groupGenerator->groups) EXPECT_FALSE(g->Signalling()) << "not full yet";
    placeAt(piece(2), {2, 0});  // the last free slot, rightly
    ASSERT_EQ(equippedSlots(), 3);
    ASSERT_FALSE(board->win);
    EXPECT_TRUE(piece(0)->Signalling());
    EXPECT_TRUE(piece(1)->Signalling());
    EXPECT_FALSE(piece(2)->Signalling());
    engine::Image* edge = piece(0)->drags[0]->top->GetComponent<engine::Image>();
    const engine::Color rest = piece(2)->drags[0]->top->GetComponent<engine::Image>()->GetColor();
    const engine::Vector2 slotAt = piece(0)->drags[0]->equipSlot->GetNode()->Position();
    float furthest = 0;
    bool flashed = false;
    for (int i = 0; i < 30; ++i) {
        app.Step();
        furthest = std::max(furthest, std::fabs(piece(0)->drags[0]->GetNode()->Position().x - slotAt.x));
        flashed = flashed || edge->GetColor() != rest;
    }
    EXPECT_GT(furthest, 0.05f);  // it moved visibly
    EXPECT_TRUE(flashed);
    EXPECT_FALSE(piece(0)->Signalling());
    EXPECT_EQ(edge->GetColor(), rest);
    EXPECT_NEAR(engine::Vector2::Distance(piece(0)->drags[0]->GetNode()->Position(), slotAt), 0, 1e-4f);
    EXPECT_TRUE(piece(0)->equiped());  // nothing else changed
    EXPECT_EQ(equippedSlots(), 3);

    // Put right, the board wins and nothing shakes.
    open(singles(2));
    place(piece(0));
    place(piece(1));
    ASSERT_TRUE(board->win);
    app.RunFor(0.15);
    EXPECT_FALSE(piece(0)->Signalling() || piece(1)->Signalling());
}
