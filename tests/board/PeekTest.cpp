// The eye button: the finished picture shows at full colour over the board, the pieces dimmed under
// it, while it is held and for 2 s after a tap, at no cost, and never during the opening or once the level is over. And the tray's
// outlines, which fade while their piece is away.
#include <gtest/gtest.h>

#include "LevelScreenFixture.h"
#include "board/PeekButton.h"

class PeekTest : public LevelScreenFixture {
protected:
    PeekButton* peek() const { return controls->peekBtn->GetNode()->GetComponent<PeekButton>(); }
    engine::Vector2 eye() const { return *engine::Raycaster::RectPointToScreen(controls->peekBtn->GetNode()); }
    bool pictureShown() const {
        engine::RawImage* overlay = peek()->overlay.get();
        return overlay->GetNode()->ActiveInHierarchy() && overlay->GetColor().a > 0.3f;
    }
};

TEST_F(PeekTest, HoldingShowsThePictureAndATapKeepsItTwoSeconds) {
    open(singles(3));
    const int coins = dm->coin();
    events->InjectPointerDown(0, eye());
    app.RunFor(0.3);
    EXPECT_TRUE(pictureShown());
    engine::RawImage* overlay = peek()->overlay.get();
    EXPECT_EQ(overlay->GetTexture(), picture);
    EXPECT_EQ(overlay->GetNode()->RectSize(), board->picture->GetNode()->RectSize());
    EXPECT_EQ(overlay->GetNode()->Position(), board->boardContainer->Position());
    // At full colour, over every piece, and the pieces dimmed.
    const engine::Color shown = overlay->GetColor();
    EXPECT_EQ(shown.r, 1);
    EXPECT_EQ(shown.g, 1);
    EXPECT_EQ(shown.b, 1);
    EXPECT_FLOAT_EQ(shown.a, 1);
    engine::Node* tray = board->groupGenerator->GetNode();
    EXPECT_EQ(overlay->GetNode()->Parent(), tray->Parent());
    EXPECT_GT(overlay->GetNode()->SiblingIndex(), tray->SiblingIndex());
    ASSERT_NE(peek()->pieces.get(), nullptr);
    EXPECT_EQ(peek()->pieces->GetNode(), tray);
    EXPECT_LT(peek()->pieces->Alpha(), 0.5f);
    app.RunFor(1.5);  // held: it stays
    EXPECT_TRUE(pictureShown());
    events->InjectPointerUp(0, eye());
    app.RunFor(0.3);
    EXPECT_FALSE(pictureShown()) << "a long hold ends with the release";
    EXPECT_FLOAT_EQ(peek()->pieces->Alpha(), 1) << "and the pieces are bright again";

    events->InjectTap(0, eye());
    app.RunFor(1.8);
    EXPECT_TRUE(pictureShown()) << "a tap shows it for 2 s";
    app.RunFor(0.5);
    EXPECT_FALSE(pictureShown());
    EXPECT_EQ(dm->coin(), coins);
    EXPECT_EQ(equippedSlots(), 0);
}

TEST_F(PeekTest, NothingDuringTheOpeningAndTheWin) {
    open(singles(1), EGameMode::campaign, false);
    app.RunFor(1);  // the controls are still fading in
    events->InjectTap(0, eye());
    app.RunFor(0.2);
    EXPECT_FALSE(pictureShown());
    app.RunFor(1.5);

    events->InjectTap(0, eye());
    app.RunFor(0.2);
    ASSERT_TRUE(pictureShown());
    place(piece(0));  // the win: the peek gives way to the finished picture at once
    ASSERT_TRUE(board->win);
    EXPECT_FALSE(pictureShown());
    EXPECT_FLOAT_EQ(peek()->pieces->Alpha(), 1);
    events->InjectTap(0, eye());
    app.RunFor(0.2);
    EXPECT_FALSE(pictureShown());
}

TEST_F(PeekTest, ATrayOutlineFadesWhileItsPieceIsAway) {
    open(singles(2));
    PolygonGroup* group = piece(0);
    auto outline = [&] { return group->slotParent->Alpha(); };
    ASSERT_FLOAT_EQ(outline(), 1);
    engine::Vector2 finger = lift(group);
    app.RunFor(0.2);
    EXPECT_NEAR(outline(), PolygonGroup::kHeldOutline, 1e-4f) << "held: a faint mark of its place";
    dragTo(group, finger, group->drags[0]->posID);
    app.RunFor(0.2);
    EXPECT_FLOAT_EQ(outline(), 0) << "on the board: gone";
    board->_Restart();
    app.RunFor(0.5);
    EXPECT_FLOAT_EQ(outline(), 1) << "back in the tray";
    dropInTray(group);
    app.RunFor(0.2);
    EXPECT_FLOAT_EQ(outline(), 1);
}
