// The difficulty figure on small made pictures, and its rise through every packaged collection.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "cutter/CanvasGrid.h"
#include "authoring/ContentChecker.h"
#include "authoring/LevelDifficulty.h"
#include "board/LevelData.h"
#include "engine/core/Log.h"
#include "engine/resources/Texture.h"
#include "scenes/LevelLayout.h"

namespace fs = std::filesystem;

namespace {

// A level of `columns` × 3 cells, each column one piece, over a picture painted by `paint`, which gets
// the column whose cells lie nearest to the pixel.
struct MadeLevel {
    LevelData level;
    std::shared_ptr<engine::Texture> picture;
};

MadeLevel columnsLevel(int columns, const std::function<engine::Color32(int column, bool upper)>& paint) {
    const Vector2Int canvasSize{columns, 3};
    const float scale = 0.5f;
    const Vector2Int pictureSize = CanvasGrid::FittedPictureSize(canvasSize, scale);
    CanvasGrid grid(canvasSize, scale, pictureSize);
    MadeLevel made;
    made.level.scaleRatio = scale;
    made.level.pictureSize = pictureSize;
    made.level.posOffset = grid.PosOffset();
    for (int x = 0; x < columns; ++x) {
        std::vector<PolygonData> cells;
        for (int y = 0; y < 3; ++y) cells.emplace_back(PosID{x, y});
        made.level.groupDatas.emplace_back(engine::Vector2{0, 0}, cells);
    }
    std::vector<engine::Color32> pixels(static_cast<size_t>(pictureSize.x) * pictureSize.y);
    for (int py = 0; py < pictureSize.y; ++py)
        for (int px = 0; px < pictureSize.x; ++px) {
            int nearest = 0;
            float best = 1e9f;
            for (int x = 0; x < columns; ++x) {
                float centre = grid.CellCenter({x, 0}).x + pictureSize.x * 0.5f;
                if (std::abs(centre - static_cast<float>(px)) < best) {
                    best = std::abs(centre - static_cast<float>(px));
                    nearest = x;
                }
            }
            pixels[static_cast<size_t>(py) * pictureSize.x + px] = paint(nearest, py * 2 >= pictureSize.y);
        }
    made.picture = std::make_shared<engine::Texture>(pictureSize.x, pictureSize.y);
    made.picture->SetPixels(pixels);
    return made;
}

const engine::Color32 kHues[] = {{220, 30, 30, 255}, {30, 200, 40, 255}, {40, 60, 230, 255},
                                 {235, 220, 40, 255}, {200, 40, 210, 255}, {30, 210, 220, 255}};

TEST(LevelDifficultyTest, AlikePiecesAreHardAndDistinctColoursEasy) {
    MadeLevel uniform = columnsLevel(6, [](int, bool) { return engine::Color32{120, 160, 90, 255}; });
    MadeLevel distinct = columnsLevel(6, [](int column, bool) { return kHues[column]; });
    // Every piece half the same sky, half a colour of its own: half alike.
    MadeLevel shared = columnsLevel(6, [](int column, bool upper) {
        return upper ? engine::Color32{90, 150, 230, 255} : kHues[(column + 1) % 6];
    });

    LevelDifficulty::Figure hard = LevelDifficulty::Measure(uniform.level, *uniform.picture);
    LevelDifficulty::Figure easy = LevelDifficulty::Measure(distinct.level, *distinct.picture);
    LevelDifficulty::Figure between = LevelDifficulty::Measure(shared.level, *shared.picture);
    EXPECT_EQ(hard.pieces, 6);
    EXPECT_NEAR(hard.likeness, 1.0f, 1e-4f);
    EXPECT_NEAR(easy.likeness, 0.0f, 1e-4f);
    EXPECT_GT(between.likeness, 0.2f);
    EXPECT_LT(between.likeness, 0.7f);
    // The pieces and their places are the same in all three: only the look tells them apart.
    EXPECT_FLOAT_EQ(hard.places, easy.places);
    EXPECT_NEAR(hard.value / easy.value, 1 + LevelDifficulty::kLikenessWeight, 1e-3f);
    EXPECT_GT(hard.value, between.value);
    EXPECT_GT(between.value, easy.value);

    // More pieces of the same kind are harder.
    MadeLevel fewer = columnsLevel(4, [](int column, bool) { return kHues[column]; });
    EXPECT_LT(LevelDifficulty::Measure(fewer.level, *fewer.picture).value, easy.value);
}

TEST(LevelDifficultyTest, PlacesCountWhereTheShapeFitsWhole) {
    // Six columns of three cells: a column's shape fits every column, all on the same rows.
    MadeLevel made = columnsLevel(6, [](int column, bool) { return kHues[column]; });
    EXPECT_FLOAT_EQ(LevelDifficulty::Measure(made.level, *made.picture).places, 6);

    // One piece covering the board fits only its own place.
    LevelData whole = made.level;
    whole.groupDatas.clear();
    std::vector<PolygonData> all;
    for (const GroupData& g : made.level.groupDatas) all.insert(all.end(), g.polygonDatas.begin(), g.polygonDatas.end());
    whole.groupDatas.emplace_back(engine::Vector2{0, 0}, all);
    LevelDifficulty::Figure one = LevelDifficulty::Measure(whole, *made.picture);
    EXPECT_FLOAT_EQ(one.places, 1);
    EXPECT_FLOAT_EQ(one.likeness, 0) << "a piece without neighbours is alike to nothing";

    // Odd columns stand half a cell higher, so a piece of (0, 0) and its raised neighbour (1, 0)
    // keeps its form two columns on, at (2, 0) and (3, 0), but not one column on, where (1, 0) and
    // (2, 1) would be needed; the loose single cells fit every cell of the board.
    LevelData rows = made.level;
    rows.groupDatas.clear();
    rows.groupDatas.emplace_back(engine::Vector2{0, 0}, std::vector<PolygonData>{PolygonData(PosID{0, 0}), PolygonData(PosID{1, 0})});
    for (int x = 2; x < 5; ++x) rows.groupDatas.emplace_back(engine::Vector2{0, 0}, std::vector<PolygonData>{PolygonData(PosID{x, 0})});
    // Board (0..4, 0): the pair fits at columns 0-1 and 2-3; each single cell at 5 places.
    EXPECT_FLOAT_EQ(LevelDifficulty::Measure(rows, *made.picture).places, (2 + 5 * 3) / 4.0f);
}

TEST(LevelDifficultyTest, AnEmptyLevelHasNoFigure) {
    MadeLevel made = columnsLevel(2, [](int column, bool) { return kHues[column]; });
    LevelData empty = made.level;
    empty.groupDatas.clear();
    LevelDifficulty::Figure figure = LevelDifficulty::Measure(empty, *made.picture);
    EXPECT_EQ(figure.pieces, 0);
    EXPECT_EQ(figure.value, 0);
}

// Every packaged collection rises gently from its first level to its last, and the first collection,
// where a new player learns the game, stays small and easy to read.
TEST(LevelDifficultyTest, PackagedCollectionsRiseAndTheFirstStaysEasy) {
    engine::Log::SetQuiet(true);
    ContentChecker checker(&scenes::LevelLayout::TrayArea);
    ContentChecker::Report report = checker.Check(fs::path(MOSIVO_CONTENT));
    engine::Log::SetQuiet(false);
    for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
    ASSERT_EQ(static_cast<int>(report.figures.size()), report.levels) << "every level has a figure";
    EXPECT_TRUE(report.curveNotes.empty()) << report.curveNotes.front();

    std::map<int, std::vector<const ContentChecker::Report::LevelFigure*>> byMap;
    for (const auto& f : report.figures) byMap[f.map].push_back(&f);
    for (const auto& [map, levels] : byMap) {
        for (size_t i = 1; i < levels.size(); ++i)
            EXPECT_GE(levels[i]->figure.value, levels[i - 1]->figure.value - ContentChecker::kCurveTolerance)
                << ContentChecker::Describe(*levels[i]) << " after " << ContentChecker::Describe(*levels[i - 1]);
    }
    ASSERT_FALSE(byMap[0].empty());
    for (const auto* level : byMap[0]) {
        EXPECT_GE(level->figure.pieces, 4) << ContentChecker::Describe(*level);
        EXPECT_LE(level->figure.pieces, 8) << ContentChecker::Describe(*level);
        EXPECT_LE(level->figure.likeness, 0.6f) << ContentChecker::Describe(*level);
    }
}

}  // namespace
