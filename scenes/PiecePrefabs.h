// The templates of the level screen's board and tray in the game's look: the board slot (a soft well
// with the picture's outline and a hexagonal highlight), the outline slot a piece leaves in the tray,
// the cell that shows its window of the picture, the piece that holds both, and the tutorial hand.
#pragma once

#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/curve/AnimationCurve.h"

namespace scenes {

// A board slot: MakeSlotPrefab's structure, with a hexagonal well under it and a hexagonal highlight.
engine::Prefab MakeBoardSlotPrefab();
// The outline of a piece in the tray: a faint hexagon with thin light edges; never highlighted.
engine::Prefab MakeOutlineSlotPrefab();
// A cell ("Cell", pivot at the lower-left corner): "Mask" (the picture through a hexagon), "Edge"
// (six edges and the touch area, which covers the hexagon's middle so neighbouring cells never
// compete for a touch) and "Tutorial" (a mark). Its clips and pop curve are the game's.
engine::Prefab MakeCellPrefab();
// A piece ("Piece") with "Outline" (a fade group holding the hidden outline-slot template) and
// "Cells" (holding the hidden cell template), its PolygonGroup wired to both templates.
engine::Prefab MakePiecePrefab();

// The pop of a piece lifted off the board: from 1 up a little and back to 1.
std::shared_ptr<const engine::AnimationCurve> PiecePopCurve();

// Adds the tutorial hand under `parent` (hidden) and returns its node; its Hand slides on an
// ease-in-out curve and its fingertip is at the node's origin.
engine::Node* AddTutorialHand(engine::Node* parent);

}  // namespace scenes
