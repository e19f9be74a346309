/*
 * Converts between a node's placement and anchors with offsets, measured in the parent's rect.
 * Apply goes from offsets to size and position, and SetAnchorsKeepingRect does the reverse without
 * moving the node. Both go through the lower-left corner, because a node's position is that of its
 * pivot.
 */
#include "engine/ui/Anchor.h"

namespace engine {

namespace {

// The anchor point `fraction` of the parent's rect, in the parent's local units.
Vector2 pointOf(const Node* parent, Vector2 fraction) {
    // With x = -540 and width 1080, fraction 0.5 lands on 0.
    Rect r = parent->LocalRect();
    return {r.x + r.width * fraction.x, r.y + r.height * fraction.y};
}

}  // namespace

void Anchor::Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    offsetMin_ = offsetMin;
    offsetMax_ = offsetMax;
    configured_ = true;
    Apply();
}

void Anchor::SetAnchorsKeepingRect(Vector2 anchorMin, Vector2 anchorMax) {
    Node* node = GetNode();
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    configured_ = true;
    if (!node || !node->Parent()) return;
    Vector2 size = node->RectSize();
    // The pivot is a fraction of the size, so size times pivot is its distance from the lower-left
    // corner.
    Vector2 lowerLeft = node->LocalPosition() - Vector2::Scale(size, node->Pivot());
    offsetMin_ = lowerLeft - pointOf(node->Parent(), anchorMin);
    offsetMax_ = lowerLeft + size - pointOf(node->Parent(), anchorMax);
}

void Anchor::OnEnable() {
    if (!configured_) SetAnchorsKeepingRect(anchorMin_, anchorMax_);
    Apply();
}

void Anchor::Apply() {
    Node* node = GetNode();
    if (!node || !node->Parent()) return;
    Vector2 lowerLeft = pointOf(node->Parent(), anchorMin_) + offsetMin_;
    Vector2 upperRight = pointOf(node->Parent(), anchorMax_) + offsetMax_;
    Vector2 size = upperRight - lowerLeft;
    node->SetRectSize(size);
    node->SetLocalPosition(lowerLeft + Vector2::Scale(size, node->Pivot()));
}

void Anchor::ApplyTree(Node* root) {
    if (!root || !root->ActiveSelf()) return;
    for (auto& c : root->Components())
        if (auto* a = dynamic_cast<Anchor*>(c.get()); a && a->Enabled() && !a->IsDestroying()) a->Apply();
    // Children come last because their rects are computed from the size this node has just been
    // given.
    for (auto& child : root->Children()) ApplyTree(child.get());
}

Anchor* Anchor::Stretch(Node* node, float left, float bottom, float right, float top) {
    auto* a = node->AddComponent<Anchor>();
    // Right and top margins are negated because offsets point up and right: a margin of 20 on both
    // sides of a 1080 wide parent leaves 1040.
    a->Set({0, 0}, {1, 1}, {left, bottom}, {-right, -top});
    return a;
}

Anchor* Anchor::Pin(Node* node, Vector2 anchor) {
    auto* a = node->AddComponent<Anchor>();  // keeps the placement on enable, so re-anchoring is exact
    a->SetAnchorsKeepingRect(anchor, anchor);
    return a;
}

}  // namespace engine
