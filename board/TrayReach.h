// The wider grip of the pieces resting in the tray. Tray cells are drawn at half size, smaller than
// a fingertip, so a touch that misses every cell still takes the tray piece whose nearest cell edge
// lies within `reach` canvas units: where two pieces are in reach the nearer one, on a tie the one
// drawn on top. Pieces on the board keep their exact cells as their hit area.
#pragma once

#include "board/GroupGenerator.h"
#include "board/PolygonDrag.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEvents.h"

// Scene wiring: put it on a screen-wide, invisible pointer target drawn just under the pieces, so
// that a touch on a cell, on a piece on the board or on a control above never reaches it. The node's
// own scale is the canvas's (canvas units to world). It hands the whole gesture to a cell of the
// chosen piece: the cell lifts, moves and drops the piece as if it had been touched itself.
class TrayReach : public engine::Component,
                  public engine::IPointerDownHandler,
                  public engine::IDragHandler,
                  public engine::IPointerUpHandler {
public:
    engine::Ref<GroupGenerator> tray;
    float reach = 65;  // canvas units beyond a cell's edge (24 dp on a phone 400 dp wide)

    // The tray piece a touch at this world point takes, or none. Only pieces off the board that
    // take touches now count (in the tutorial, the taught piece alone).
    PolygonGroup* PieceAt(engine::Vector2 world) const;

    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;

private:
    engine::Ref<PolygonDrag> grabbed_;
};
