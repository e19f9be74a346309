/*
 * Keeps a copy of the canvas's offset, scale and cell size, and computes cell positions and
 * rectangles from it. The copy does not follow the canvas, so Refresh must run after each canvas
 * change.
 */
#include "cutter/Group.h"

#include <cmath>

void Group::View(GroupData groupData, const CanvasGrid& canvas) {
    data = std::move(groupData);
    Refresh(canvas);
}

void Group::Refresh(const CanvasGrid& canvas) {
    posOffset = canvas.PosOffset();
    scaleRatio = canvas.ScaleRatio();
    normalSize = canvas.NormalSize();
}

engine::Vector2 Group::DragPosition(engine::Vector2 q) const {
    float m = scaleRatio * groupScale * 0.25f;
    // A step of zero or less cannot be divided by, so the point is returned unsnapped.
    if (m <= 0) return q;
    // With scaleRatio 1 and groupScale 0.5 the step is 0.125: 0.3 becomes 0.25 and -0.3 becomes
    // -0.25.
    return {m * std::trunc(q.x / m), m * std::trunc(q.y / m)};
}

engine::Vector2 Group::CellLocalPosition(size_t index) const {
    if (index >= data.polygonDatas.size()) return {};
    PosID id = data.polygonDatas[index].posID;
    return CanvasGrid::CellPosition(id, posOffset, scaleRatio, normalSize) * groupScale;
}

std::vector<engine::RectF> Group::Footprint() const {
    return Footprint(data, posOffset, scaleRatio, groupScale, normalSize);
}

std::vector<engine::RectF> Group::Footprint(const GroupData& groupData, Vector2Int posOffset,
                                            float scaleRatio, float groupScale,
                                            engine::Vector2 normalSize) {
    std::vector<engine::RectF> rects;
    rects.reserve(groupData.polygonDatas.size());
    // Size and position both take groupScale, so neighbouring cells keep their relative spacing.
    engine::Vector2 size = normalSize * (scaleRatio * groupScale);
    for (const PolygonData& cell : groupData.polygonDatas) {
        engine::Vector2 p = CanvasGrid::CellPosition(cell.posID, posOffset, scaleRatio, normalSize) * groupScale;
        rects.push_back({groupData.groupPos.x + p.x, groupData.groupPos.y + p.y, size.x, size.y});
    }
    return rects;
}
