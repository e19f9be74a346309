/*
 * Does the arithmetic of a hex grid laid over a picture whose centre is the origin. GridOffset
 * finds the grid's middle in unscaled template units, and CellPosition subtracts it and then
 * scales; rectangles, texture windows and the inside test all build on that position. FitScale and
 * FittedPictureSize work the other way, from the grid's extent to a scale and a picture size.
 */
#include "cutter/CanvasGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Positions are floats; a cell that touches the picture's edge must count as inside.
constexpr float kInsideTolerance = 0.01f;

int roundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Half extents of the centred grid in template units: the farthest cell edge from the offset point
// on each axis, so that a picture twice as large holds every cell.
engine::Vector2 halfExtent(Vector2Int canvasSize, engine::Vector2 normalSize) {
    Vector2Int offset = CanvasGrid::GridOffset(canvasSize, normalSize);
    // Columns step by three quarters of a width and the last one adds its full width. With W =
    // 100, 4 columns reach 325; the offset 162.5 rounds to 162, leaving 163 on the right, and the
    // larger side is kept.
    double right = 0.75 * normalSize.x * (canvasSize.x - 1) + normalSize.x;
    // Odd columns stand half a cell higher, so the extra half height exists only from the second
    // column on.
    double top = normalSize.y * canvasSize.y + (canvasSize.x > 1 ? normalSize.y / 2 : 0);
    double hx = std::max<double>(offset.x, right - offset.x);
    double hy = std::max<double>(offset.y, top - offset.y);
    return {static_cast<float>(hx), static_cast<float>(hy)};
}

}  // namespace

CanvasGrid::CanvasGrid(Vector2Int canvasSize, float scaleRatio, Vector2Int pictureSize,
                       engine::Vector2 normalSize)
    : canvasSize{std::max(1, canvasSize.x), std::max(1, canvasSize.y)},
      scaleRatio(scaleRatio),
      pictureSize(pictureSize),
      normalSize(normalSize) {}

Vector2Int CanvasGrid::GridOffset(Vector2Int canvasSize, engine::Vector2 normalSize) {
    // Computed in double so that the halves are exact and go to the even neighbour.
    int x = roundHalfEven(static_cast<double>(normalSize.x) * 0.125 * (3.0 * canvasSize.x + 1));
    // Half the grid's height in rows, counting the half cell by which odd columns rise; the
    // division by 2 is a whole-number one. 3 rows give 0.75 + 1 = 1.75, which is half of 3.5.
    double rowPart = (canvasSize.y % 2 != 0 ? 0.75 : 0.25) + canvasSize.y / 2;
    int y = roundHalfEven(rowPart * normalSize.y);
    return {x, y};
}

engine::Vector2 CanvasGrid::CellPosition(PosID posID, Vector2Int posOffset, float scaleRatio,
                                         engine::Vector2 normalSize) {
    float rx = normalSize.x * 3 * 0.25f * posID.x;
    // With W = 100 and H = 86, cell (1, 2) starts at x = 75 and y = 172 + 43 = 215 before the
    // offset and scale.
    float ry = normalSize.y * posID.y + ((posID.x & 1) != 0 ? normalSize.y * 0.5f : 0);
    return engine::Vector2{rx - posOffset.x, ry - posOffset.y} * scaleRatio;
}

float CanvasGrid::FitScale(Vector2Int canvasSize, float maxWidth, float maxHeight,
                           engine::Vector2 normalSize) {
    engine::Vector2 half = halfExtent(canvasSize, normalSize);
    // Twice the larger half is used because the picture is centred on the offset point; the
    // tighter axis decides the scale.
    return std::min(maxWidth / (2 * half.x), maxHeight / (2 * half.y));
}

Vector2Int CanvasGrid::FittedPictureSize(Vector2Int canvasSize, float scaleRatio,
                                         engine::Vector2 normalSize) {
    engine::Vector2 half = halfExtent(canvasSize, normalSize);
    // The small deduction keeps float noise from adding a unit: 1200.0004 gives 1200, while 1200.4
    // gives 1201.
    auto whole = [](double extent) { return static_cast<int>(std::ceil(extent - 1e-3)); };
    return {whole(2.0 * half.x * scaleRatio), whole(2.0 * half.y * scaleRatio)};
}

Vector2Int CanvasGrid::PosOffset() const {
    Vector2Int offset = GridOffset(canvasSize, normalSize);
    // The offset is subtracted from cell positions, so a positive manual shift moves the cells
    // left and down.
    return {offset.x + generalOffset.x, offset.y + generalOffset.y};
}

engine::Vector2 CanvasGrid::CellPosition(PosID posID) const {
    return CellPosition(posID, PosOffset(), scaleRatio, normalSize);
}

engine::RectF CanvasGrid::CellRect(PosID posID) const {
    engine::Vector2 p = CellPosition(posID);
    engine::Vector2 size = CellSize();
    return {p.x, p.y, size.x, size.y};
}

engine::Vector2 CanvasGrid::CellCenter(PosID posID) const {
    return CellPosition(posID) + CellSize() * 0.5f;
}

engine::RectF CanvasGrid::TextureWindow(PosID posID) const {
    engine::Vector2 p = CellPosition(posID);
    engine::Vector2 size = CellSize();
    float pw = static_cast<float>(pictureSize.x), ph = static_cast<float>(pictureSize.y);
    // Adding half the picture moves the origin from its centre to its lower-left corner: in a
    // picture 1200 wide, a cell at x = -300 starts at 0.25. Cells that stick out get values
    // outside 0 to 1. Both picture sides must be non-zero.
    return {(p.x + pw * 0.5f) / pw, (p.y + ph * 0.5f) / ph, size.x / pw, size.y / ph};
}

std::vector<PosID> CanvasGrid::Cells() const {
    std::vector<PosID> cells;
    cells.reserve(static_cast<size_t>(canvasSize.x) * canvasSize.y);
    for (int x = 0; x < canvasSize.x; ++x)
        for (int y = 0; y < canvasSize.y; ++y) cells.push_back({x, y});
    return cells;
}

void CanvasGrid::SetDeactive(PosID posID, bool excluded) {
    if (excluded)
        deactive.insert({posID.x, posID.y});
    else
        deactive.erase({posID.x, posID.y});
}

std::vector<PosID> CanvasGrid::CellsInsidePicture() const {
    const float halfW = pictureSize.x * 0.5f + kInsideTolerance;
    const float halfH = pictureSize.y * 0.5f + kInsideTolerance;
    std::vector<PosID> inside;
    for (PosID cell : Cells()) {
        if (IsDeactive(cell)) continue;
        engine::RectF r = CellRect(cell);
        // The whole rectangle has to fit, so a cell is left out even if only an empty corner
        // beside its hexagon crosses the edge.
        if (r.x >= -halfW && r.y >= -halfH && r.Right() <= halfW && r.Top() <= halfH) inside.push_back(cell);
    }
    return inside;
}

float CanvasGrid::Coverage(const std::vector<PosID>& cells) const {
    double pictureArea = static_cast<double>(pictureSize.x) * pictureSize.y;
    if (pictureArea <= 0) return 0;
    engine::Vector2 size = CellSize();
    double hexArea = 0.75 * size.x * size.y;
    // Cells are counted, not compared, so one listed twice counts twice, and parts outside the
    // picture count too.
    return static_cast<float>(cells.size() * hexArea / pictureArea);
}
