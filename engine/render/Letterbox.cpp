/*
 * Starts from the whole output, shortens at most one side to bring height/width into range, and
 * centres the result.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

ViewportRect Letterbox::Fit(int outputWidth, int outputHeight, float minAspect, float maxAspect) {
    int w = std::max(outputWidth, 1);
    int h = std::max(outputHeight, 1);
    float aspect = static_cast<float>(h) / static_cast<float>(w);
    ViewportRect v{0, 0, w, h};
    if (aspect > maxAspect) {
        // At the default 2.4, a 1000 × 3000 output keeps its width and gets height 2400 at y =
        // 300.
        v.height = std::max(1, static_cast<int>(std::lround(w * maxAspect)));  // bars above and below
    } else if (aspect < minAspect) {
        v.width = std::max(1, static_cast<int>(std::lround(h / minAspect)));   // bars left and right
    }
    v.x = (w - v.width) / 2;
    v.y = (h - v.height) / 2;
    return v;
}

}  // namespace engine
