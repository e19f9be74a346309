// Sticks an element to its parent's rectangle the way a phone layout needs: a top bar stays at the top
// and a background stretches over the whole canvas whatever the screen's proportions. The anchors are
// fractions of the parent's rect; the offsets say where this rect's corners sit from them.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

class Anchor : public Component {
public:
    // anchorMin / anchorMax: points of the parent's rect as fractions (0,0 lower-left, 1,1 upper-right).
    // offsetMin: this rect's lower-left corner minus the anchorMin point; offsetMax: its upper-right
    // corner minus the anchorMax point; both in the parent's local units. Equal anchors on an axis fix
    // the size on that axis (offsetMax − offsetMin); different ones make it stretch with the parent.
    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 OffsetMin() const { return offsetMin_; }
    Vector2 OffsetMax() const { return offsetMax_; }
    void Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax);
    // New anchors, with the offsets chosen so that the rect stays where it is now in the parent.
    void SetAnchorsKeepingRect(Vector2 anchorMin, Vector2 anchorMax);

    // Sets the node's rect size and local position (its pivot's place) from the parent's rect.
    // Nodes without a parent are left alone. The node's own scale and rotation apply around its pivot
    // afterwards, as usual.
    void Apply();
    // Applies every enabled Anchor in the active subtree of `root`, parents before children.
    static void ApplyTree(Node* root);

    // Ready-made anchors added to `node` (which should already have its designed size and position):
    // Stretch fills the parent less the given margins; Pin keeps the node's current distance from the
    // parent point `anchor` (e.g. {0.5, 1} for the top centre) and its size.
    static Anchor* Stretch(Node* node, float left = 0, float bottom = 0, float right = 0, float top = 0);
    static Anchor* Pin(Node* node, Vector2 anchor);

    // An anchor that was never given anchors or offsets takes the node's current placement (measured
    // from the parent's centre) the first time it is enabled, so adding one never moves the node.
    void OnEnable() override;
    void LateUpdate() override { Apply(); }

private:
    bool configured_ = false;
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 offsetMin_{};
    Vector2 offsetMax_{};
};

}  // namespace engine
