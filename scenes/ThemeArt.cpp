/*
 * Draws the game's interface pictures from distance functions and small colour formulas, or reads
 * them from packaged content when a picture of the right name and size is there. A sprite builder
 * hands raster a name, a size and a function giving the colour at a point; raster tries the baked
 * file first and otherwise has drawn sample the function. Backdrop has its own pixel loop and also
 * keeps its latest texture and one background read in shared state, which PrefetchBackdrop fills.
 * Bake sets gBakeInto, which turns reading off and writing on, runs the same builders, then clears
 * it.
 */
#include "scenes/ThemeArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/resources/LoadQueue.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Texture.h"
#include "scenes/Theme.h"

namespace scenes {

using engine::Color;
using engine::Vector2;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSamples = 4;  // per axis, per pixel

Color rgba(uint32_t hex, float a = 1) { return Color::Hex(hex, a); }
Color grey(float v, float a = 1) { return {v, v, v, a}; }
// The clamp lets callers pass a ratio that slightly overshoots. Gem's table gradient, for example,
// reaches about 1.01 at its top edge.
Color mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// `top` painted over `bottom`, straight alpha.
Color over(Color top, Color bottom) {
    // With straight alpha the blended channels have to be divided by the resulting alpha. White at
    // alpha 0.5 over opaque black gives a = 1 and channels of 0.5.
    float a = top.a + bottom.a * (1 - top.a);
    // Two clear inputs would divide by zero below; the answer is clear white instead.
    if (a <= 0) return {1, 1, 1, 0};
    auto ch = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
    return {ch(top.r, bottom.r), ch(top.g, bottom.g), ch(top.b, bottom.b), a};
}
// Eases from 0 at e0 to 1 at e1 and is flat beyond both. The edges may be given in falling order:
// Coin calls it with 0.2 and 0, so x = 0 gives 1 and x = 0.2 gives 0. They must differ, since
// their difference is the divisor.
float smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Signed distance to a rounded rectangle, negative inside; `half` includes the corner radius. It
// measures to the rectangle shrunk by r, then takes r off again. With half = 10, r = 4 and a point
// 12 to the right of the centre, qx = 6 and qy = -6, so the result is 6 - 4 = 2 pixels outside.
float sdRoundRect(Vector2 p, Vector2 centre, Vector2 half, float r) {
    float qx = std::fabs(p.x - centre.x) - (half.x - r), qy = std::fabs(p.y - centre.y) - (half.y - r);
    float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// Signed distance to a closed polygon (negative inside).
float sdPolygon(Vector2 p, const std::vector<Vector2>& poly) {
    float best = 1e9f;
    bool inside = false;
    // Starting j at the last vertex includes the edge that closes the polygon.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vector2 a = poly[j], b = poly[i];
        Vector2 e = b - a, w = p - a;
        // Projects the point on the edge and clamps to its ends, so that beyond a corner the
        // distance is to the corner. Neighbouring vertices must not coincide, or the edge length
        // in the divisor is zero.
        float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
        best = std::min(best, Vector2::Distance(p, a + e * t));
        // Even-odd test: each edge crossed by a ray towards +x flips the flag. The first condition
        // is false for horizontal edges, which keeps the division by b.y - a.y from being by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) inside = !inside;
    }
    return inside ? -best : best;
}

std::vector<Vector2> hexagon(Vector2 c, float halfWidth) {
    std::vector<Vector2> v;
    for (int i = 0; i < 6; ++i) {
        float a = kPi / 3 * i;
        v.push_back({c.x + halfWidth * std::cos(a), c.y + halfWidth * std::sin(a)});
    }
    return v;
}

// Ten vertices 36° apart, even ones at `outer` and odd ones at `inner`. The first is at 90°, so
// with y up one arm points straight up.
std::vector<Vector2> star(Vector2 c, float outer, float inner) {
    std::vector<Vector2> v;
    for (int i = 0; i < 10; ++i) {
        float a = kPi / 2 + kPi / 5 * i;
        float r = i % 2 ? inner : outer;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return v;
}

// Samples `shade` (pixel space, y up, 0..w × 0..h) 4 × 4 times a pixel and averages with
// premultiplied weights, so shapes get smooth edges and clear pixels keep a light colour.
// Drawing the art costs most of the time to the first frame, so it is baked into the packaged
// content (mosivo-author bake-art) and read from there, under a name made of what it is drawn from:
// the shape, its numbers and kArtVersion. Raise kArtVersion with any change to how art is drawn; a
// test compares the baked pictures with what the code draws.
constexpr int kArtVersion = 1;
std::filesystem::path gBakeInto;  // set while baking: everything is drawn and written there

// %g keeps six significant digits, so a float such as 0.05f is written as 0.05: RoundedRect(24,
// 0.05f) becomes "ui/RoundedRect-24-0.05-v1". Inputs that differ only beyond the sixth digit share
// a name. Changing this format makes existing baked files unfindable.
std::string art(const char* shape, std::initializer_list<double> numbers) {
    std::string name = "ui/";
    name += shape;
    for (double v : numbers) {
        char text[32];
        std::snprintf(text, sizeof text, "-%g", v);
        name += text;
    }
    return name + "-v" + std::to_string(kArtVersion);
}

// The baked picture of `name` if the content has one of this size, else nullptr.
std::shared_ptr<engine::Texture> baked(const std::string& name, int w, int h) {
    // While baking nothing is read back, so that files left from an earlier bake are drawn anew
    // rather than reused.
    if (!gBakeInto.empty() || !engine::Resources::TextureExists(name)) return nullptr;
    auto t = engine::Resources::LoadTexture(name);
    // The name holds the inputs, not the texture size, so a picture baked under another size
    // formula is turned down here and drawn instead.
    return t && t->Width() == w && t->Height() == h ? t : nullptr;
}

void bake(const std::string& name, const engine::Texture& t) {
    // The name already begins with "ui/", so the file lands in the folder that Bake creates before
    // it sets gBakeInto.
    if (!gBakeInto.empty()) t.SavePNG(gBakeInto / (name + ".png"));
}

// Declared ahead because raster calls it before its body appears.
template <class Shade>
std::shared_ptr<engine::Texture> drawn(int w, int h, Shade shade);

// `shade` runs only when baked returns nothing. While a baked file of the same name and size is
// found, an edit to a shading function does not show.
template <class Shade>
std::shared_ptr<engine::Texture> raster(const std::string& name, int w, int h, Shade shade) {
    if (auto t = baked(name, w, h)) return t;
    auto t = drawn(w, h, shade);
    bake(name, *t);
    return t;
}

template <class Shade>
std::shared_ptr<engine::Texture> drawn(int w, int h, Shade shade) {
    auto t = std::make_shared<engine::Texture>(w, h);
    // Widened before multiplying, so the product is not computed in int.
    std::vector<engine::Color32> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the middles of a 4 × 4 grid within the pixel: offsets 0.125,
                    // 0.375, 0.625 and 0.875.
                    Color c = shade(Vector2{x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples});
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            constexpr float n = kSamples * kSamples;
            // Colour is divided by the summed alpha, alpha by the sample count. If 4 of 16 samples
            // are opaque red and the rest clear white, the pixel is pure red with alpha 0.25 (byte
            // 64), without a pale fringe. A sum of zero has no colour to recover, so it becomes
            // clear white.
            px[static_cast<size_t>(y) * w + x] =
                a > 0 ? engine::Color32{byte(r / a), byte(g / a), byte(b / a), byte(a / n)} : engine::Color32{255, 255, 255, 0};
        }
    t->SetPixels(px);
    t->Apply();
    return t;
}

// Puts the same border on all four sides, so callers choose texture sizes that leave something
// between the borders to stretch. RoundedRect leaves 8 × 8 pixels; PillGloss and Track are exactly
// two borders high and stretch only in their middle 16 columns.
std::shared_ptr<engine::Sprite> sliced(std::shared_ptr<engine::Texture> t, float border) {
    auto s = engine::Sprite::Create(std::move(t));
    s->SetBorder({border, border, border, border});
    return s;
}

// A hard in-or-out test for one sample; the smooth edge arises when drawn averages 16 of them. An
// edge that covers 8 of the 16 gives half the alpha.
Color coverage(Color c, float sd) { return c.WithAlpha(c.a * (sd <= 0 ? 1.0f : 0.0f)); }

}  // namespace

std::shared_ptr<engine::Sprite> ThemeArt::RoundedRect(int radius, float shade) {
    // Two corners plus 8 pixels to stretch: radius 24 gives 56.
    int size = radius * 2 + 8;
    float half = size * 0.5f;
    auto t = raster(art("RoundedRect", {double(radius), shade}), size, size, [&](Vector2 p) {
        float d = sdRoundRect(p, {half, half}, {half, half}, static_cast<float>(radius));
        // Brightness runs from 1 at the top to 1 - shade at the bottom, 0.95 by default.
        return coverage(grey(1 - shade * (1 - p.y / size)), d);
    });
    return sliced(t, static_cast<float>(radius));
}

std::shared_ptr<engine::Sprite> ThemeArt::RoundedShadow(int radius, int blur) {
    int size = (radius + blur) * 2 + 8;
    // The solid shape is inset by `blur` on each side, which leaves the falloff room within the
    // texture. Radius 24 and blur 16 give a size of 88, an inner half of 28 and a border of 40.
    float half = size * 0.5f, inner = half - blur;
    float sigma = blur / 2.6f;
    auto t = raster(art("RoundedShadow", {double(radius), double(blur)}), size, size, [&](Vector2 p) {
        float d = sdRoundRect(p, {half, half}, {inner, inner}, static_cast<float>(radius));
        // The profile of an edge blurred by a Gaussian: 0.5 right on the edge, rising inwards. At
        // d = blur, which is 2.6 sigma out, about 0.005 is left, so the texture's border shows no
        // visible cut. The value is already smooth, hence no coverage here.
        float a = 0.5f * std::erfc(d / (sigma * std::sqrt(2.0f)));
        return grey(0, std::clamp(a, 0.0f, 1.0f));
    });
    return sliced(t, static_cast<float>(radius + blur));
}

std::shared_ptr<engine::Sprite> ThemeArt::ButtonPill(int radius, int lip) {
    int w = radius * 2 + 16, h = radius * 2 + lip;
    float r = static_cast<float>(radius);
    auto t = raster(art("ButtonPill", {double(radius), double(lip)}), w, h, [&](Vector2 p) {
        Vector2 half{w * 0.5f, r};
        // Two equal pills, the face raised by `lip`. With y up the base shows only below the face,
        // as the lip.
        float face = sdRoundRect(p, {w * 0.5f, lip + r}, half, r);
        float base = sdRoundRect(p, {w * 0.5f, r}, half, r);
        Color out{1, 1, 1, 0};
        if (base <= 0) out = grey(0.68f);
        // Tested after the base, so the face covers it where the two overlap.
        if (face <= 0) {
            float fy = (p.y - lip) / (2 * r);  // 0 at the face's bottom, 1 at its top
            out = grey(0.90f + 0.10f * smooth(0.0f, 0.8f, fy));
            if (face > -3) out = mix(out, grey(0.80f), 0.5f);  // a soft rim
        }
        return out;
    });
    auto s = engine::Sprite::Create(t);
    // Leaves 12 columns and 2 rows to stretch. The vertical borders come from the full height, lip
    // included, so the lip keeps its depth when the button grows.
    s->SetBorder({r + 2, h * 0.5f - 1, r + 2, h * 0.5f - 1});
    return s;
}

std::shared_ptr<engine::Sprite> ThemeArt::PillGloss(int radius) {
    int w = radius * 2 + 16, h = radius * 2;
    float r = static_cast<float>(radius);
    auto t = raster(art("PillGloss", {double(radius)}), w, h, [&](Vector2 p) {
        float d = sdRoundRect(p, {w * 0.5f, r}, {w * 0.5f, r}, r);
        // Nothing below 15 % of the height, then rising to the top, where alpha peaks at 0.55.
        float fade = smooth(0.15f, 1.0f, p.y / h);
        return coverage(grey(1, 0.55f * fade), d);
    });
    return sliced(t, r);
}

// Same proportions as PillGloss: radius 12 gives 40 × 24.
std::shared_ptr<engine::Sprite> ThemeArt::Track(int radius) {
    int w = radius * 2 + 16, h = radius * 2;
    float r = static_cast<float>(radius);
    auto t = raster(art("Track", {double(radius)}), w, h, [&](Vector2 p) {
        float d = sdRoundRect(p, {w * 0.5f, r}, {w * 0.5f, r}, r);
        // Darker near the top inside edge: the track reads as sunk into the panel.
        float inner = sdRoundRect(p, {w * 0.5f, r - 4}, {w * 0.5f, r}, r);
        float shadeAmount = 0.18f * (1 - smooth(-10.0f, 0.0f, -inner)) * (inner < 0 ? 1.0f : 0.0f) + (inner >= 0 ? 0.18f : 0.0f);
        return coverage(grey(1 - shadeAmount), d);
    });
    return sliced(t, r);
}

std::shared_ptr<engine::Sprite> ThemeArt::Disc(int radius) {
    // The extra 2 pixels leave a clear margin of one pixel around the disc.
    int size = radius * 2 + 2;
    float c = size * 0.5f;
    auto t = raster(art("Disc", {double(radius)}), size, size, [&](Vector2 p) { return coverage(grey(1), Vector2::Distance(p, {c, c}) - radius); });
    return engine::Sprite::Create(t);
}

std::shared_ptr<engine::Sprite> ThemeArt::Glow(int radius) {
    int size = radius * 2;
    float c = size * 0.5f;
    auto t = raster(art("Glow", {double(radius)}), size, size, [&](Vector2 p) {
        float d = Vector2::Distance(p, {c, c}) / radius;
        // The max keeps pow from a negative base, which would give NaN in the corners, where d
        // exceeds 1. Halfway out the alpha is 0.5 to the 2.2, about 0.22.
        return grey(1, std::pow(std::max(0.0f, 1 - d), 2.2f));
    });
    return engine::Sprite::Create(t);
}

std::shared_ptr<engine::Sprite> ThemeArt::Hexagon(int width, int line) {
    // 0.8660254 is √3/2, the height of a flat-topped hexagon relative to its width: 100 wide gives
    // 87 high.
    int h = static_cast<int>(std::lround(width * 0.8660254f));
    auto poly = hexagon({width * 0.5f, h * 0.5f}, width * 0.5f - 1);
    auto t = raster(art("Hexagon", {double(width), double(line)}), width, h, [&](Vector2 p) {
        float d = sdPolygon(p, poly);
        // Turns the filled shape into a band lying just inside the edge, from d = -line to 0. With
        // line = 6, d = -3 gives -3 (drawn) and d = -8 gives 2 (clear).
        if (line > 0) d = std::fabs(d + line * 0.5f) - line * 0.5f;
        return coverage(grey(1), d);
    });
    return engine::Sprite::Create(t);
}

std::shared_ptr<engine::Sprite> ThemeArt::HexagonRing(int width, int line, Color outer, Color inner) {
    int h = static_cast<int>(std::lround(width * 0.8660254f));
    auto poly = hexagon({width * 0.5f, h * 0.5f}, width * 0.5f - 1);
    auto t = raster(art("HexagonRing", {double(width), double(line)}), width, h, [&](Vector2 p) {
        float d = sdPolygon(p, poly);
        float band = std::fabs(d + line * 0.5f) - line * 0.5f;
        // The band is split at its middle: the half next to the edge takes `outer`, the other half
        // `inner`. Unlike in Hexagon, a line of 0 does not mean a filled shape.
        return coverage(d > -line * 0.5f ? outer : inner, band);
    });
    return engine::Sprite::Create(t);
}

std::shared_ptr<engine::Sprite> ThemeArt::Star(int size) {
    float c = size * 0.5f, outer = size * 0.49f;
    // An upright five-pointed star reaches 0.49 of the size up but only about 0.40 down, so it is
    // lowered by 2 % to sit better in the square. StarShape repeats these numbers; change both
    // together to keep the outlines matching.
    auto shape = star({c, c - size * 0.02f}, outer, outer * 0.52f);
    const Color light = rgba(0xffe066), dark = rgba(0xffb020), rim = rgba(0xd9790b);
    auto t = raster(art("Star", {double(size)}), size, size, [&](Vector2 p) {
        float d = sdPolygon(p, shape);
        if (d > 0) return Color{1, 1, 1, 0};
        // Each arm has a lit half and a shaded half, split along the arm's axis: a bevelled star.
        float angle = std::atan2(p.y - c, p.x - c) - kPi / 2;
        // fmod keeps the sign of its argument, so 20π is added to make it positive; that is
        // exactly 50 arms and shifts nothing. Adding π/5 and taking it off again centres the range
        // on the arm's axis: an angle of 0.1 stays 0.1. Positive is counter-clockwise, so the top
        // arm is light on its left.
        float arm = std::fmod(angle + 20 * kPi + kPi / 5, 2 * kPi / 5) - kPi / 5;  // -π/5..π/5 around an arm
        Color fill = arm > 0 ? light : dark;
        fill = mix(fill, rgba(0xfff3b8), 0.35f * smooth(c * 0.2f, c * 1.8f, p.y));
        // Set last, so that the rim covers both halves and the highlight: 4.5 pixels wide at size
        // 100.
        if (d > -size * 0.045f) fill = rim;
        return fill;
    });
    return engine::Sprite::Create(t);
}

std::shared_ptr<engine::Sprite> ThemeArt::StarShape(int size) {
    float c = size * 0.5f, outer = size * 0.49f;
    auto shape = star({c, c - size * 0.02f}, outer, outer * 0.52f);
    auto t = raster(art("StarShape", {double(size)}), size, size, [&](Vector2 p) {
        float d = sdPolygon(p, shape);
        return coverage(grey(d > -size * 0.05f ? 0.82f : 1.0f), d);
    });
    return engine::Sprite::Create(t);
}

std::shared_ptr<engine::Sprite> ThemeArt::Coin(int size) {
    float c = size * 0.5f, r = size * 0.48f;
    auto emboss = star({c, c}, r * 0.42f, r * 0.42f * 0.5f);
    auto t = raster(art("Coin", {double(size)}), size, size, [&](Vector2 p) {
        float d = Vector2::Distance(p, {c, c}) - r;
        if (d > 0) return Color{1, 1, 1, 0};
        float fy = (p.y - (c - r)) / (2 * r);
        Color face = mix(rgba(0xf5a912), rgba(0xffd84a), fy);
        // The two rings are tested from the edge inwards, so the wider limit must come second. At
        // size 100, r is 48: the rim takes the outer 6.7 pixels and the bright edge the next 2.9.
        if (d > -r * 0.14f) face = mix(rgba(0xd98a0a), rgba(0xf0b22a), fy);           // rim
        else if (d > -r * 0.20f) face = mix(rgba(0xffe88a), rgba(0xfff2c0), fy);      // bright inner edge
        float s = sdPolygon(p, emboss);
        // Testing the star at a point moved right and up draws its copy moved left and down, as a
        // shadow.
        float sShadow = sdPolygon({p.x + r * 0.03f, p.y + r * 0.05f}, emboss);
        if (sShadow < 0 && s >= 0) face = mix(face, rgba(0xc97d06), 0.7f);
        if (s < 0) face = mix(rgba(0xffe27a), rgba(0xfff4c8), fy);
        // A sheen across the upper left.
        float sheen = smooth(0.2f, 0.0f, std::fabs((p.x - c) * 0.7f - (p.y - c) + r * 0.35f) / r);
        // The sheen is strongest along a slanted line and gone 0.2 r to either side by the measure
        // above. The face is opaque, so the result stays opaque.
        return over(grey(1, 0.28f * sheen), face);
    });
    return engine::Sprite::Create(t);
}

std::shared_ptr<engine::Sprite> ThemeArt::Gem(int size) {
    int h = static_cast<int>(std::lround(size * 0.8660254f)) + 2;
    Vector2 c{size * 0.5f, h * 0.5f};
    float R = size * 0.49f;
    auto outer = hexagon(c, R);
    // The raised centre must match the one used for the facet angle below, or the facet borders
    // would not point at the table's corners.
    auto table = hexagon({c.x, c.y + R * 0.06f}, R * 0.52f);
    // Facet colours by the direction the facet faces: lit from above.
    const std::array<Color, 6> facet = {rgba(0x37b8f0), rgba(0x8fe3ff), rgba(0x6fd6fb),
                                        rgba(0x2a9be0), rgba(0x1a78c9), rgba(0x2088d4)};
    auto t = raster(art("Gem", {double(size)}), size, h, [&](Vector2 p) {
        float d = sdPolygon(p, outer);
        if (d > 0) return Color{1, 1, 1, 0};
        Color col;
        if (sdPolygon(p, table) < 0) {
            col = mix(rgba(0x7fdcff), rgba(0xc4f3ff), (p.y - c.y + R * 0.5f) / R);
        } else {
            float a = std::atan2(p.y - c.y - R * 0.06f, p.x - c.x);
            // atan2 gives -π to π; adding 2π makes it positive before the division into 60°
            // sectors, and % 6 brings the index back to 0..5. Straight up gives 7.5, so 7 % 6 = 1,
            // the lightest facet; straight down gives 4, the darkest.
            int i = static_cast<int>(std::floor((a + 2 * kPi) / (kPi / 3))) % 6;  // which facet, from +x ccw
            col = facet[static_cast<size_t>(i)];
        }
        if (d > -size * 0.035f) col = rgba(0x135f9e);  // outline
        // A small four-pointed sparkle on the table's upper left.
        Vector2 s{c.x - R * 0.22f, c.y + R * 0.22f};
        float sx = std::fabs(p.x - s.x), sy = std::fabs(p.y - s.y);
        // The product limit bounds four thin arms with curved-in sides, only 0.04 R out along the
        // diagonals; the sum limit cuts the arms off at 0.28 R.
        float sparkle = sx * sy < R * R * 0.0016f && sx + sy < R * 0.28f ? 1.0f : 0.0f;
        return over(grey(1, 0.9f * sparkle), col);
    });
    return engine::Sprite::Create(t);
}

namespace {

// Shared by PrefetchBackdrop and Backdrop, so that a read started by one is recognised by the
// other.
std::string backdropName(Vector2 canvasSize, Color top, Color bottom, float unitsPerTexel) {
    return art("Backdrop", {canvasSize.x, canvasSize.y, top.r, top.g, top.b, bottom.r, bottom.g, bottom.b, unitsPerTexel});
}

// The backdrop made last, handed out again for the same inputs, and the one being read ahead.
struct KeptBackdrop {
    // Names the inputs of `texture`; the two are set together.
    std::string name;
    std::shared_ptr<engine::Texture> texture;
#ifndef __EMSCRIPTEN__
    // Kept apart from `name`, so that a read under way does not disturb the texture being handed
    // out.
    std::string readingName;
    std::future<std::shared_ptr<engine::Texture>> reading;
#endif
};

// Created on first use and used without a lock, which is why both backdrop functions belong to the
// main thread.
KeptBackdrop& keptBackdrop() {
    static KeptBackdrop kept;
    return kept;
}

}  // namespace

void ThemeArt::PrefetchBackdrop(Vector2 canvasSize, Color top, Color bottom, float unitsPerTexel) {
#ifndef __EMSCRIPTEN__
    KeptBackdrop& kept = keptBackdrop();
    const std::string name = backdropName(canvasSize, top, bottom, unitsPerTexel);
    // Nothing to start while baking, when this backdrop is already kept, or when it is already
    // being read. A read for other inputs is replaced below, as there is room for one only.
    if (!gBakeInto.empty() || (kept.texture && kept.name == name) || (kept.reading.valid() && kept.readingName == name)) return;
    kept.readingName = name;
    // The job holds its own copy of the name, since the local one is gone by the time it may run.
    // A missing file yields nullptr, and Backdrop then falls through to its other sources.
    kept.reading = engine::LoadQueue::Submit([name] {
        return engine::Resources::TextureExists(name) ? engine::Resources::LoadTexture(name) : nullptr;
    });
#else
    (void)canvasSize, (void)top, (void)bottom, (void)unitsPerTexel;
#endif
}

// Tries the sources in order: the kept texture, the read started ahead, the baked file, and last
// drawing it. Whichever succeeds becomes the kept one.
std::shared_ptr<engine::Texture> ThemeArt::Backdrop(Vector2 canvasSize, Color top, Color bottom, float unitsPerTexel) {
    // The floor also keeps a zero or negative value from reaching the divisions. At 4 units per
    // texel, 1080 × 1920 becomes 270 × 480.
    const float k = std::max(unitsPerTexel, 0.5f);
    const int w = std::max(2, static_cast<int>(std::lround(canvasSize.x / k)));
    const int h = std::max(2, static_cast<int>(std::lround(canvasSize.y / k)));
    // Hexagons by an anchor point of the canvas (fractions) and an offset, in canvas units.
    struct Deco { Vector2 anchor, offset; float size, rotation, alpha; bool line; };
    // Sizes are corner-to-corner widths in canvas units, rotations are in degrees, and `line`
    // chooses an outline over a fill.
    const Deco decos[] = {
        {{0.0f, 0.86f}, {40, 0}, 360, 12, 0.09f, false},  {{1.0f, 0.72f}, {-30, 0}, 460, -8, 0.10f, true},
        {{0.1f, 0.40f}, {0, 0}, 250, 20, 0.08f, true},    {{0.95f, 0.30f}, {0, 0}, 300, 6, 0.07f, false},
        {{0.3f, 0.08f}, {0, 0}, 520, -14, 0.07f, false},  {{0.85f, 0.06f}, {0, 0}, 200, 25, 0.10f, true},
    };
    // A hexagon in texels, with its outline width (0 for filled) and its bounding box.
    struct Placed { std::vector<Vector2> poly; float alpha, line; float x0, y0, x1, y1; };
    std::vector<Placed> shapes;
    for (const auto& d : decos) {
        Vector2 c{(d.anchor.x * canvasSize.x + d.offset.x) / k, (d.anchor.y * canvasSize.y + d.offset.y) / k};
        auto poly = hexagon({0, 0}, d.size * 0.5f / k);
        float rad = d.rotation * kPi / 180, cs = std::cos(rad), sn = std::sin(rad);
        // Built around the origin, so it turns about its own middle before being moved into place.
        for (auto& p : poly) p = Vector2{c.x + p.x * cs - p.y * sn, c.y + p.x * sn + p.y * cs};
        // The box starts inside out, so the first corner sets all four sides. An outline is 10
        // canvas units wide, 2.5 texels at the default scale.
        Placed placed{poly, d.alpha, d.line ? 10 / k : 0, 1e9f, 1e9f, -1e9f, -1e9f};
        for (auto& p : poly)
            placed.x0 = std::min(placed.x0, p.x - 1), placed.y0 = std::min(placed.y0, p.y - 1),
            placed.x1 = std::max(placed.x1, p.x + 1), placed.y1 = std::max(placed.y1, p.y + 1);
        shapes.push_back(std::move(placed));
    }
    const std::string name = backdropName(canvasSize, top, bottom, unitsPerTexel);
    // The loading screen and the main scene show the same backdrop: the last one made is kept and
    // shared (the texture is only drawn, never changed), so it is read once.
    KeptBackdrop& kept = keptBackdrop();
    std::string& lastName = kept.name;
    std::shared_ptr<engine::Texture>& last = kept.texture;
    // Skipped while baking, because returning here would leave the file unwritten.
    if (gBakeInto.empty() && last && name == lastName) return last;
#ifndef __EMSCRIPTEN__
    if (kept.reading.valid()) {
        engine::LoadQueue::Await(kept.reading);
        // A future yields its value once; after this the slot is free for another prefetch.
        auto read = kept.reading.get();  // taken, or dropped when it was read for other inputs
        const bool fits = kept.readingName == name && read && read->Width() == w && read->Height() == h;
        kept.readingName.clear();
        if (gBakeInto.empty() && fits) {
            lastName = name, last = read;
            return read;
        }
    }
#endif
    if (auto found = baked(name, w, h)) {
        lastName = name, last = found;
        return found;
    }
    const Vector2 glowCentre{w * 0.5f, h - 120 / k};
    const float glowRadius = 750 / k;
    auto t = std::make_shared<engine::Texture>(w, h);
    std::vector<engine::Color32> px(static_cast<size_t>(w) * h);
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float f = (y + 0.5f) / h;
            // Blends an eased and a straight ramp, so the ends are calmer but never flat. A
            // quarter of the way up, 0.156 × 0.6 + 0.25 × 0.4 gives 0.19.
            Color c = mix(bottom, top, smooth(0.0f, 1.0f, f) * 0.6f + f * 0.4f);
            // The light: an ellipse 1.0 × 0.7 around the top centre.
            Vector2 g{(x + 0.5f - glowCentre.x) / glowRadius, (y + 0.5f - glowCentre.y) / (glowRadius * 0.7f)};
            // The light adds at most 22 % white; the max serves the same purpose as in Glow.
            float glow = std::pow(std::max(0.0f, 1 - g.Length()), 2.2f) * 0.22f;
            c = over(grey(1, glow), c);
            for (const auto& s : shapes) {  // 2 × 2 samples are enough for shapes this faint
                // The bounding box spares most texels the costly polygon distance.
                if (x + 1 < s.x0 || x > s.x1 || y + 1 < s.y0 || y > s.y1) continue;
                float cover = 0;
                for (int sy = 0; sy < 2; ++sy)
                    for (int sx = 0; sx < 2; ++sx) {
                        float d = sdPolygon({x + 0.25f + sx * 0.5f, y + 0.25f + sy * 0.5f}, s.poly);
                        if (s.line > 0) d = std::fabs(d + s.line * 0.5f) - s.line * 0.5f;
                        cover += d <= 0 ? 0.25f : 0;
                    }
                // Three of four samples inside a shape of alpha 0.10 lay white over the colour at
                // 0.075.
                if (cover > 0) c = over(grey(1, s.alpha * cover), c);
            }
            px[static_cast<size_t>(y) * w + x] = {byte(c.r), byte(c.g), byte(c.b), 255};
        }
    t->SetPixels(px);
    t->Apply();
    bake(name, *t);
    lastName = name, last = t;
    return t;
}

bool ThemeArt::Baking() { return !gBakeInto.empty(); }

// The folder is made first, since the pictures are written straight into it, and gBakeInto is set
// only around the drawing calls. No other thread may make art meanwhile: the path is a plain
// global that the builders read.
bool ThemeArt::Bake(const std::filesystem::path& contentDir) {
    std::error_code error;
    std::filesystem::create_directories(contentDir / "ui", error);
    if (error) return false;
    gBakeInto = contentDir;
    Theme::MakeSprites();
    // The returned sprite is not needed; the call is made for the file it writes.
    Gem(Metrics::rewardGem);
    // The backdrop of the phone shapes the game is laid out for.
    for (float height : {1920.0f, 2160.0f, 2340.0f, 1620.0f})
        Backdrop({1080, height}, Palette::backgroundTop, Palette::backgroundBottom);
    // Back to normal: from here on builders read baked pictures again and write none.
    gBakeInto.clear();
    return std::filesystem::exists(contentDir / "ui");
}

}  // namespace scenes
