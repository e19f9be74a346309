// The level's opening (the title pops up and rises, the controls fade in): the player's first touch
// cuts it short, and a touch on a piece takes it at once, in the tutorial too.
#include <gtest/gtest.h>

#include "LevelScreenFixture.h"
#include "board/PeekButton.h"

class OpeningTest : public LevelScreenFixture {
protected:
    void SetUp() override {
        LevelScreenFixture::SetUp();
        app.RunFor(1.2);  // the start-up reveal's cover is gone
    }
    // Opens `level` and lets a little of its opening run.
    void openAndWait(const LevelData& level, double seconds = 0.4) {
        open(level, EGameMode::campaign, false);
        app.RunFor(seconds);
        ASSERT_TRUE(board->Opening());
        ASSERT_FALSE(board->AcceptsTouches());
    }
    bool openingOver() const {
        return !board->Opening() && board->AcceptsTouches() && board->canvasGroup->Alpha() == 1 &&
               board->contentText->GetNode()->LocalPosition() == board->contentTextOriginPos &&
               board->contentText->GetNode()->LocalScale().x == 1;
    }
};

TEST_F(OpeningTest, WithoutATouchTheOpeningRunsItsCourse) {
    openAndWait(singles(2), 2.0);
    app.RunFor(0.3);
    EXPECT_TRUE(openingOver());
}

TEST_F(OpeningTest, ATouchOnAPieceEndsTheOpeningAndTakesThePiece) {
    openAndWait(singles(2));
    engine::Vector2 finger = lift(piece(1));
    EXPECT_TRUE(openingOver());
    EXPECT_FLOAT_EQ(piece(1)->dragParent->LocalScale().x, 2) << "the same touch lifted the piece";
    dragTo(piece(1), finger, {1, 0});
    EXPECT_TRUE(piece(1)->equipedRight());
}

TEST_F(OpeningTest, ATouchBesideThePiecesEndsTheOpeningToo) {
    openAndWait(singles(2));
    events->InjectTap(0, screenOf(board->boardContainer->Position()));  // the middle of the board, no piece there
    app.Step();
    EXPECT_TRUE(openingOver());
    EXPECT_EQ(equippedSlots(), 0);
    // The controls answer (once their row has faded in, 0.5 s after the level opened): the eye
    // shows the picture.
    app.RunFor(0.2);
    events->InjectPointerDown(0, *engine::Raycaster::RectPointToScreen(controls->peekBtn->GetNode()));
    app.RunFor(0.3);
    EXPECT_TRUE(controls->peekBtn->GetNode()->GetComponent<PeekButton>()->Showing());
}

TEST_F(OpeningTest, InTheTutorialATouchOnTheFirstPieceTeachesAndTakesItAtOnce) {
    openAndWait(singles(3, 0, 0));
    ASSERT_TRUE(board->isTutorial);
    ASSERT_EQ(board->currentTutorialGroup.get(), nullptr) << "the tutorial waits for the opening";
    engine::Vector2 finger = lift(piece(0));
    EXPECT_TRUE(openingOver());
    EXPECT_EQ(board->currentTutorialGroup.get(), piece(0));
    EXPECT_FLOAT_EQ(piece(0)->dragParent->LocalScale().x, 2);
    EXPECT_FALSE(board->handShown()) << "the piece is in the hand: the guide gives way";
    dragTo(piece(0), finger, {0, 0});
    EXPECT_TRUE(piece(0)->equipedRight());
    app.RunFor(0.1);
    EXPECT_EQ(board->currentTutorialGroup.get(), piece(1)) << "the tutorial goes on from there";
    EXPECT_TRUE(board->handShown());
    app.RunFor(2.5);  // the opening's wait has passed: the tutorial did not start over
    EXPECT_EQ(board->currentTutorialGroup.get(), piece(1));
    EXPECT_TRUE(piece(0)->equipedRight());
}

TEST_F(OpeningTest, InTheTutorialATouchOnAnotherPieceOnlyStartsTheGuide) {
    openAndWait(singles(3, 0, 0));
    lift(piece(2));
    EXPECT_TRUE(openingOver());
    EXPECT_FLOAT_EQ(piece(2)->dragParent->LocalScale().x, 1) << "only the taught piece moves";
    EXPECT_EQ(board->currentTutorialGroup.get(), piece(0));
    EXPECT_TRUE(board->handShown());
}
