#include "board/TrayReach.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/PolygonGroup.h"
#include "board/SlotGenerator.h"
#include "engine/render/Camera.h"

namespace {

float segmentDistance(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b) {
    engine::Vector2 ab = b - a, ap = p - a;
    float length2 = ab.x * ab.x + ab.y * ab.y;
    float t = length2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / length2, 0.0f, 1.0f) : 0;
    engine::Vector2 d = ap - ab * t;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// Distance from `p` to a flat-topped hexagon of half width `a` and half height `b` centred on the
// origin (0 inside). By symmetry the first quadrant holds the nearest point: the top edge's right
// half and the upper-right slanted edge.
float hexagonDistance(engine::Vector2 p, float a, float b) {
    p = {std::fabs(p.x), std::fabs(p.y)};
    if (a <= 0 || b <= 0) return std::sqrt(p.x * p.x + p.y * p.y);
    if (p.y <= b && p.x <= a - p.y * 0.5f * a / b) return 0;
    const engine::Vector2 top{0, b}, corner{a * 0.5f, b}, side{a, 0};
    return std::min(segmentDistance(p, top, corner), segmentDistance(p, corner, side));
}

// The nearest cell edge of `group` from a world point, in world units. The cells and their
// hexagons are unrotated children of the cells layer, so the point is taken into that layer once.
float pieceDistance(const PolygonGroup& group, engine::Vector2 world) {
    const engine::Node* layer = group.dragParent.get();
    const float scale = layer->LossyScale().x;
    const engine::Vector2 p = layer->InverseTransformPoint(world);
    float best = std::numeric_limits<float>::max();
    for (const PolygonDrag* cell : group.drags) {
        const engine::Node* node = cell->GetNode();
        const engine::Node* mask = cell->maskImage.get();
        if (!mask || !node->ActiveSelf()) continue;
        const engine::Rect r = mask->LocalRect();
        const engine::Vector2 cellScale = node->LocalScale(), maskScale = mask->LocalScale();
        const engine::Vector2 centre =
            node->LocalPosition() +
            engine::Vector2::Scale(mask->LocalPosition() +
                                       engine::Vector2::Scale({r.x + r.width * 0.5f, r.y + r.height * 0.5f}, maskScale),
                                   cellScale);
        const float a = r.width * 0.5f * maskScale.x * cellScale.x, b = r.height * 0.5f * maskScale.y * cellScale.y;
        best = std::min(best, hexagonDistance(p - centre, a, b));
    }
    return best == std::numeric_limits<float>::max() ? best : best * scale;
}

}  // namespace

PolygonGroup* TrayReach::PieceAt(engine::Vector2 world) const {
    GroupGenerator* generator = tray.get();
    if (!generator) return nullptr;
    const float limit = reach * GetNode()->LossyScale().x;
    PolygonGroup* chosen = nullptr;
    float chosenDistance = 0;
    int chosenOrder = -1;
    for (PolygonGroup* group : generator->groups) {
        if (!group || group->drags.empty() || group->equiped() || !group->dragParent) continue;
        if (!group->GetNode()->ActiveInHierarchy() || !group->dragParent->ActiveSelf()) continue;
        if (!group->drags.front()->TakesTouch()) continue;
        const float d = pieceDistance(*group, world);
        if (d > limit) continue;
        const int order = group->GetNode()->SiblingIndex();
        if (!chosen || d < chosenDistance || (d == chosenDistance && order > chosenOrder)) {
            chosen = group;
            chosenDistance = d;
            chosenOrder = order;
        }
    }
    return chosen;
}

void TrayReach::OnPointerDown(const engine::PointerEventData& e) {
    grabbed_.reset();
    // The screen-wide target hears every touch that misses the pieces while the level opens: the
    // first one cuts the opening short (and may still take a piece within reach).
    if (SlotGenerator* board = SlotGenerator::instance(); board && board->Opening()) board->EndOpening();
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    PolygonGroup* group = PieceAt(camera->ScreenToWorldPoint(e.position));
    if (!group) return;
    grabbed_ = group->drags.front();
    grabbed_->OnPointerDown(e);
}

void TrayReach::OnDrag(const engine::PointerEventData& e) {
    if (PolygonDrag* cell = grabbed_.get()) cell->OnDrag(e);
}

void TrayReach::OnPointerUp(const engine::PointerEventData& e) {
    PolygonDrag* cell = grabbed_.get();
    grabbed_.reset();
    if (cell) cell->OnPointerUp(e);
}
