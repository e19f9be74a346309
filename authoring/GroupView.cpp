/*
 * Draws a piece of the level editor with pooled hexagon cells and moves it by dragging. View binds
 * the Group and has to run before SetPosition can record anything; a drag goes from BeginDrag
 * through Drag, Group::DragPosition and SetPosition to both the node and the group's data.
 */
#include "authoring/GroupView.h"

#include <cmath>

#include "authoring/PolygonGenerator.h"

void GroupView::View(Group& shown, const PolygonGenerator& canvas) {
    group = &shown;
    GetNode()->SetActive(true);
    for (Polygon* cell : polygons) cell->Disable();
    polygons.clear();
    for (const PolygonData& cell : shown.data.polygonDatas) {
        Polygon* view = GetPolygon();
        if (!view) return;
        view->GetNode()->SetLocalScale(shown.groupScale);
        view->SetData(cell.posID, canvas.PosOffset(), canvas.Grid().ScaleRatio(), canvas.pictureSize, canvas.texture,
                      shown.groupScale);
        polygons.push_back(view);
    }
    GetNode()->SetLocalPosition(shown.data.groupPos);
}

void GroupView::Refresh(const PolygonGenerator& canvas) {
    for (Polygon* cell : polygons) cell->Refresh(canvas.PosOffset());
}

void GroupView::SetPosition(engine::Vector2 position) {
    GetNode()->SetLocalPosition(position);
    if (group) group->SetPosition(GetNode()->LocalPosition());
}

bool GroupView::Contains(engine::Vector2 p) const {
    if (!group) return false;
    for (const engine::RectF& r : group->Footprint()) {
        // An empty rectangle would divide by zero below.
        if (r.width <= 0 || r.height <= 0) continue;
        // A flat-topped hexagon filling r: side corners at mid-height, top and bottom edges half as wide.
        float u = (p.x - r.x) / r.width, v = (p.y - r.y) / r.height;
        if (v < 0 || v > 1 || u < 0 || u > 1) continue;
        // At mid-height (v = 0.5) the allowed distance from the centre is 0.5, the full width; at
        // v = 0 or 1 it is 0.25, so u runs from 0.25 to 0.75.
        if (std::fabs(u - 0.5f) <= 0.5f - 0.25f * std::fabs(2 * v - 1)) return true;
    }
    return false;
}

Polygon* GroupView::GetPolygon() {
    return engine::TakeFromPool(polygonsPool, [this]() -> Polygon* {
        return originPolygon.Instantiate<Polygon>(GetNode());
    });
}

void PolygonDragEditor::BeginDrag(engine::Vector2 trayPoint) {
    startPos = trayPoint;
    // Stays fixed for the whole drag, so each step snaps from the raw pointer and rounding does
    // not add up. A view at (0, -300) grabbed at (10, -290) gives (10, 10).
    offset = startPos - (group ? group->GetNode()->LocalPosition() : engine::Vector2{});
}

void PolygonDragEditor::Drag(engine::Vector2 trayPoint) {
    GroupView* view = group.get();
    if (!view || !view->group) return;
    view->SetPosition(view->group->DragPosition(trayPoint - offset));
}
