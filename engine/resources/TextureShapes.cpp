#include "engine/resources/TextureShapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<Texture> CoverFit(const Texture& source, int width, int height) {
    const int w = source.Width(), h = source.Height();
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return source.Resized(width, height);
    // The largest window of the wanted proportions that fits, centred.
    const double want = static_cast<double>(width) / height;
    int cw = w, ch = h;
    if (static_cast<double>(w) / h > want) cw = std::max(1, static_cast<int>(std::lround(h * want)));
    else ch = std::max(1, static_cast<int>(std::lround(w / want)));
    if (cw == w && ch == h) return source.Resized(width, height);
    auto window = source.Cropped((w - cw) / 2, (h - ch) / 2, cw, ch);
    return window ? window->Resized(width, height) : nullptr;
}

std::shared_ptr<Texture> RoundedCorners(const Texture& source, float radius) {
    // A copy in which only the corner pixels change: the picture's pixels are copied once.
    auto out = std::make_shared<Texture>(source);
    const int w = source.Width(), h = source.Height();
    const float r = std::min(radius, 0.5f * static_cast<float>(std::min(w, h)));
    if (r > 0) {
        for (int y = 0; y < h; ++y) {
            // Distance into the corner square from the nearer edge, measured at pixel centres.
            const float py = static_cast<float>(y) + 0.5f;
            const float dy = std::max({0.0f, r - py, py - (static_cast<float>(h) - r)});
            if (dy <= 0) continue;
            for (int x = 0; x < w; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                const float dx = std::max({0.0f, r - px, px - (static_cast<float>(w) - r)});
                if (dx <= 0) continue;
                const float outside = std::sqrt(dx * dx + dy * dy) - r;  // > 0 beyond the arc
                const float keep = std::clamp(0.5f - outside, 0.0f, 1.0f);
                Color32 c = out->GetPixel(x, y);
                c.a = static_cast<uint8_t>(std::lround(static_cast<float>(c.a) * keep));
                out->SetPixel(x, y, c);
            }
        }
    }
    out->Apply();
    return out;
}

}  // namespace engine
