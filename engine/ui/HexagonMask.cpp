#include "engine/ui/HexagonMask.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

bool HexagonMask::ContainsLocal(Vector2 local) const {
    const Node* node = GetNode();
    if (!node) return false;
    Rect r = node->LocalRect();
    if (r.width <= 0 || r.height <= 0) return false;
    // In fractions of the half-size around the centre the flat-topped hexagon is |y| ≤ 1 and
    // |x| ≤ 1 − |y| / 2 (the slanted edges run from the side corners to a quarter of the width in).
    float fx = std::fabs((local.x - (r.x + r.width * 0.5f)) / (r.width * 0.5f));
    float fy = std::fabs((local.y - (r.y + r.height * 0.5f)) / (r.height * 0.5f));
    return fy <= 1 && fx <= 1 - fy * 0.5f;
}

}  // namespace engine
