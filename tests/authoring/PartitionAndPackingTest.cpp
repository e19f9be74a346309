/*
 * Checks how a grid of cells is cut into pieces and how such pieces are laid out in a tray without
 * crowding. Both halves run over one table of grid sizes and piece counts with fixed seeds, so a
 * failure can be repeated exactly. The packing half turns real split results into footprints
 * before it packs them, so it needs the splitter to succeed first. Requests that cannot be met
 * must give an empty result and put the reason in the string passed in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "cutter/CanvasGrid.h"
#include "cutter/CellPartition.h"
#include "cutter/Group.h"
#include "cutter/TrayPacker.h"
#include "scenes/LevelLayout.h"

namespace {

std::vector<PosID> gridCells(int columns, int rows) { return CanvasGrid({columns, rows}, 1, {1, 1}).Cells(); }

struct SplitCase {
    int columns, rows, pieces;
};
// Nine rows average 4 to 5 cells a piece, some with a remainder, such as 42 cells in 9 pieces. The
// 3x3 row is the limit case, with one cell for each piece.
const SplitCase kSplits[] = {{4, 3, 3},  {5, 4, 4},  {6, 5, 6},   {7, 6, 9},  {8, 6, 12},
                             {9, 7, 14}, {10, 8, 20}, {11, 9, 20}, {12, 9, 24}, {3, 3, 9}};

}  // namespace

TEST(CellPartitionTest, PiecesAreConnectedBalancedCompactAndCoverEveryCellOnce) {
    for (const SplitCase& c : kSplits)
        for (uint64_t seed : {1u, 2u, 3u, 77u}) {
            std::vector<PosID> cells = gridCells(c.columns, c.rows);
            LevelRandom random(seed);
            std::string why;
            auto pieces = CellPartition::Split(cells, c.pieces, random, &why);
            const std::string label = std::to_string(c.columns) + "x" + std::to_string(c.rows) + "/" +
                                      std::to_string(c.pieces) + " seed " + std::to_string(seed);
            ASSERT_TRUE(pieces) << label << ": " << why;
            ASSERT_EQ(pieces->size(), static_cast<size_t>(c.pieces)) << label;
            std::set<std::pair<int, int>> seen;
            // The smallest size starts at the whole grid, which no piece of distinct cells can
            // exceed, so the first piece always replaces it.
            size_t smallest = cells.size(), largest = 0;
            for (const auto& piece : *pieces) {
                ASSERT_FALSE(piece.empty()) << label;
                EXPECT_TRUE(CellPartition::IsConnected(piece)) << label;
                EXPECT_LE(CellPartition::Compactness(piece), CellPartition::kMaxCompactness) << label;
                // insert gives false for a position already in the set, so a cell shared by two
                // pieces, or listed twice in one, fails here. The total is compared after the
                // loop.
                for (PosID p : piece) EXPECT_TRUE(seen.insert({p.x, p.y}).second) << label;
                smallest = std::min(smallest, piece.size());
                largest = std::max(largest, piece.size());
            }
            EXPECT_EQ(seen.size(), cells.size()) << label;
            // Balance is a ratio, not an exact share: if the smallest piece has 3 cells, the
            // largest may have 6 but not 7.
            EXPECT_LE(largest, 2 * smallest) << label;
        }
}

TEST(CellPartitionTest, SameSeedSamePiecesAndImpossibleSplitsAreRefused) {
    std::vector<PosID> cells = gridCells(8, 6);
    // Two generators start from the same seed, so nothing the first split draws can affect the
    // second.
    LevelRandom a(9), b(9);
    auto first = CellPartition::Split(cells, 10, a), second = CellPartition::Split(cells, 10, b);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);

    std::string why;
    LevelRandom random(1);
    // Five pieces need at least five cells and a 2x2 grid has four; the reason must state the
    // count that was available.
    EXPECT_FALSE(CellPartition::Split(gridCells(2, 2), 5, random, &why));
    EXPECT_NE(why.find("4 cells"), std::string::npos) << why;
    // The count is fine here, two cells for one piece, but the cells do not touch, so the refusal
    // must come from the connection check.
    EXPECT_FALSE(CellPartition::Split({{0, 0}, {5, 5}}, 1, random, &why));
    EXPECT_NE(why.find("connected"), std::string::npos) << why;

    // Neighbours: an odd column's side neighbours are its row and the one above.
    std::vector<PosID> around = CellPartition::Neighbours({1, 0});
    EXPECT_EQ(std::count(around.begin(), around.end(), PosID{0, 1}), 1);
    EXPECT_EQ(std::count(around.begin(), around.end(), PosID{2, -1}), 0);
    // A lone hexagon has 6 open sides. Two neighbours have 12 between them and lose one each where
    // they meet, which leaves 10.
    EXPECT_EQ(CellPartition::Perimeter({{0, 0}}), 6);
    EXPECT_EQ(CellPartition::Perimeter({{0, 0}, {0, 1}}), 10);
}

TEST(TrayPackerTest, PlacedPiecesKeepApartAndStayInsideTheTray) {
    for (const SplitCase& c : kSplits)
        for (uint64_t seed : {5u, 6u, 7u}) {
            const Vector2Int canvas{c.columns, c.rows};
            const float scale = CanvasGrid::FitScale(canvas, 1000, 800);
            const Vector2Int picture = CanvasGrid::FittedPictureSize(canvas, scale);
            const Vector2Int offset = CanvasGrid::GridOffset(canvas);
            // One generator serves both the split and the packing, so the layout for a seed also
            // depends on what the split drew before it.
            LevelRandom random(seed);
            auto pieces = CellPartition::Split(gridCells(c.columns, c.rows), c.pieces, random);
            ASSERT_TRUE(pieces);
            std::vector<TrayPacker::Footprint> footprints;
            for (const auto& piece : *pieces) {
                GroupData data;
                for (PosID p : piece) data.polygonDatas.emplace_back(p);
                footprints.push_back(Group::Footprint(data, offset, scale, 0.5f));
            }
            // The tray depends on the height of the fitted picture, so each grid size is packed
            // into its own area.
            const engine::RectF area = scenes::LevelLayout::TrayArea(static_cast<float>(picture.y));
            std::string why;
            auto positions = TrayPacker::Pack(footprints, area, random, &why);
            ASSERT_TRUE(positions) << c.columns << "x" << c.rows << ": " << why;
            ASSERT_EQ(positions->size(), footprints.size());
            std::vector<TrayPacker::Footprint> placed;
            // Positions match footprints by index, which is why their sizes are compared before
            // this loop.
            for (size_t i = 0; i < footprints.size(); ++i)
                placed.push_back(TrayPacker::Moved(footprints[i], (*positions)[i]));
            for (size_t i = 0; i < placed.size(); ++i) {
                EXPECT_TRUE(TrayPacker::Inside(placed[i], area));
                for (size_t j = i + 1; j < placed.size(); ++j)
                    EXPECT_FALSE(TrayPacker::TooClose(placed[i], placed[j], TrayPacker::kMinGap)) << i << " " << j;
            }
        }
}

TEST(TrayPackerTest, RefusesWhenTheTrayIsTooSmall) {
    std::vector<TrayPacker::Footprint> pieces(6, TrayPacker::Footprint{{0, 0, 100, 100}});
    LevelRandom random(1);
    std::string why;
    // By area alone the squares would fit, 60000 against 80000, but two rows of 100 use up the
    // full height of 200 and leave no gap. The extra 60 of height below is enough.
    EXPECT_FALSE(TrayPacker::Pack(pieces, {-200, -100, 400, 200}, random, &why));
    EXPECT_NE(why.find("do not fit"), std::string::npos) << why;
    EXPECT_TRUE(TrayPacker::Pack(pieces, {-200, -100, 400, 260}, random, &why)) << why;

    // Touching is not overlapping; a shared area is.
    TrayPacker::Footprint a{{0, 0, 10, 10}}, b{{10, 0, 10, 10}}, c{{9, 9, 10, 10}};
    // a ends at x = 10, where b starts, so the distance is 0: allowed for a gap of 0, too close
    // for a gap of 1. c starts at (9, 9) and shares a 1x1 corner with a.
    EXPECT_FALSE(TrayPacker::TooClose(a, b, 0));
    EXPECT_TRUE(TrayPacker::TooClose(a, b, 1));
    EXPECT_TRUE(TrayPacker::TooClose(a, c, 0));
}
