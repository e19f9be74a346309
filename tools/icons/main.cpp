// mosivo-icons: draws the game's icons from its own art, for the web app's manifest and the desktop
// package. The first collection's icon picture fills a flat-topped hexagon with a light rim, on the
// blue-to-violet of the splash screen:
//   icon-N.png           N = 16 ... 512, a rounded square (what a menu or a browser tab shows)
//   icon-maskable-512.png the full square, the hexagon inside the middle 80 % (a phone's launcher cuts
//                         its own shape out of it)
//   favicon.ico           the 16, 32 and 48 pixel icons in one file
//
//   mosivo-icons --content DIR --out DIR
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/Texture.h"

namespace {

namespace fs = std::filesystem;
using engine::Color32;
using engine::Texture;

struct Rgb {
    float r, g, b;
};
// The splash screen's backdrop, top and bottom.
constexpr Rgb kTop{0x5c / 255.0f, 0x8d / 255.0f, 0xf2 / 255.0f};
constexpr Rgb kBottom{0xa2 / 255.0f, 0x7c / 255.0f, 0xf0 / 255.0f};
constexpr Rgb kRim{0xff / 255.0f, 0xfc / 255.0f, 0xf7 / 255.0f};

// Inside a flat-topped hexagon of circumradius r around the origin.
bool inHexagon(float x, float y, float r) {
    const float s = std::sqrt(3.0f);
    x = std::fabs(x);
    y = std::fabs(y);
    return y <= s / 2 * r && s * x + y <= s * r;
}

// Inside a square of side `size` with corners rounded by `radius`.
bool inRoundedSquare(float x, float y, float size, float radius) {
    float cx = std::fmin(std::fmax(x, radius), size - radius), cy = std::fmin(std::fmax(y, radius), size - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// One icon: `full` paints the whole square (maskable), else a rounded square; the hexagon's
// circumradius is `hexShare` of the side.
std::shared_ptr<Texture> drawIcon(const Texture& picture, int size, bool full, float hexShare) {
    auto icon = std::make_shared<Texture>(size, size);
    const float side = static_cast<float>(size);
    const float r = hexShare * side, rimWidth = std::fmax(1.0f, 0.07f * r);
    const float inner = r - rimWidth;
    // The picture covers the hexagon's inner box.
    const int pictureSide = std::max(1, static_cast<int>(std::ceil(2 * inner)));
    auto scaled = picture.Resized(pictureSide, pictureSide);
    constexpr int kSamples = 4;  // 4 × 4 samples a pixel: smooth edges at 16 pixels too
    std::vector<Color32> pixels(static_cast<size_t>(size) * size);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float red = 0, green = 0, blue = 0, alpha = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Top-down coordinates of the sample.
                    float x = px + (sx + 0.5f) / kSamples, y = (size - 1 - py) + (sy + 0.5f) / kSamples;
                    if (!full && !inRoundedSquare(x, y, side, 0.18f * side)) continue;
                    float dx = x - side / 2, dy = y - side / 2;
                    Rgb c;
                    if (inHexagon(dx, dy, inner)) {
                        Color32 p = scaled ? scaled->GetPixel(static_cast<int>(dx + inner), static_cast<int>(inner - dy))
                                           : Color32{255, 255, 255, 255};
                        c = {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f};
                    } else if (inHexagon(dx, dy, r)) {
                        c = kRim;
                    } else {
                        float t = y / side;
                        c = {kTop.r + (kBottom.r - kTop.r) * t, kTop.g + (kBottom.g - kTop.g) * t,
                             kTop.b + (kBottom.b - kTop.b) * t};
                        // A soft shadow under the hexagon's lower edge.
                        if (inHexagon(dx, dy - 0.05f * r, r * 1.02f)) c = {c.r * 0.82f, c.g * 0.82f, c.b * 0.86f};
                    }
                    red += c.r;
                    green += c.g;
                    blue += c.b;
                    alpha += 1;
                }
            }
            auto& out = pixels[static_cast<size_t>(py) * size + px];
            if (alpha == 0) continue;
            auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
            out = {byte(red / alpha), byte(green / alpha), byte(blue / alpha), byte(alpha / (kSamples * kSamples))};
        }
    }
    icon->SetPixels(pixels);
    return icon;
}

// An .ico file holding PNG images (read by every browser since 2008 and by the desktops).
bool writeIco(const fs::path& file, const std::vector<std::vector<uint8_t>>& pngs, const std::vector<int>& sizes) {
    std::vector<uint8_t> out;
    auto put16 = [&out](unsigned v) { out.push_back(v & 255); out.push_back((v >> 8) & 255); };
    auto put32 = [&](unsigned v) { put16(v & 0xffff); put16(v >> 16); };
    put16(0);
    put16(1);
    put16(static_cast<unsigned>(pngs.size()));
    unsigned offset = 6 + 16 * static_cast<unsigned>(pngs.size());
    for (size_t i = 0; i < pngs.size(); ++i) {
        out.push_back(static_cast<uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
        out.push_back(static_cast<uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
        out.push_back(0);
        out.push_back(0);
        put16(1);
        put16(32);
        put32(static_cast<unsigned>(pngs[i].size()));
        put32(offset);
        offset += static_cast<unsigned>(pngs[i].size());
    }
    for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path content, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        if (name == "--content") content = argv[i + 1];
        else if (name == "--out") out = argv[i + 1];
    }
    if (content.empty() || out.empty()) {
        std::fprintf(stderr, "usage: mosivo-icons --content DIR --out DIR\n");
        return 2;
    }
    auto picture = Texture::LoadFromFile(content / "Maps" / "Map 000" / "map icon.jpg");
    if (!picture) {
        std::fprintf(stderr, "mosivo-icons: cannot read the first collection's icon in %s\n", content.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    std::vector<std::vector<uint8_t>> icoImages;
    std::vector<int> icoSizes;
    for (int size : {16, 24, 32, 48, 64, 128, 192, 256, 512}) {
        auto icon = drawIcon(*picture, size, false, 0.42f);
        if (!icon->SavePNG(out / ("icon-" + std::to_string(size) + ".png"))) return 1;
        if (size == 16 || size == 32 || size == 48) {
            icoImages.push_back(icon->EncodeToPNG());
            icoSizes.push_back(size);
        }
    }
    // A launcher's mask keeps at least the circle of 40 % of the side around the middle.
    if (!drawIcon(*picture, 512, true, 0.36f)->SavePNG(out / "icon-maskable-512.png")) return 1;
    if (!writeIco(out / "favicon.ico", icoImages, icoSizes)) {
        std::fprintf(stderr, "mosivo-icons: cannot write %s\n", (out / "favicon.ico").c_str());
        return 1;
    }
    return 0;
}
