#include "cutter/PhotoGrid.h"

#include <algorithm>
#include <cmath>

#include "board/BoardPrefabs.h"
#include "cutter/CanvasGrid.h"
#include "cutter/LevelCutter.h"
#include "cutter/LevelPicture.h"
#include "engine/text/Translate.h"

namespace {

// Never fewer cells than two for each of the fewest pieces offered.
constexpr int kMinCells = 2 * PhotoGrid::kPieceCounts.front();

// Extent of a columns × rows grid in slot-template units, as CanvasGrid fits it.
double gridAspect(int columns, int rows) {
    const double w = kSlotNormalSize.x * (0.75 * columns + 0.25);
    const double h = kSlotNormalSize.y * (rows + (columns > 1 ? 0.5 : 0.0));
    return w / h;
}

// The columns × rows nearest to `cells` cells whose shape is nearest to `aspect`, with at most
// maxColumns × maxRows (the coarseness a small picture needs).
Vector2Int bestGrid(int cells, double aspect, int maxColumns, int maxRows) {
    const double rowsGuess = std::sqrt(cells * kSlotNormalSize.x * 0.75 / (aspect * kSlotNormalSize.y));
    Vector2Int best{1, 1};
    double bestScore = 1e9;
    const int lo = std::max(1, static_cast<int>(rowsGuess) - 3), hi = static_cast<int>(rowsGuess) + 4;
    for (int rows = lo; rows <= std::min(hi, maxRows); ++rows) {
        const int columns = std::clamp(static_cast<int>(std::lround(static_cast<double>(cells) / rows)), 1, maxColumns);
        const double shape = std::fabs(std::log(gridAspect(columns, rows) / aspect));
        const double count = std::fabs(std::log(static_cast<double>(columns * rows) / cells));
        const double score = shape + 0.5 * count;
        if (score < bestScore) {
            bestScore = score;
            best = {columns, rows};
        }
    }
    return best;
}

// The board box of a frame's proportions: as large as the level screen allows.
engine::Vector2 boardBox(double aspect) {
    const double w = std::min<double>(PhotoGrid::kMaxBoardWidth, PhotoGrid::kMaxBoardHeight * aspect);
    return {static_cast<float>(w), static_cast<float>(std::min<double>(PhotoGrid::kMaxBoardHeight, w / aspect))};
}

}  // namespace

int PhotoGrid::CellsPerPiece(int pieces) {
    // Room for the partition to find compact pieces: a little more than the smallest piece shape.
    if (pieces <= 6) return 8;
    if (pieces <= 12) return 7;
    if (pieces <= 25) return 6;
    return 5;
}

int PhotoGrid::DefaultPieces(int width, int height) {
    const int64_t pixels = static_cast<int64_t>(std::max(width, 0)) * std::max(height, 0);
    if (pixels < 160 * 160) return 6;
    if (pixels < 400 * 400) return 12;
    return 25;
}

int PhotoGrid::NearestOffered(int pieces) {
    int best = kPieceCounts.front();
    for (int offered : kPieceCounts)
        if (std::abs(offered - pieces) < std::abs(best - pieces)) best = offered;
    return best;
}

float PhotoGrid::FrameAspect(int width, int height) {
    if (width < 1 || height < 1) return 1;
    return std::clamp(static_cast<float>(width) / static_cast<float>(height), kMinAspect, kMaxAspect);
}

PhotoGridChoice PhotoGrid::Choose(int width, int height, int pieces, float zoom) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    zoom = std::clamp(std::isfinite(zoom) ? zoom : 1.0f, 1.0f, 16.0f);
    PhotoGridChoice choice;
    choice.pieces = std::clamp(pieces, kPieceCounts.front(), kPieceCounts.back());
    const double aspect = FrameAspect(width, height);

    // The framed part of the picture, in its own pixels: what each cell's share is taken from.
    const engine::Vector2 box = boardBox(aspect);
    const Vector2Int boxSize{std::max(1, static_cast<int>(box.x)), std::max(1, static_cast<int>(box.y))};
    const Vector2Int crop = LevelPicture::CropSize({width, height}, boxSize, zoom);
    // A small picture gets big cells: each at least kMinCellSourcePixels of it across.
    const int maxColumns = std::max(2, static_cast<int>(crop.x / (0.75 * kMinCellSourcePixels)));
    const int maxRows = std::max(2, static_cast<int>(crop.y / (kSlotNormalSize.y / kSlotNormalSize.x * kMinCellSourcePixels)));
    int cells = choice.pieces * CellsPerPiece(choice.pieces);
    cells = std::max(kMinCells, std::min(cells, maxColumns * maxRows));

    const Vector2Int grid = bestGrid(cells, aspect, std::max(maxColumns, 4), std::max(maxRows, 3));
    choice.columns = grid.x;
    choice.rows = grid.y;
    choice.cells = grid.x * grid.y;
    // Two cells a piece at the least, so that a piece is a shape and not a lone cell.
    const int mostPieces = std::max(kPieceCounts.front(), choice.cells / 2);
    if (choice.pieces > mostPieces) {
        choice.pieces = mostPieces;
        choice.fewerPieces = true;
    }

    const float scale = CanvasGrid::FitScale(grid, box.x, box.y);
    choice.boardSize = CanvasGrid::FittedPictureSize(grid, scale);
    choice.frameAspect = static_cast<float>(choice.boardSize.x) / static_cast<float>(std::max(1, choice.boardSize.y));
    const Vector2Int used = LevelPicture::CropSize({width, height}, choice.boardSize, zoom);
    choice.upscale = used.x > 0 ? static_cast<float>(choice.boardSize.x) / static_cast<float>(used.x) : 0;
    choice.soft = choice.upscale > CutSettings::kMaxUpscale + 1e-4f;
    return choice;
}

std::string PhotoGrid::SoftLine(const PhotoGridChoice& choice) {
    if (choice.fewerPieces)
        return engine::i18n::Format("This picture is small: it makes {0} pieces and will look soft.",
                                    {engine::i18n::Number(choice.pieces)});
    if (choice.soft) return engine::i18n::T("This picture is small: the puzzle will look soft.");
    return {};
}

std::string PhotoGrid::LowDetailLine() {
    return engine::i18n::T("This picture has little detail: its pieces will look alike.");
}
