// The board's frame over a player's picture: the board's proportions, always within the picture,
// moved by drags and made smaller by zooming about the pointer.
#include <gtest/gtest.h>

#include "screens/BoardFrame.h"

namespace {

void expectWithin(const BoardFrame& f, const char* why) {
    const BoardFrame::Rect r = f.rect();
    EXPECT_GE(r.x, -0.01f) << why;
    EXPECT_GE(r.y, -0.01f) << why;
    EXPECT_LE(r.x + r.width, f.pictureWidth() + 0.01f) << why;
    EXPECT_LE(r.y + r.height, f.pictureHeight() + 0.01f) << why;
    EXPECT_NEAR(r.width / r.height, f.aspect(), 0.01f) << why;
}

}  // namespace

TEST(BoardFrameTest, LargestFrameOfTheBoardsProportionsCentred) {
    struct Case {
        int w, h;
        float aspect;
        BoardFrame::Rect expected;
    } cases[] = {
        {4000, 3000, 4.0f / 3, {0, 0, 4000, 3000}},   // the same proportions: the whole picture
        {4000, 3000, 1, {500, 0, 3000, 3000}},         // a square board on a landscape photo
        {3000, 4000, 1, {0, 500, 3000, 3000}},         // ... on a portrait one
        {1000, 1000, 0.5f, {250, 0, 500, 1000}},       // a tall board on a square picture
    };
    for (const Case& c : cases) {
        const BoardFrame::Rect r = BoardFrame(c.w, c.h, c.aspect).rect();
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

TEST(BoardFrameTest, DragsStopAtTheEdgesAndComeBackAtOnce) {
    BoardFrame f(4000, 3000, 1);
    f.Drag({-10000, 0});
    EXPECT_FLOAT_EQ(f.rect().x, 0);
    f.Drag({100, 0});  // back from the edge the frame moves at once, however far it was pushed
    EXPECT_FLOAT_EQ(f.rect().x, 100);
    f.Drag({0, 500});  // no room upwards or downwards at zoom 1
    EXPECT_FLOAT_EQ(f.rect().y, 0);
    f.Drag({10000, 10000});
    EXPECT_FLOAT_EQ(f.rect().x, 1000);
    expectWithin(f, "pushed to the far corner");
}

TEST(BoardFrameTest, ZoomKeepsThePointUnderThePointerAndStaysWithinLimits) {
    BoardFrame f(2000, 2000, 1);
    f.ZoomBy(2, {0.75f, 0.75f});
    BoardFrame::Rect r = f.rect();
    EXPECT_FLOAT_EQ(r.width, 1000);
    // The anchor, three quarters across the frame before, is still three quarters across it.
    EXPECT_NEAR((1500 - r.x) / r.width, 0.75f, 1e-4f);
    EXPECT_NEAR((1500 - r.y) / r.height, 0.75f, 1e-4f);
    f.ZoomBy(100, {0.5f, 0.5f});
    EXPECT_FLOAT_EQ(f.zoom(), BoardFrame::kMaxZoom);
    f.ZoomBy(0.001f, {0.5f, 0.5f});
    EXPECT_FLOAT_EQ(f.zoom(), 1);
    expectWithin(f, "zoomed out again");
    f.ZoomBy(0, {0.5f, 0.5f});  // nothing a wheel or pinch could mean
    f.ZoomBy(-3, {0.5f, 0.5f});
    EXPECT_FLOAT_EQ(f.zoom(), 1);
}

TEST(BoardFrameTest, AnotherBoardShapeKeepsTheFrameInside) {
    BoardFrame f(4000, 1000, 4);
    f.ZoomBy(2, {1, 0.5f});
    for (float aspect : {0.25f, 1.0f, 2.0f, 4.0f}) {
        f.SetAspect(aspect);
        expectWithin(f, "after a new piece count");
    }
    f.Set({2, -1}, 9);  // a stored frame from elsewhere is brought within the picture
    expectWithin(f, "set from outside");
    EXPECT_FLOAT_EQ(f.zoom(), BoardFrame::kMaxZoom);
}
