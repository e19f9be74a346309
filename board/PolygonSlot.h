// One hexagonal place of the board (and, inside every piece, the piece's outline in the tray): its
// spot on the hex grid, its six border edges of which those facing a neighbour are hidden, the
// highlight under a hovering piece, and the cell that occupies it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "board/PosID.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/resources/Sprite.h"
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
    // The highlight's high-contrast look for colour-blind players (a thick two-colour outline in
    // place of the tint): shown instead of the normal look while that setting is on. None keeps
    // the normal look.
    std::shared_ptr<engine::Sprite> contrastSprite;
    engine::Color contrastColor = engine::Color::Hex(0xffffff);

    // ---- placing
    // Puts the slot on cell `posID`: raw place (0.75·W·x, H·y + H/2 for odd x), minus `posOffset`,
    // times `scaleRatio`, times `viewScale` (1 for both the board and the pieces). Sizes the rectangle
    // and the edges by `scaleRatio`, shows the slot and all six edges.
    void SetPos(PosID posID, engine::Vector2 posOffset, float scaleRatio, float viewScale);
    // SetPos without the showing: place, rectangle and children only. The board places every slot
    // while they are hidden, settles their edges, then shows them, so no edge is shown and hidden
    // again within one build.
    void Place(PosID posID, engine::Vector2 posOffset, float scaleRatio, float viewScale);
    // Hides the edge that faces a neighbour lying in direction `angle` (degrees counter-clockwise
    // from up); with `revert` the neighbour lies the opposite way. An angle more than 5 degrees off
    // every multiple of 60 hides nothing.
    void SetNeighborAngle(float angle, bool revert);
    void resetEdges();
    // The edge SetNeighborAngle would hide, as a bit (1 << k, k counting topRight, lowerRight, lower,
    // lowerLeft, topLeft, top), or 0 for none.
    static unsigned FacingEdge(float angle, bool revert);
    // Shows every edge except those whose bit is in `hidden`; an edge already as wanted is left alone.
    void ShowEdges(unsigned hidden);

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
    // Gives the highlight the look the high-contrast setting asks for now (its opacity kept).
    void applyLook();

    PosID posID;
    engine::Vector2 localPos;
    bool equiped = false;
    engine::Ref<PolygonDrag> equipDrag;
    engine::Tween fadeTweener;
    bool lookKnown_ = false;  // the normal look below has been read from the highlight
    std::shared_ptr<engine::Sprite> normalSprite_;
    engine::Color normalColor_;
};

// The neighbour pass shared by the board and the pieces: calls visit(i, j, angle) for every pair of
// slots i < j closer than `reach`, with the signed angle in degrees from up to the step from i to j
// (counter-clockwise positive, straight down read as +180), in order of i, then of j's column, row and
// index. Slots are placed by their grid place (SetPos or Place), so only those in neighbouring
// columns and rows can be that close: they are found by grid place, not by measuring every pair.
// `reach` is at most one cell width W. Linear in the slots for a board that fills most of its
// bounding box; a scattered one is looked up in sorted order instead.
template <class Visit>
void ForEachNeighbourPair(const std::vector<PolygonSlot*>& slots, float reach, Visit&& visit) {
    const size_t n = slots.size();
    if (n < 2) return;
    // Rows a neighbour within one width can be away: the half-row shift of odd columns included.
    const engine::Vector2 size = slots.front()->normalSize;
    const int64_t rowSpan = size.y > 0 ? std::max(1, static_cast<int>(std::ceil(size.x / size.y + 0.5f))) : 1;
    struct Place {
        int64_t x, y;
        engine::Vector2 at;
    };
    std::vector<Place> places(n);
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (size_t i = 0; i < n; ++i) {
        const PosID p = slots[i]->GetPosID();
        places[i] = {p.x, p.y, slots[i]->GetLocalPos()};
        minX = std::min(minX, places[i].x), maxX = std::max(maxX, places[i].x);
        minY = std::min(minY, places[i].y), maxY = std::max(maxY, places[i].y);
    }
    const engine::Vector2 up{0, 1};
    auto pair = [&](size_t i, size_t j) {
        const engine::Vector2 d = places[j].at - places[i].at;
        if (d.Length() >= reach) return;
        float angle = engine::Vector2::SignedAngle(up, d);
        if (angle <= -180.0f) angle = 180.0f;
        visit(i, j, angle);
    };
    const int64_t columns = maxX - minX + 1, rows = maxY - minY + 1;
    if (columns <= static_cast<int64_t>(4 * n + 64) / rows) {
        // Buckets by grid place, column by column: the slots of place k are members[first[k] ..
        // first[k + 1]), in board order.
        const size_t cellsInBox = static_cast<size_t>(columns * rows);
        auto key = [&](int64_t x, int64_t y) { return static_cast<size_t>((x - minX) * rows + (y - minY)); };
        std::vector<uint32_t> first(cellsInBox + 1, 0), members(n);
        for (const Place& p : places) ++first[key(p.x, p.y) + 1];
        for (size_t k = 0; k < cellsInBox; ++k) first[k + 1] += first[k];
        std::vector<uint32_t> fill(first.begin(), first.end() - 1);
        for (size_t i = 0; i < n; ++i) members[fill[key(places[i].x, places[i].y)]++] = static_cast<uint32_t>(i);
        for (size_t i = 0; i < n; ++i) {
            const Place& p = places[i];
            for (int64_t x = std::max(minX, p.x - 1); x <= std::min(maxX, p.x + 1); ++x) {
                const size_t from = key(x, std::max(minY, p.y - rowSpan)), to = key(x, std::min(maxY, p.y + rowSpan));
                for (uint32_t m = first[from]; m < first[to + 1]; ++m)
                    if (members[m] > i) pair(i, members[m]);
            }
        }
        return;
    }
    struct Sorted {
        int64_t x, y;
        size_t index;
    };
    auto before = [](const Sorted& a, const Sorted& b) {
        return a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.index < b.index);
    };
    std::vector<Sorted> sorted(n);
    for (size_t i = 0; i < n; ++i) sorted[i] = {places[i].x, places[i].y, i};
    std::sort(sorted.begin(), sorted.end(), before);
    for (size_t i = 0; i < n; ++i) {
        const Place& p = places[i];
        for (int64_t x = p.x - 1; x <= p.x + 1; ++x) {
            // The places of column x with rows p.y - rowSpan .. p.y + rowSpan, in row order.
            auto it = std::lower_bound(sorted.begin(), sorted.end(), Sorted{x, p.y - rowSpan, 0}, before);
            for (; it != sorted.end() && it->x == x && it->y <= p.y + rowSpan; ++it)
                if (it->index > i) pair(i, it->index);
        }
    }
}
