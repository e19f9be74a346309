/*
 * Produces the opaque, correctly sized picture of a level and measures how much its cells differ
 * in colour. Fit drives the first job: CropSize gives the window's size, the focus places it,
 * Flattened removes transparency, and a resize follows if the size still differs. CellSpread works
 * separately on a picture and a grid, reducing each cell to one mean colour before comparing.
 * Sources are only read; results are new textures.
 */
#include "cutter/LevelPicture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cutter/CanvasGrid.h"
#include "engine/core/Log.h"

std::shared_ptr<engine::Texture> LevelPicture::Flattened(const engine::Texture& source,
                                                         engine::Color32 background) {
    auto flat = std::make_shared<engine::Texture>(source.Width(), source.Height());
    std::vector<engine::Color32> pixels = source.GetPixels();
    for (engine::Color32& p : pixels) {
        if (p.a == 255) continue;
        auto mix = [&](uint8_t c, uint8_t bg) {
            // Adding 127 before the division rounds to the nearest value: colour 0 at alpha 128
            // over 250 gives (31750 + 127) / 255 = 125, where plain division would give 124.
            return static_cast<uint8_t>((c * p.a + bg * (255 - p.a) + 127) / 255);
        };
        p = {mix(p.r, background.r), mix(p.g, background.g), mix(p.b, background.b), 255};
    }
    flat->SetPixels(pixels);
    return flat;
}

Vector2Int LevelPicture::CropSize(Vector2Int sourceSize, Vector2Int size, float zoom) {
    if (size.x <= 0 || size.y <= 0 || sourceSize.x <= 0 || sourceSize.y <= 0) return {0, 0};
    zoom = std::max(1.0f, zoom);
    // The side that is too long for the target shape is shortened, then both are divided by zoom.
    // A 4000 x 3000 source for a 1000 x 500 level becomes 4000 x 2000, and 2000 x 1000 at zoom 2.
    const double aspect = static_cast<double>(size.x) / size.y;
    double cw = sourceSize.x, ch = sourceSize.y;
    if (cw / ch > aspect)
        cw = ch * aspect;
    else
        ch = cw / aspect;
    return {std::clamp(static_cast<int>(std::lround(cw / zoom)), 1, sourceSize.x),
            std::clamp(static_cast<int>(std::lround(ch / zoom)), 1, sourceSize.y)};
}

float LevelPicture::CellSpread(const engine::Texture& picture, const CanvasGrid& grid,
                               const std::vector<PosID>& cells) {
    const int w = picture.Width(), h = picture.Height();
    if (cells.empty() || w <= 0 || h <= 0) return 0;
    const std::vector<engine::Color32>& pixels = picture.GetPixels();
    std::vector<std::array<double, 3>> means;
    means.reserve(cells.size());
    for (PosID cell : cells) {
        // The middle of the cell's rectangle stands for its hexagon: the corners belong to neighbours.
        engine::RectF window = grid.TextureWindow(cell);
        // The window is in fractions of the picture. The clamps keep the sample inside the picture
        // and at least one pixel wide and high, so n below cannot be zero.
        int x0 = std::clamp(static_cast<int>((window.x + window.width * 0.2f) * w), 0, w - 1);
        int x1 = std::clamp(static_cast<int>((window.x + window.width * 0.8f) * w), x0 + 1, w);
        int y0 = std::clamp(static_cast<int>((window.y + window.height * 0.15f) * h), 0, h - 1);
        int y1 = std::clamp(static_cast<int>((window.y + window.height * 0.85f) * h), y0 + 1, h);
        std::array<double, 3> sum{0, 0, 0};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const engine::Color32& p = pixels[static_cast<size_t>(y) * w + x];
                sum[0] += p.r;
                sum[1] += p.g;
                sum[2] += p.b;
            }
        const double n = static_cast<double>(x1 - x0) * (y1 - y0);
        means.push_back({sum[0] / n, sum[1] / n, sum[2] / n});
    }
    std::array<double, 3> mean{0, 0, 0};
    for (const auto& m : means)
        for (int c = 0; c < 3; ++c) mean[c] += m[c] / static_cast<double>(means.size());
    double squares = 0;
    for (const auto& m : means)
        for (int c = 0; c < 3; ++c) squares += (m[c] - mean[c]) * (m[c] - mean[c]);
    // Two cells with means (0,0,0) and (60,0,0) lie 30 from their common mean, so the result is
    // the root of (900 + 900) / 2, which is 30.
    return static_cast<float>(std::sqrt(squares / static_cast<double>(means.size())));
}

std::shared_ptr<engine::Texture> LevelPicture::Fit(const engine::Texture& source, Vector2Int size,
                                                   engine::Vector2 focus, float zoom,
                                                   engine::Color32 background) {
    const int sw = source.Width(), sh = source.Height();
    if (size.x <= 0 || size.y <= 0 || sw <= 0 || sh <= 0) {
        engine::Log::Error("level picture: empty source or target size");
        return nullptr;
    }
    const Vector2Int cropSize = CropSize({sw, sh}, size, zoom);
    const int cropW = cropSize.x, cropH = cropSize.y;
    int left = static_cast<int>(std::lround(focus.x * sw - cropW / 2.0));
    int top = static_cast<int>(std::lround(focus.y * sh - cropH / 2.0));
    // A focus near an edge slides the window back inside. CropSize never exceeds the source, which
    // keeps the upper bounds here from going negative.
    left = std::clamp(left, 0, sw - cropW);
    top = std::clamp(top, 0, sh - cropH);
    // Textures count rows from the bottom.
    std::shared_ptr<engine::Texture> crop = source.Cropped(left, sh - top - cropH, cropW, cropH);
    if (!crop) return nullptr;
    // Blending comes before scaling, so the resize works on opaque pixels only.
    std::shared_ptr<engine::Texture> flat = Flattened(*crop, background);
    if (flat->Width() == size.x && flat->Height() == size.y) return flat;
    return flat->Resized(size.x, size.y);
}
