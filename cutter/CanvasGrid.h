// The authoring canvas's hex grid over a picture, without the views: its size in cells, its scale
// against the picture, the offset that centres it, where each cell lies and which cells are excluded.
// The interactive canvas draws its cell views from it and the batch cutter cuts levels with it.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "board/BoardPrefabs.h"
#include "board/PosID.h"
#include "engine/math/Vector2.h"
#include "engine/resources/Rect.h"

// Board units everywhere: the picture is pictureSize units (its pixels) centred on the origin, and a
// cell's position is the lower-left corner of its rectangle, exactly as the board lays its slots.
class CanvasGrid {
public:
    CanvasGrid() = default;
    // canvasSize = (columns, rows), at least 1 × 1 (smaller values are raised to 1).
    CanvasGrid(Vector2Int canvasSize, float scaleRatio, Vector2Int pictureSize,
               engine::Vector2 normalSize = kSlotNormalSize);

    // The offset that centres a columns × rows grid before any manual shift: x = W·0.125·(3C + 1),
    // y = ((0.75 if R is odd, else 0.25) + R div 2)·H, each to the nearest integer, halves to even.
    static Vector2Int GridOffset(Vector2Int canvasSize, engine::Vector2 normalSize = kSlotNormalSize);
    // The cell layout shared with the board: ((0.75·W·x, H·y + H/2 for odd x) − offset) × scaleRatio.
    static engine::Vector2 CellPosition(PosID posID, Vector2Int posOffset, float scaleRatio,
                                        engine::Vector2 normalSize = kSlotNormalSize);

    // The largest scale at which the whole grid, centred by GridOffset, fits maxWidth × maxHeight
    // board units, and the smallest picture (whole units) that then holds every cell.
    static float FitScale(Vector2Int canvasSize, float maxWidth, float maxHeight,
                          engine::Vector2 normalSize = kSlotNormalSize);
    static Vector2Int FittedPictureSize(Vector2Int canvasSize, float scaleRatio,
                                        engine::Vector2 normalSize = kSlotNormalSize);

    Vector2Int CanvasSize() const { return canvasSize; }
    float ScaleRatio() const { return scaleRatio; }
    Vector2Int PictureSize() const { return pictureSize; }
    engine::Vector2 NormalSize() const { return normalSize; }

    // Grid offset plus the manual shift, as written to the level file.
    Vector2Int PosOffset() const;
    Vector2Int generalOffset;  // manual shift in template units, starts (0, 0)

    engine::Vector2 CellPosition(PosID posID) const;
    engine::Vector2 CellSize() const { return normalSize * scaleRatio; }
    engine::RectF CellRect(PosID posID) const;
    engine::Vector2 CellCenter(PosID posID) const;
    // The part of the picture a cell shows, as fractions of the picture from its lower-left corner.
    engine::RectF TextureWindow(PosID posID) const;

    // Every cell, column by column and bottom to top within a column (the canvas's order).
    std::vector<PosID> Cells() const;
    bool IsDeactive(PosID posID) const { return deactive.count({posID.x, posID.y}) > 0; }
    void SetDeactive(PosID posID, bool excluded);
    // The cells that are not excluded and whose rectangles lie inside the picture, in canvas order.
    std::vector<PosID> CellsInsidePicture() const;
    // Share of the picture covered by the hexagons of `cells` (hexagon area 0.75·W·H per cell).
    float Coverage(const std::vector<PosID>& cells) const;

private:
    Vector2Int canvasSize{1, 1};
    float scaleRatio = 1;
    Vector2Int pictureSize;
    engine::Vector2 normalSize = kSlotNormalSize;
    std::set<std::pair<int, int>> deactive;
};
