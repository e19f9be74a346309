/*
 * Lays out one cell of a piece and tracks the board slot it hovers over and the one it occupies.
 * SetData shows all six edges, so SetNeighborAngle, which hides the edge towards a neighbour, has
 * to run after it. Pass records the hovered slot, Equip makes it the occupied one, and Unequip
 * forgets both.
 */
#include "board/PolygonDrag.h"

#include <cmath>

#include "board/PolygonGroup.h"
#include "board/PolygonSlot.h"
#include "progress/Extension.h"

namespace {

constexpr float kAngleTolerance = 5.0f;  // degrees, as the board slots

void show(const engine::Ref<engine::Node>& node, bool on) {
    if (node) node->SetActive(on);
}

// A window fraction; a level without a picture size shows the whole picture rather than dividing
// by zero.
float fraction(float value, int size) { return size > 0 ? value / static_cast<float>(size) : 0.0f; }

}  // namespace

void PolygonDrag::SetData(PosID id, engine::Vector2 posOffset, float scaleRatio, Vector2Int pictureSize,
                          std::shared_ptr<engine::Texture> texture) {
    posID = id;
    engine::Node* node = GetNode();
    node->SetActive(true);
    const float w = normalSize.x, h = normalSize.y, s = scaleRatio;
    // Columns stand three quarters of a width apart and odd ones are raised by half a height. With
    // w 100, h 80, no offset and scale 0.5, cell (1, 2) has raw (75, 200) and lands at (37.5,
    // 100).
    engine::Vector2 raw{0.75f * w * static_cast<float>(id.x),
                        h * static_cast<float>(id.y) + ((id.x & 1) != 0 ? h * 0.5f : 0.0f)};
    const engine::Vector2 p = (raw - posOffset) * s;
    node->SetLocalPosition(p);
    node->SetRectSize({w * s, h * s});

    // `texture` is moved from here, so nothing further down may use it.
    if (contentImage) contentImage->SetTexture(std::move(texture));
    engine::Vector2 mask{w * s, h * s};
    if (maskImage) {
        maskImage->SetRectSize(normalSize);  // its natural size first, as the template has it
        maskImage->SetRectSize(mask);
        // Its rectangle covers the cell's box, whose pivot is the lower-left corner.
        maskImage->SetLocalPosition(engine::Vector2::Scale(maskImage->Pivot(), mask));
    }
    show(tutorialObj, false);
    if (contentImage) {
        // p is measured from the picture's centre, so half the size is added to count from its
        // lower-left corner: on a picture 400 wide, p.x = -100 gives (-100 + 200) / 400 = 0.25.
        const float px = static_cast<float>(pictureSize.x), py = static_cast<float>(pictureSize.y);
        engine::RectF uv{fraction(p.x + px * 0.5f, pictureSize.x), fraction(p.y + py * 0.5f, pictureSize.y),
                         fraction(mask.x, pictureSize.x), fraction(mask.y, pictureSize.y)};
        if (pictureSize.x <= 0 || pictureSize.y <= 0) uv = {0, 0, 1, 1};
        contentImage->SetUvRect(uv);
    }
    if (edge) {
        edge->SetLocalPosition(mask * 0.5f);
        edge->SetLocalScale(s);
    }
    if (tutorialObj) {
        tutorialObj->SetLocalPosition(mask * 0.5f);
        tutorialObj->SetLocalScale(s);
    }
    // A reused cell may still have edges hidden for its former neighbours.
    for (auto* e : {&topRight, &lowerRight, &lower, &lowerLeft, &topLeft, &top}) show(*e, true);
}

void PolygonDrag::SetNeighborAngle(float angle, bool revert) {
    struct Facing {
        float direction;
        engine::Ref<engine::Node> PolygonDrag::*edge;
        engine::Ref<engine::Node> PolygonDrag::*opposite;
    };
    // Angles are in degrees, counted from the top edge towards the left. Pointers to members let
    // one static table serve every cell.
    static const Facing kFacings[] = {
        {0, &PolygonDrag::top, &PolygonDrag::lower},
        {60, &PolygonDrag::topLeft, &PolygonDrag::lowerRight},
        {120, &PolygonDrag::lowerLeft, &PolygonDrag::topRight},
        {180, &PolygonDrag::lower, &PolygonDrag::top},
        {-120, &PolygonDrag::lowerRight, &PolygonDrag::topLeft},
        {-60, &PolygonDrag::topRight, &PolygonDrag::lowerLeft},
    };
    // Directions lie 60 degrees apart and the tolerance is 5, so at most one row fits; an angle
    // that fits none hides nothing. For example, 58 hides topLeft, or lowerRight with `revert`.
    for (const Facing& f : kFacings)
        if (std::fabs(f.direction - angle) < kAngleTolerance) {
            show(this->*(revert ? f.opposite : f.edge), false);
            return;
        }
}

void PolygonDrag::ShowTutorialObj(bool on) { show(tutorialObj, on); }

bool PolygonDrag::Pass(PolygonSlot* slot) {
    bool changed = viewSlot.get() != slot;
    viewSlot = slot;
    return changed;
}

void PolygonDrag::Equip() {
    PolygonSlot* slot = viewSlot.get();
    if (!slot) return;
    // Overwrites the former reference without emptying that slot, so a cell that moves needs
    // Unequip first.
    equipSlot = slot;
    slot->Equip(this);
}

void PolygonDrag::Unequip() {
    if (PolygonSlot* slot = equipSlot.get()) {
        // Two cells of one piece may name the same place in a damaged level; only the occupant empties it.
        if (slot->GetEquipDrag() == this || slot->GetEquipDrag() == nullptr) slot->UnEquip();
    }
    // Cleared even when the slot was left to another cell, so a later Unequip cannot empty it.
    equipSlot.reset();
    viewSlot.reset();
}

PolygonGroup* PolygonDrag::polygonGroup() const {
    // Looked up on first use and again only if the reference has emptied; a cell moved under
    // another piece would still return the old one while that lives.
    if (!group_) group_ = Extension::GetTInParent<PolygonGroup>(GetNode());
    return group_.get();
}
