// A draggable cell of a piece: the part of a piece that lands in one board slot. Only the fields
// the board's slots read are here so far; the drag, the snap and the picture window of the cell are
// added with the pieces and the tray.
#pragma once

#include "board/PosID.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class PolygonSlot;

class PolygonDrag : public engine::Component {
public:
    PosID posID;                          // the cell of the level this piece cell shows
    engine::Ref<PolygonSlot> equipSlot;   // the board slot it occupies, or none
};
