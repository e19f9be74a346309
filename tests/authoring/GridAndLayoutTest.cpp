/*
 * Pins the arithmetic that places hexagon cells on a picture and loose pieces in the tray below
 * it. Cells are 100 wide and 86 high before scaling; an offset centres the grid, and positions,
 * texture windows and the choice of cells follow from it. The layout cases go from screen shape
 * and picture height to a tray rectangle, into which the last case puts a piece's footprint.
 */
#include <gtest/gtest.h>

#include "cutter/CanvasGrid.h"
#include "cutter/Group.h"
#include "cutter/TrayPacker.h"
#include "scenes/LevelLayout.h"

using scenes::LevelLayout;

// Columns stand 75 apart, so five of them centre at 4 × 75 / 2 + 50 = 200. A grid of r rows
// centres at (r / 2 + 0.25) × 86, the quarter coming from the raised odd columns.
TEST(CanvasGridTest, OffsetCentresTheGridAndCellsFollowTheBoardLayout) {
    EXPECT_EQ(CanvasGrid::GridOffset({5, 4}), (Vector2Int{200, 194}));  // 193.5 goes to the even 194
    EXPECT_EQ(CanvasGrid::GridOffset({5, 3}).y, 150);                   // 1.75 × 86 = 150.5
    EXPECT_EQ(CanvasGrid::GridOffset({4, 4}).x, 162);                   // 162.5

    CanvasGrid grid({5, 4}, 0.5f, {200, 200});
    grid.generalOffset = {10, -4};
    EXPECT_EQ(grid.PosOffset(), (Vector2Int{210, 190}));
    engine::Vector2 a = grid.CellPosition({0, 0}), b = grid.CellPosition({1, 0}), c = grid.CellPosition({-1, 0});
    EXPECT_FLOAT_EQ(b.x - a.x, 37.5f);  // 0.75 W × 0.5
    EXPECT_FLOAT_EQ(b.y - a.y, 21.5f);  // H / 2 × 0.5
    EXPECT_FLOAT_EQ(c.y - a.y, 21.5f);  // negative odd columns are raised too
    EXPECT_EQ(grid.CellSize(), (engine::Vector2{50, 43}));
    EXPECT_EQ(grid.Cells().size(), 20u);
    EXPECT_EQ(grid.Cells()[1], (PosID{0, 1}));  // column by column

    // The cell at the picture's centre shows the texture from (0.5, 0.5).
    CanvasGrid centred({1, 1}, 1, {400, 300});
    // Both components are read while the manual shift is still zero, so the total offset becomes
    // (0, 0) and the cell's corner falls on the picture's centre.
    centred.generalOffset = {-centred.PosOffset().x, -centred.PosOffset().y};
    engine::RectF window = centred.TextureWindow({0, 0});
    EXPECT_FLOAT_EQ(window.x, 0.5f);
    EXPECT_FLOAT_EQ(window.y, 0.5f);
    EXPECT_FLOAT_EQ(window.width, 0.25f);
}

TEST(CanvasGridTest, FittedPictureHoldsEveryCellAndRespectsItsLimits) {
    for (Vector2Int size : {Vector2Int{4, 3}, {5, 4}, {8, 6}, {11, 9}, {3, 7}, {1, 1}}) {
        float scale = CanvasGrid::FitScale(size, 1000, 800);
        Vector2Int picture = CanvasGrid::FittedPictureSize(size, scale);
        EXPECT_LE(picture.x, 1000);
        EXPECT_LE(picture.y, 800);
        EXPECT_TRUE(picture.x >= 999 || picture.y >= 799) << "the grid should touch one limit";
        CanvasGrid grid(size, scale, picture);
        EXPECT_EQ(grid.CellsInsidePicture().size(), static_cast<size_t>(size.x * size.y)) << size.x << "x" << size.y;
    }
    // Excluded cells and cells sticking out of a smaller picture are not kept.
    CanvasGrid grid({6, 5}, 1, {400, 400});
    grid.SetDeactive({2, 2}, true);
    std::vector<PosID> kept = grid.CellsInsidePicture();
    // One of the 30 cells is excluded, so fewer than 29 proves that others were dropped at the
    // edge.
    EXPECT_LT(kept.size(), 29u);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), PosID{2, 2}), 0);
    // A hexagon fills three quarters of its box: 0.75 × 100 × 86 = 6450.
    EXPECT_NEAR(grid.Coverage(kept), kept.size() * 6450.0 / 160000.0, 1e-4);
}

TEST(LevelLayoutTest, PictureAndTrayNumbersFollowFromTheScreenLayouts) {
    EXPECT_FLOAT_EQ(LevelLayout::MaxPictureHeight(), 856);
    EXPECT_FALSE(LevelLayout::IsTall(1.7f));
    EXPECT_TRUE(LevelLayout::IsTall(1.78f));
    EXPECT_EQ(LevelLayout::For(1.6f).layoutScale, 0.7f);

    engine::RectF tall = LevelLayout::TrayAreaOf(LevelLayout::kTall, 720);
    EXPECT_FLOAT_EQ(tall.x, -520);
    EXPECT_FLOAT_EQ(tall.y, -518);
    EXPECT_FLOAT_EQ(tall.Top(), -20);
    engine::RectF shorter = LevelLayout::TrayAreaOf(LevelLayout::kShort, 720);
    EXPECT_NEAR(shorter.Top(), 354.2857f - 360, 1e-3);
    EXPECT_NEAR(shorter.y, -748.5714f, 1e-3);
    // The shared area is the overlap: the higher bottom, -518 against -748.57, and the lower top,
    // -20 against -5.71.
    engine::RectF both = LevelLayout::TrayArea(720);
    EXPECT_FLOAT_EQ(both.y, -518);
    EXPECT_FLOAT_EQ(both.Top(), -20);
    EXPECT_FLOAT_EQ(both.width, 1040);
    EXPECT_LE(LevelLayout::TrayArea(2000).height, 0);  // no room under a picture that tall
}

TEST(LevelLayoutTest, ThePieceOfTheExampleLevelRestsBelowTheBoardOnBothLayouts) {
    GroupData piece({-210.5f, -380}, {PolygonData(PosID{3, 4}), PolygonData(PosID{4, 4})});
    TrayPacker::Footprint footprint = Group::Footprint(piece, {56, 75}, 0.5f, LevelLayout::kGroupScale);
    for (const scenes::LevelScreenLayout& layout : LevelLayout::kLayouts) {
        engine::RectF area = LevelLayout::TrayAreaOf(layout, 720);
        EXPECT_TRUE(TrayPacker::Inside(footprint, area)) << layout.name;
        // In canvas units the piece's top stays below the picture's bottom edge.
        float pieceTop = TrayPacker::Bounds(footprint).Top() * layout.layoutScale;
        float boardBottom = layout.boardPos.y - layout.layoutScale * 720 / 2;
        EXPECT_LT(pieceTop, boardBottom) << layout.name;
    }
    // Cell (3, 4) starts at (3 × 75 - 56) × 0.5 = 84.5, halved again for the loose piece: -210.5 +
    // 42.25. Odd column 3, raised by 43, gives the top.
    EXPECT_FLOAT_EQ(TrayPacker::Bounds(footprint).x, -168.25f);
    EXPECT_FLOAT_EQ(TrayPacker::Bounds(footprint).Top(), -280.5f);
}
