// One piece view of the level editor: the cells of a confirmed group at half size, resting where the
// author put it below the board. It shows a Group of the level editor and follows its data.
#pragma once

#include <vector>

#include "cutter/Group.h"
#include "authoring/Polygon.h"
#include "engine/core/Prefab.h"

class PolygonGenerator;

// The view's node lives in the tray container (tray units); its local position is the group's
// data.groupPos. `group` belongs to the level editor and is re-set on every sync.
class GroupView : public engine::Component {
public:
    // Shows the group's cells with the canvas's offset, scale and picture; moves the view to groupPos.
    void View(Group& group, const PolygonGenerator& canvas);
    // Cells placed again with the canvas's current offset (after an offset change).
    void Refresh(const PolygonGenerator& canvas);
    // Moves the view to `position` (tray units) and records it in the group's data.
    void SetPosition(engine::Vector2 position);
    // Whether a point in the tray container's units lies on one of the view's hexagons.
    bool Contains(engine::Vector2 trayPoint) const;
    Polygon* GetPolygon();

    Group* group = nullptr;
    engine::Prefab originPolygon;
    std::vector<Polygon*> polygons;
    std::vector<Polygon*> polygonsPool;
};

// Drags a piece view: the grab point keeps its place under the pointer, and the view's position is
// snapped towards zero to multiples of scaleRatio × groupScale × 0.25 tray units.
class PolygonDragEditor : public engine::Component {
public:
    void BeginDrag(engine::Vector2 trayPoint);
    void Drag(engine::Vector2 trayPoint);

    engine::Ref<GroupView> group;
    engine::Vector2 startPos;
    engine::Vector2 offset;
};
