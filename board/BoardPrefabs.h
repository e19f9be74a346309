// The templates of the board: the hexagonal slot copied for every cell of a level. Its natural size
// is the cell size the level files are made for, shared with the authoring tool.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

// Natural width W and height H of one flat-topped hexagon cell (H ≈ 0.866 W), unscaled board units.
inline constexpr engine::Vector2 kSlotNormalSize{100, 86};

// A slot node named "Slot" with its PolygonSlot wired: child "Equip" (highlight image, opacity 0),
// "Tutorial" (hidden mark) and "Edge" with the six edge images topRight, lowerRight, lower,
// lowerLeft, topLeft and top outlining the hexagon. The slot is shown, unplaced, with all edges on.
engine::Prefab MakeSlotPrefab();

// The six border edges of a flat-topped hexagon of `size` centred on the container's origin: bars
// `thickness` thick (and `overlap` longer, to close the corners) running counter-clockwise from corner
// to corner, so each bar's local +y side faces the inside of the cell.
struct HexEdges {
    engine::Ref<engine::Node> topRight, lowerRight, lower, lowerLeft, topLeft, top;
};
HexEdges AddHexEdges(engine::Node* container, engine::Vector2 size, float thickness, float overlap, engine::Color color);
