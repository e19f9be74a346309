// One hexagonal place of the board (and, inside every piece, the piece's outline in the tray): its
// spot on the hex grid, its six border edges of which those facing a neighbour are hidden, the
// highlight under a hovering piece, and the cell that occupies it.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/PosID.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

class PolygonDrag;

// Scene wiring (set by MakeSlotPrefab): the slot's node is its rectangle, pivot at the lower-left
// corner, so its local position is the lower-left corner of the cell's bounding box. The children
// "Equip", "Tutorial" and "Edge" are centred in that rectangle; "Equip" fills it.
class PolygonSlot : public engine::Component {
public:
    // ---- scene content
    engine::Ref<engine::Image> equipImage;  // highlight; only its opacity is animated
    engine::Ref<engine::Node> tutorialObj;  // tutorial mark, hidden unless the tutorial points here
    engine::Ref<engine::Node> edge;         // holds the six edges; scaled with the cell
    engine::Ref<engine::Node> topRight, lowerRight, lower, lowerLeft, topLeft, top;
    engine::Vector2 normalSize;             // template width W and height H, unscaled board units

    // ---- placing
    // Puts the slot on cell `posID`: raw place (0.75·W·x, H·y + H/2 for odd x), minus `posOffset`,
    // times `scaleRatio`, times `viewScale` (1 for both the board and the pieces). Sizes the rectangle
    // and the edges by `scaleRatio`, shows the slot and all six edges.
    void SetPos(PosID posID, engine::Vector2 posOffset, float scaleRatio, float viewScale);
    // Hides the edge that faces a neighbour lying in direction `angle` (degrees counter-clockwise
    // from up); with `revert` the neighbour lies the opposite way. An angle more than 5 degrees off
    // every multiple of 60 hides nothing.
    void SetNeighborAngle(float angle, bool revert);
    void resetEdges();

    // ---- highlight and occupant
    // Fades the highlight to 1 while `drag` hovers over the slot, to 0 for none (0.2 s).
    void ViewEquipable(PolygonDrag* drag);
    // `drag` now occupies the slot; the highlight lingers 0.3 s under it, then fades out in 0.2 s.
    void Equip(PolygonDrag* drag);
    // Empties the slot; the highlight is left as it is.
    void UnEquip();
    // True when the slot is occupied by the cell of its own grid place.
    bool EquipRight() const;
    void ViewTutorial(bool view);
    // Back to a free, empty slot: tutorial mark hidden, highlight off at once (colour kept).
    void Reset();

    // ---- state (read-only outside)
    PosID GetPosID() const { return posID; }
    // Board place before the view scale: (raw − offset) × scale ratio. The neighbour pass uses it.
    engine::Vector2 GetLocalPos() const { return localPos; }
    bool IsEquiped() const { return equiped; }
    PolygonDrag* GetEquipDrag() const { return equipDrag.get(); }
    const engine::Tween& FadeTweener() const { return fadeTweener; }

private:
    void layoutChildren(float scaleRatio);
    void fadeHighlight(float alpha, float delay);

    PosID posID;
    engine::Vector2 localPos;
    bool equiped = false;
    engine::Ref<PolygonDrag> equipDrag;
    engine::Tween fadeTweener;
};

// The neighbour pass shared by the board and the pieces: calls visit(i, j, angle) for every pair of
// slots i < j closer than `reach`, with the signed angle in degrees from up to the step from i to j
// (counter-clockwise positive, straight down read as +180). Slots are placed by their grid place
// (SetPos), so only those in neighbouring columns and rows can be that close: they are found by a
// look-up of grid places rather than by measuring every pair. `reach` is at most one cell width W.
template <class Visit>
void ForEachNeighbourPair(const std::vector<PolygonSlot*>& slots, float reach, Visit&& visit) {
    if (slots.size() < 2) return;
    const engine::Vector2 up{0, 1};
    // Rows a neighbour within one width can be away: the half-row shift of odd columns included.
    const engine::Vector2 size = slots.front()->normalSize;
    const int rowSpan = size.y > 0 ? std::max(1, static_cast<int>(std::ceil(size.x / size.y + 0.5f))) : 1;
    struct Place {
        PosID pos;
        size_t index;
    };
    auto before = [](const Place& a, const Place& b) {
        return a.pos.x != b.pos.x ? a.pos.x < b.pos.x : (a.pos.y != b.pos.y ? a.pos.y < b.pos.y : a.index < b.index);
    };
    std::vector<Place> places;
    places.reserve(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) places.push_back({slots[i]->GetPosID(), i});
    std::sort(places.begin(), places.end(), before);
    for (size_t i = 0; i < slots.size(); ++i) {
        const PosID p = slots[i]->GetPosID();
        for (int dx = -1; dx <= 1; ++dx) {
            // The places of column p.x + dx with rows p.y - rowSpan .. p.y + rowSpan, in row order.
            auto it = std::lower_bound(places.begin(), places.end(), Place{{p.x + dx, p.y - rowSpan}, 0}, before);
            for (; it != places.end() && it->pos.x == p.x + dx && it->pos.y <= p.y + rowSpan; ++it) {
                const size_t j = it->index;
                if (j <= i) continue;
                engine::Vector2 d = slots[j]->GetLocalPos() - slots[i]->GetLocalPos();
                if (d.Length() >= reach) continue;
                float angle = engine::Vector2::SignedAngle(up, d);
                if (angle <= -180.0f) angle = 180.0f;
                visit(i, j, angle);
            }
        }
    }
}
