/*
 * Places one hexagonal cell on the grid, decides which of its six border edges show, and runs its
 * highlight and occupancy. Placing computes the position first, then sizes the rectangle, then
 * lays out the children from that size. Edges are addressed by bit, so a neighbour's direction
 * becomes a bit and the bit picks the node to hide. The highlight has a single fade tween shared
 * by hovering, landing and reset, and each new fade replaces the one before.
 */
#include "board/PolygonSlot.h"

#include <cmath>
#include <iterator>

#include "board/PolygonDrag.h"
#include "engine/tween/NodeTweens.h"
#include "progress/ComfortSettings.h"

namespace {

constexpr float kAngleTolerance = 5.0f;  // degrees
constexpr float kFadeSeconds = 0.2f;
constexpr float kEquipLinger = 0.3f;     // the highlight stays under a piece that just landed

// Children that are not wired are skipped, so callers need no null checks of their own.
void show(const engine::Ref<engine::Node>& node, bool on) {
    if (node) node->SetActive(on);
}

}  // namespace

// Shows all six edges again, so neighbour edges must be hidden after this call, not before it.
void PolygonSlot::SetPos(PosID id, engine::Vector2 posOffset, float scaleRatio, float viewScale) {
    Place(id, posOffset, scaleRatio, viewScale);
    GetNode()->SetActive(true);
    resetEdges();
}

// With W = 8, H = 6, cell (1, 2), offset (2, 3) and ratio 0.5: raw is (6, 12 + 3) = (6, 15), and
// localPos is (4, 12) * 0.5 = (2, 6).
void PolygonSlot::Place(PosID id, engine::Vector2 posOffset, float scaleRatio, float viewScale) {
    posID = id;
    const float w = normalSize.x, h = normalSize.y;
    // The lowest bit decides oddness, so -1 and -3 are raised like 1 and 3.
    engine::Vector2 raw{w * 3 * 0.25f * static_cast<float>(id.x),
                        h * static_cast<float>(id.y) + ((id.x & 1) != 0 ? h * 0.5f : 0.0f)};
    localPos = (raw - posOffset) * scaleRatio;
    engine::Node* node = GetNode();
    node->SetLocalPosition(localPos * viewScale);
    node->SetRectSize({w * scaleRatio, h * scaleRatio});
    layoutChildren(scaleRatio);
}

// Reads the size back from the node, so the rectangle must be set first. For size (8, 6), pivot
// (0, 0) gives centre (4, 3).
void PolygonSlot::layoutChildren(float scaleRatio) {
    engine::Vector2 size = GetNode()->RectSize();
    // Relative to the pivot at the lower-left corner.
    engine::Vector2 centre = size * 0.5f - engine::Vector2::Scale(GetNode()->Pivot(), size);
    if (equipImage) {
        equipImage->GetNode()->SetLocalPosition(centre);
        equipImage->GetNode()->SetRectSize(size);
    }
    if (tutorialObj) {
        tutorialObj->SetLocalPosition(centre);
        tutorialObj->SetLocalScale(scaleRatio);  // drawn in template units, like the edges
    }
    if (edge) {
        edge->SetLocalPosition(centre);
        edge->SetLocalScale(scaleRatio);
    }
}

namespace {

// The six edges in bit order.
constexpr engine::Ref<engine::Node> PolygonSlot::*kEdges[] = {
    &PolygonSlot::topRight, &PolygonSlot::lowerRight, &PolygonSlot::lower,
    &PolygonSlot::lowerLeft, &PolygonSlot::topLeft, &PolygonSlot::top,
};
// Each bit's position must equal the edge's index in kEdges, since both edge loops test 1u << k
// against entry k.
constexpr unsigned kTopRight = 1u << 0, kLowerRight = 1u << 1, kLower = 1u << 2, kLowerLeft = 1u << 3,
                   kTopLeft = 1u << 4, kTop = 1u << 5;

}  // namespace

// An angle of 62 is 2 degrees from 60, so it yields topLeft, or lowerRight with `revert`. The
// comparison does not wrap: -180 matches nothing, so straight down has to arrive as +180.
unsigned PolygonSlot::FacingEdge(float angle, bool revert) {
    struct Facing {
        float direction;
        unsigned edge, opposite;
    };
    static const Facing kFacings[] = {
        {0, kTop, kLower},
        {60, kTopLeft, kLowerRight},
        {120, kLowerLeft, kTopRight},
        {180, kLower, kTop},
        {-120, kLowerRight, kTopLeft},
        {-60, kTopRight, kLowerLeft},
    };
    for (const Facing& f : kFacings)
        if (std::fabs(f.direction - angle) < kAngleTolerance) return revert ? f.opposite : f.edge;
    return 0;
}

// Only hides, so calls for several neighbours add up until the edges are reset.
void PolygonSlot::SetNeighborAngle(float angle, bool revert) {
    const unsigned facing = FacingEdge(angle, revert);
    for (size_t k = 0; k < std::size(kEdges); ++k)
        if (facing == 1u << k) show(this->*kEdges[k], false);
}

void PolygonSlot::resetEdges() { ShowEdges(0); }

// The shift binds tighter than &, so each pass tests one bit: hidden = 33 hides topRight and top.
void PolygonSlot::ShowEdges(unsigned hidden) {
    for (size_t k = 0; k < std::size(kEdges); ++k) show(this->*kEdges[k], (hidden & 1u << k) == 0);
}

void PolygonSlot::applyLook() {
    engine::Image* image = equipImage.get();
    if (!image) return;
    // The normal look is read once, before the contrast look can replace it; a later read could
    // take the contrast sprite for the normal one.
    if (!lookKnown_) {
        normalSprite_ = image->GetSprite();
        normalColor_ = image->GetColor();
        lookKnown_ = true;
    }
    const bool contrast = contrastSprite && ComfortSettings::HighContrast();
    // Opacity belongs to the fade, so the current value is carried over whichever colour is
    // chosen.
    const float alpha = image->GetColor().a;
    if (image->GetSprite() != (contrast ? contrastSprite : normalSprite_))
        image->SetSprite(contrast ? contrastSprite : normalSprite_);
    image->SetColor((contrast ? contrastColor : normalColor_).WithAlpha(alpha));
}

// Killing the previous tween also cancels a fade-out still waiting in its delay, so a new hover is
// not dimmed by an earlier landing.
void PolygonSlot::fadeHighlight(float alpha, float delay) {
    engine::KillTween(fadeTweener);
    if (!equipImage) return;
    // The look is chosen as the highlight comes up, so a change of the setting shows at the next one.
    if (alpha > 0) applyLook();
    fadeTweener = engine::tweens::Fade(equipImage.get(), alpha, kFadeSeconds).SetEase(engine::Ease::OutQuad);
    if (delay > 0) fadeTweener.SetDelay(delay);
}

void PolygonSlot::ViewEquipable(PolygonDrag* drag) { fadeHighlight(drag ? 1.0f : 0.0f, 0); }

void PolygonSlot::Equip(PolygonDrag* drag) {
    if (!drag) return;  // an occupied slot always names its occupant
    equipDrag = drag;
    equiped = true;
    fadeHighlight(0, kEquipLinger);
}

// The fade tween is not touched, so a fade-out begun by Equip still finishes.
void PolygonSlot::UnEquip() {
    equiped = false;
    equipDrag.reset();
}

// Compares grid places, so the flag alone is not enough: the occupant must still be there and
// carry this slot's own PosID.
bool PolygonSlot::EquipRight() const {
    PolygonDrag* drag = equipDrag.get();
    return equiped && drag && drag->posID == posID;
}

void PolygonSlot::ViewTutorial(bool view) { show(tutorialObj, view); }

void PolygonSlot::Reset() {
    show(tutorialObj, false);
    // A running fade would bring the highlight back after this.
    engine::KillTween(fadeTweener);
    if (equipImage) equipImage->SetAlpha(0);
    equiped = false;
    equipDrag.reset();
}
