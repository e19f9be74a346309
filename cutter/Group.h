// One piece view of the level editor, without the drawing: the piece's data, the scale it is shown
// at and where its cells lie inside it. The operator (or the batch cutter) moves it to its resting
// place in the tray, and that place is what the level file records.
#pragma once

#include <vector>

#include "cutter/CanvasGrid.h"
#include "board/GroupData.h"
#include "engine/math/Vector2.h"
#include "engine/resources/Rect.h"

// Where a freshly painted piece rests until someone drags it, in tray units.
inline constexpr engine::Vector2 kNewGroupPos{0, -300};

class Group {
public:
    // Shows `groupData` with the canvas's current offset and scale. The view is not moved:
    // data.groupPos keeps whatever the data holds ((0, −300) for a freshly painted piece).
    void View(GroupData groupData, const CanvasGrid& canvas);
    // Places the cells again after the canvas offset changed; position and cells stay.
    void Refresh(const CanvasGrid& canvas);
    // Moves the view to `position`, the local position in its parent (tray units), and records it.
    void SetPosition(engine::Vector2 position) { data.groupPos = position; }
    // Where a drag step puts the view: the pointer point minus the grab offset, snapped towards zero
    // to multiples of scaleRatio × groupScale × 0.25.
    engine::Vector2 DragPosition(engine::Vector2 pointerMinusOffset) const;

    // Cell i's local position inside the view: its board position times groupScale.
    engine::Vector2 CellLocalPosition(size_t index) const;
    // The cells' rectangles in the parent's units (tray units): groupPos + board rectangle × groupScale.
    std::vector<engine::RectF> Footprint() const;
    static std::vector<engine::RectF> Footprint(const GroupData& groupData, Vector2Int posOffset,
                                                float scaleRatio, float groupScale,
                                                engine::Vector2 normalSize = kSlotNormalSize);

    GroupData data;
    float groupScale = 0.5f;

private:
    Vector2Int posOffset;
    float scaleRatio = 1;
    engine::Vector2 normalSize = kSlotNormalSize;
};
