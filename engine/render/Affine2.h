// A 2D affine map (rotation, per-axis scale, shear, translation) as the scene drawer composes it down
// the node tree: from a node's local units to the pixels of the viewport, so each node costs one
// product instead of a walk to the root.
#pragma once

#include <cmath>

#include "engine/core/Node.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Affine2 {
    // x' = a·x + c·y + tx,  y' = b·x + d·y + ty
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after `inner`: (this ∘ inner)(p) = this(inner(p)).
    Affine2 operator*(const Affine2& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
                a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    // The node's local → parent map: translate · rotate (degrees, counter-clockwise) · scale.
    static Affine2 Local(const Node& node) {
        Vector2 s = node.LocalScale();
        Vector2 p = node.LocalPosition();
        float r = node.LocalRotation();
        if (r == 0) return {s.x, 0, 0, s.y, p.x, p.y};
        const float cs = node.RotationCos(), sn = node.RotationSin();
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
    }
    // Lengths in target units of the local x and y unit vectors.
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }
};

}  // namespace engine
