#include "engine/render/Painter.h"

#include <algorithm>
#include <limits>
#include <cmath>

namespace engine {

namespace {

constexpr float kEpsilon = 1e-4f;
constexpr float kSmallFill = 64 * 64;  // pixels

bool integral(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

// How a texture is blended and tinted when copied, to be read from one texture and put on another.
struct CopyModes {
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    uint8_t r = 255, g = 255, b = 255, a = 255;

    static CopyModes Of(SDL_Texture* texture) {
        CopyModes m;
        SDL_GetTextureBlendMode(texture, &m.blend);
        SDL_GetTextureColorMod(texture, &m.r, &m.g, &m.b);
        SDL_GetTextureAlphaMod(texture, &m.a);
        return m;
    }
    void ApplyTo(SDL_Texture* texture) const {
        SDL_SetTextureBlendMode(texture, blend);
        SDL_SetTextureColorMod(texture, r, g, b);
        SDL_SetTextureAlphaMod(texture, a);
    }
};

}  // namespace

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {
    vertices_.reserve(4096);
    indices_.reserve(8192);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Painter::~Painter() {
    for (Stretched& s : stretched_)
        if (s.texture) SDL_DestroyTexture(s.texture);
    for (Shape& s : shapes_) SDL_DestroyTexture(s.texture);
    if (frame_) SDL_DestroyTexture(frame_);
    if (floor_) SDL_DestroyTexture(floor_);
    if (layer_) SDL_DestroyTexture(layer_);
}

bool Painter::cuts(const SDL_FRect& dst) const {
    if (!clipped_) return false;
    return dst.x < static_cast<float>(clip_.x) || dst.y < static_cast<float>(clip_.y) ||
           dst.x + dst.w > static_cast<float>(clip_.x + clip_.w) || dst.y + dst.h > static_cast<float>(clip_.y + clip_.h);
}

// SDL's software renderer scales a copy that a clip cuts from a source rect rounded to whole texels,
// so its part inside the clip is sampled a little differently from the same copy drawn whole. Cut
// copies of smoothly filtered textures are therefore scaled whole into a kept texture of their size
// first (as SDL itself does where a copy crosses the edge of its target) and that is copied, unscaled,
// inside the clip: a frame drawn again only where it changed matches the frame drawn whole. Whole
// scaled copies drawn again at the same size (a stretched backdrop, a glow under a lit place) use the
// kept texture too: SDL would scale them afresh each time, blended ones through a scratch surface
// of its own, to the same pixels.
void Painter::copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst) {
    ++stats_.draws;
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    if (!software_ || (src.w == w && src.h == h) || SDL_GetTextureScaleMode(texture, &mode) != 0 ||
        mode == SDL_ScaleModeNearest) {
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        return;
    }
    SDL_Texture* scaled = stretchedCopy(texture, src, w, h, !cuts(dst) && !drawingFloor_ && !drawingLayer_);
    if (!scaled) {
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        return;
    }
    CopyModes::Of(texture).ApplyTo(scaled);
    if (copyInParts(scaled, dst)) return;
    SDL_RenderCopyF(renderer_, scaled, nullptr, &dst);
}

// A copy tinted (its colour or alpha modulated) and blended goes through SDL's generic blend loop,
// which blends a full white texel (255, 255, 255, 255) exactly as SDL's blended rect fill of the tint
// colour does (the same products, each divided by 255) and leaves a clear one (alpha 0) as it is. A
// kept scaled copy, such as a lit place's glow, is therefore drawn as fills over rects of its full
// white texels and copies of the rest, in bands of rows chosen once so that the pixels read and
// blended and the calls made cost least. An untinted copy is not: SDL blends it through a faster
// loop of its own, which a fill need not match.
bool Painter::copyInParts(SDL_Texture* scaled, const SDL_FRect& dst) {
    const CopyModes modes = CopyModes::Of(scaled);
    if (modes.blend != SDL_BLENDMODE_BLEND || (modes.r == 255 && modes.g == 255 && modes.b == 255 && modes.a == 255))
        return false;
    if (!integral(dst.x) || !integral(dst.y)) return false;
    const Stretched* found = nullptr;
    for (const Stretched& s : stretched_)
        if (s.texture == scaled) {
            found = &s;
            break;
        }
    if (!found || found->fills.empty()) return false;
    const int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
    placedRuns_.resize(found->fills.size());
    for (size_t k = 0; k < found->fills.size(); ++k) {
        const SDL_Rect& f = found->fills[k];
        placedRuns_[k] = {static_cast<float>(f.x + x0), static_cast<float>(f.y + y0), static_cast<float>(f.w),
                          static_cast<float>(f.h)};
    }
    SDL_SetRenderDrawBlendMode(renderer_, modes.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, modes.r, modes.g, modes.b, modes.a);
    // SDL copies the rects of one call into a scratch array, on the heap past a few: a few at a time.
    constexpr size_t kRectsACall = 7;
    for (size_t k = 0; k < placedRuns_.size(); k += kRectsACall)
        SDL_RenderFillRectsF(renderer_, placedRuns_.data() + k, static_cast<int>(std::min(kRectsACall, placedRuns_.size() - k)));
    for (const SDL_Rect& c : found->copies) {
        const SDL_Rect to{c.x + x0, c.y + y0, c.w, c.h};
        SDL_RenderCopy(renderer_, scaled, &c, &to);
    }
    return true;
}

void Painter::planParts(Stretched& s) {
    // Larger ones (a stretched backdrop) are seldom drawn tinted; reading them back costs.
    constexpr int kLargest = 256;
    // Relative costs: a texel copied, a pixel filled, a copy call, a fill.
    constexpr int kCopied = 3, kFilled = 1, kCopyCall = 60, kFillCall = 20;
    const int w = s.w, h = s.h;
    if (w > kLargest || h > kLargest || w < 4 || h < 4) return;
    shapeTexels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shapeTexels_.data(), w * 4) != 0) return;
    // Per row: the span of texels that are not clear [first, end), and its longest run of full white
    // ones [whiteFrom, whiteTo) (empty: whiteFrom = w, whiteTo = 0).
    struct Row {
        int first = 0, end = 0, whiteFrom = 0, whiteTo = 0;
    };
    std::vector<Row> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const uint32_t* line = shapeTexels_.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        Row& row = rows[static_cast<size_t>(y)];
        row.first = w, row.end = 0, row.whiteFrom = w, row.whiteTo = 0;
        for (int x = 0; x < w; ++x)
            if (line[x] >> 24 != 0) row.first = std::min(row.first, x), row.end = x + 1;
        for (int x = 0; x < w;) {
            if (line[x] != 0xffffffffu) {
                ++x;
                continue;
            }
            int to = x + 1;
            while (to < w && line[to] == 0xffffffffu) ++to;
            if (to - x > row.whiteTo - row.whiteFrom) row.whiteFrom = x, row.whiteTo = to;
            x = to;
        }
    }
    // The cheapest bands of rows: best[j] costs rows [0, j), its last band starting at from[j].
    std::vector<int64_t> best(static_cast<size_t>(h) + 1, 0);
    std::vector<int> from(static_cast<size_t>(h) + 1, 0);
    const auto bandOf = [&](int i, int j, int& first, int& end, int& fillFrom, int& fillTo) {
        first = w, end = 0, fillFrom = 0, fillTo = w;
        for (int y = i; y < j; ++y) {
            const Row& row = rows[static_cast<size_t>(y)];
            if (row.first < row.end) first = std::min(first, row.first), end = std::max(end, row.end);
            // A clear row takes no fill: it would change the pixels under it.
            if (row.first >= row.end) fillFrom = w, fillTo = 0;
            fillFrom = std::max(fillFrom, row.whiteFrom), fillTo = std::min(fillTo, row.whiteTo);
        }
    };
    for (int j = 1; j <= h; ++j) {
        best[static_cast<size_t>(j)] = std::numeric_limits<int64_t>::max();
        int first = w, end = 0, fillFrom = 0, fillTo = w;
        for (int i = j - 1; i >= 0; --i) {
            const Row& row = rows[static_cast<size_t>(i)];
            if (row.first < row.end) first = std::min(first, row.first), end = std::max(end, row.end);
            if (row.first >= row.end) fillFrom = w, fillTo = 0;
            fillFrom = std::max(fillFrom, row.whiteFrom), fillTo = std::min(fillTo, row.whiteTo);
            const int64_t n = j - i;
            int64_t cost = 0;
            if (first >= end) cost = 0;
            else if (fillFrom < fillTo)
                cost = kFillCall + kFilled * n * (fillTo - fillFrom) + kCopied * n * ((fillFrom - first) + (end - fillTo)) +
                       (fillFrom > first ? kCopyCall : 0) + (end > fillTo ? kCopyCall : 0);
            else cost = kCopyCall + kCopied * n * (end - first);
            if (best[static_cast<size_t>(i)] + cost < best[static_cast<size_t>(j)])
                best[static_cast<size_t>(j)] = best[static_cast<size_t>(i)] + cost, from[static_cast<size_t>(j)] = i;
        }
    }
    // Worth it only where it costs less than the whole copy.
    if (best[static_cast<size_t>(h)] >= kCopyCall + kCopied * static_cast<int64_t>(w) * h) return;
    for (int j = h; j > 0; j = from[static_cast<size_t>(j)]) {
        const int i = from[static_cast<size_t>(j)];
        int first = 0, end = 0, fillFrom = 0, fillTo = 0;
        bandOf(i, j, first, end, fillFrom, fillTo);
        if (first >= end) continue;
        if (fillFrom >= fillTo) {
            s.copies.push_back({first, i, end - first, j - i});
            continue;
        }
        s.fills.push_back({fillFrom, i, fillTo - fillFrom, j - i});
        if (fillFrom > first) s.copies.push_back({first, i, fillFrom - first, j - i});
        if (end > fillTo) s.copies.push_back({fillTo, i, end - fillTo, j - i});
    }
}

SDL_Texture* Painter::stretchedCopy(SDL_Texture* texture, const SDL_Rect& src, int w, int h, bool again) {
    Stretched* seen = nullptr;
    for (Stretched& s : stretched_)
        if (s.source == texture && s.w == w && s.h == h && s.src.x == src.x && s.src.y == src.y && s.src.w == src.w &&
            s.src.h == src.h) {
            seen = &s;
            break;
        }
    if (seen && seen->texture) {
        seen->used = frames_;
        if (drawingFloor_) seen->floorUse = frames_;
        if (drawingLayer_) seen->layerUse = frames_;
        return seen->texture;
    }
    if (again) {
        // Kept only once drawn at that size in two frames running: a copy whose size is animated
        // makes no texture a frame.
        const bool running = seen && frames_ - seen->used <= 1;
        if (!seen) stretched_.push_back({texture, src, w, h, nullptr, frames_});
        else seen->used = frames_;
        if (!running) return nullptr;
        std::erase_if(stretched_, [&](const Stretched& s) { return !s.texture && s.source == texture && s.w == w && s.h == h &&
                                                                   s.src.x == src.x && s.src.y == src.y && s.src.w == src.w &&
                                                                   s.src.h == src.h; });
    }
    // In the texture's own pixel format, as SDL's scaling keeps it: the copy out blends the same.
    uint32_t format = SDL_PIXELFORMAT_ARGB8888;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    SDL_Texture* made = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!made) return nullptr;
    // Scaled as the texture is, with nothing blended or tinted: the copy out of it does that.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    const CopyModes kept = CopyModes::Of(texture);
    SDL_SetRenderTarget(renderer_, made);
    CopyModes{SDL_BLENDMODE_NONE}.ApplyTo(texture);
    SDL_RenderCopy(renderer_, texture, &src, nullptr);
    kept.ApplyTo(texture);
    Stretched entry{texture, src, w, h, made, frames_, drawingFloor_ ? frames_ : 0, drawingLayer_ ? frames_ : 0};
    planParts(entry);
    SDL_SetRenderTarget(renderer_, target);
    // A new target starts unclipped: the clip in force is set again.
    SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
    stretched_.push_back(std::move(entry));
    stretchedPixels_ += static_cast<int64_t>(w) * h;
    return made;
}

void Painter::Flush() {
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    // Geometry carries its colour in the vertices; the texture's own modulation stays neutral.
    CopyModes{batchBlend_}.ApplyTo(batchTexture_);
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++stats_.draws;
    vertices_.clear();
    indices_.clear();
}

// Plain colours are drawn as white texels tinted by the vertex colour: SDL's software renderer then
// blends them in one pass per triangle (its untextured blended triangles go through a scratch surface
// each), and they share batches with one another. Made once; freed with the SDL renderer.
SDL_Texture* Painter::white() {
    if (!white_) {
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
        if (!white_) return nullptr;
        const uint32_t texels[16] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
                                     0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
                                     0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
        SDL_UpdateTexture(white_, nullptr, texels, 4 * 4);
    }
    return white_;
}

bool Painter::begin(SDL_Texture* texture, bool opaque) {
    const SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (!texture) return false;
    // Geometry of the same texture and blending drawn one after another goes to SDL as one call; any
    // other kind of drawing in between sends what was gathered first, so the drawing order holds.
    if (!indices_.empty() && (texture != batchTexture_ || blend != batchBlend_)) Flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    base_ = static_cast<int>(vertices_.size());
    return true;
}

void Painter::index(std::initializer_list<int> corners) {
    for (int c : corners) indices_.push_back(base_ + c);
}

void Painter::clipNow(const SDL_Rect* clip) {
    Flush();
    clipped_ = clip != nullptr;
    if (clip) clip_ = *clip;
    SDL_RenderSetClipRect(renderer_, clip);
}

bool Painter::axisAligned(const Affine2& m) {
    // Local y runs up and SDL's y runs down, so an unrotated, unflipped map has d < 0.
    return std::fabs(m.b) < kEpsilon && std::fabs(m.c) < kEpsilon && m.a > 0 && m.d < 0;
}

bool Painter::visible(const Affine2& m, const Rect& r) const {
    Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                    m.Apply({r.x + r.width, r.y + r.height})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    float left = 0, top = 0, right = viewportWidth_, bottom = viewportHeight_;
    if (clipped_) {
        left = static_cast<float>(clip_.x), top = static_cast<float>(clip_.y);
        right = left + static_cast<float>(clip_.w), bottom = top + static_cast<float>(clip_.h);
    }
    return x1 > left && x0 < right && y1 > top && y0 < bottom && x1 - x0 > 0 && y1 - y0 > 0;
}

void Painter::vertex(const Affine2& m, float x, float y, SDL_Color c, float u, float v) {
    Vector2 p = m.Apply({x, y});
    vertices_.push_back(SDL_Vertex{{p.x, p.y}, c, {u, 1 - v}});  // SDL's v counts from the top row
}

// Blending costs the software renderer most of a copy's time; an opaque texture drawn opaque skips it.
void Painter::prepare(const TextureRef& t, SDL_Color color) {
    SDL_SetTextureBlendMode(t.texture, t.opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t.texture, color.a);
}

void Painter::fillNow(const Affine2& m, const Rect& r, SDL_Color color) {
    if (color.a == 0) return;
    if (!visible(m, r)) { ++stats_.culled; return; }
    if (axisAligned(m)) {
        Vector2 lo = m.Apply({r.x, r.y + r.height}), hi = m.Apply({r.x + r.width, r.y});
        float x0 = std::round(lo.x), y0 = std::round(lo.y), x1 = std::round(hi.x), y1 = std::round(hi.y);
        // Small ones (edge bars, dots) join the batch of plain colours as two triangles on the same
        // whole pixels; large ones are cheaper as SDL's rect fill.
        if ((x1 - x0) * (y1 - y0) <= kSmallFill && begin(white(), false)) {
            const float u = 0.5f, v = 0.5f;
            vertices_.push_back(SDL_Vertex{{x0, y0}, color, {u, v}});
            vertices_.push_back(SDL_Vertex{{x1, y0}, color, {u, v}});
            vertices_.push_back(SDL_Vertex{{x1, y1}, color, {u, v}});
            vertices_.push_back(SDL_Vertex{{x0, y1}, color, {u, v}});
            index({0, 1, 2, 0, 2, 3});
            return;
        }
        Flush();
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dst);
        ++stats_.draws;
        return;
    }
    if (!begin(white(), false)) return;
    vertex(m, r.x, r.y, color, 0.5f, 0.5f);
    vertex(m, r.x + r.width, r.y, color, 0.5f, 0.5f);
    vertex(m, r.x + r.width, r.y + r.height, color, 0.5f, 0.5f);
    vertex(m, r.x, r.y + r.height, color, 0.5f, 0.5f);
    index({0, 1, 2, 0, 2, 3});
}

void Painter::pictureNow(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, SDL_Color color) {
    if (!t.texture) { fillNow(m, r, color); return; }
    if (color.a == 0) return;
    if (!visible(m, r)) { ++stats_.culled; return; }
    float sx = uv.x * t.width, sy = (1 - uv.y - uv.height) * t.height;
    float sw = uv.width * t.width, sh = uv.height * t.height;
    bool wholeTexels = integral(sx) && integral(sy) && integral(sw) && integral(sh) && sx > -0.5f && sy > -0.5f &&
                       sx + sw < t.width + 0.5f && sy + sh < t.height + 0.5f && sw > 0.5f && sh > 0.5f;
    if (axisAligned(m) && wholeTexels) {
        Vector2 lo = m.Apply({r.x, r.y + r.height}), hi = m.Apply({r.x + r.width, r.y});
        float x0 = std::round(lo.x), y0 = std::round(lo.y), x1 = std::round(hi.x), y1 = std::round(hi.y);
        if (x1 <= x0 || y1 <= y0) return;
        SDL_Rect src{static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)), static_cast<int>(std::lround(sw)),
                     static_cast<int>(std::lround(sh))};
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        Flush();
        prepare(t, color);
        copy(t.texture, src, dst);
        return;
    }
    begin(t.texture, t.opaque && color.a == 255);
    vertex(m, r.x, r.y, color, uv.x, uv.y);
    vertex(m, r.x + r.width, r.y, color, uv.x + uv.width, uv.y);
    vertex(m, r.x + r.width, r.y + r.height, color, uv.x + uv.width, uv.y + uv.height);
    vertex(m, r.x, r.y + r.height, color, uv.x, uv.y + uv.height);
    index({0, 1, 2, 0, 2, 3});
}

void Painter::slicedNow(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, const Edges& texels,
                     const Edges& local, SDL_Color color, bool centre) {
    if (!t.texture) { fillNow(m, r, color); return; }
    if (color.a == 0) return;
    if (!visible(m, r)) { ++stats_.culled; return; }
    const float xs[4] = {r.x, r.x + local.left, r.x + r.width - local.right, r.x + r.width};
    const float ys[4] = {r.y, r.y + local.bottom, r.y + r.height - local.top, r.y + r.height};
    const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    const float us[4] = {uv.x, uv.x + texels.left / w, uv.x + uv.width - texels.right / w, uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + texels.bottom / h, uv.y + uv.height - texels.top / h, uv.y + uv.height};

    if (axisAligned(m)) {
        // Grid lines rounded once, so the nine pieces meet without seams.
        float px[4], py[4];
        int tx[4], ty[4];
        for (int i = 0; i < 4; ++i) {
            px[i] = std::round(m.a * xs[i] + m.tx);
            py[i] = std::round(m.d * ys[i] + m.ty);
            tx[i] = static_cast<int>(std::lround(us[i] * w));
            ty[i] = static_cast<int>(std::lround((1 - vs[i]) * h));
        }
        Flush();
        prepare(t, color);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (!centre && i == 1 && j == 1) continue;
                SDL_FRect dst{px[i], py[j + 1], px[i + 1] - px[i], py[j] - py[j + 1]};
                SDL_Rect src{tx[i], ty[j + 1], tx[i + 1] - tx[i], ty[j] - ty[j + 1]};
                if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) continue;
                copy(t.texture, src, dst);
            }
        return;
    }
    begin(t.texture, t.opaque && color.a == 255);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) vertex(m, xs[i], ys[j], color, us[i], vs[j]);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (!centre && i == 1 && j == 1) continue;
            int a = j * 4 + i, b = a + 1, c = a + 5, d = a + 4;
            index({a, b, c, a, c, d});
        }
}

void Painter::hexagonNow(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, SDL_Color color,
                      float borderWidth, SDL_Color borderColor) {
    if (!visible(m, r)) { ++stats_.culled; return; }
    // Corners as fractions of the rect, counter-clockwise from the right-hand point.
    static constexpr float fx[6] = {1.0f, 0.75f, 0.25f, 0.0f, 0.25f, 0.75f};
    static constexpr float fy[6] = {0.5f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f};
    if (color.a > 0 && !t.texture && plainHexagon(m, r, color)) {
        // drawn from its kept shape
    } else if (color.a > 0 && (t.texture ? begin(t.texture, t.opaque && color.a == 255) : begin(white(), false))) {
        // A plain hexagon samples the middle of the white texels.
        const RectF window = t.texture ? uv : RectF{0.5f, 0.5f, 0, 0};
        vertex(m, r.x + r.width * 0.5f, r.y + r.height * 0.5f, color, window.x + window.width * 0.5f,
               window.y + window.height * 0.5f);
        for (int i = 0; i < 6; ++i)
            vertex(m, r.x + r.width * fx[i], r.y + r.height * fy[i], color, window.x + window.width * fx[i],
                   window.y + window.height * fy[i]);
        for (int i = 0; i < 6; ++i) index({0, 1 + i, 1 + (i + 1) % 6});
    }
    if (borderWidth <= 0 || borderColor.a == 0) return;
    // The inner edge: the hexagon shrunk about its centre so that the band is borderWidth thick
    // across the top and bottom edges (and, for a regular hexagon, across every edge).
    float k = std::max(0.0f, 1 - borderWidth / (r.height * 0.5f));
    float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    if (!begin(white(), false)) return;
    for (int i = 0; i < 6; ++i) {
        float ox = r.x + r.width * fx[i], oy = r.y + r.height * fy[i];
        vertex(m, ox, oy, borderColor, 0.5f, 0.5f);
        vertex(m, cx + (ox - cx) * k, cy + (oy - cy) * k, borderColor, 0.5f, 0.5f);
    }
    for (int i = 0; i < 6; ++i) {
        int o0 = 2 * i, i0 = o0 + 1, o1 = (2 * i + 2) % 12, i1 = o1 + 1;
        index({o0, o1, i1, o0, i1, i0});
    }
}

// SDL's software renderer draws a plain hexagon as six white texels' triangles tinted and blended
// pixel by pixel through its slowest path. It rounds the corners to whole pixels first, so the
// pixels a hexagon covers depend only on its corners' whole-pixel places relative to one another:
// each such shape is drawn once, white on clear, into a kept texture, which is then copied tinted
// and blended, through the same arithmetic, to the same pixels at a fraction of the cost. A board's
// hundreds of empty places share a handful of shapes.
bool Painter::plainHexagon(const Affine2& m, const Rect& r, SDL_Color color) {
    constexpr int kLargest = 256;  // larger ones are drawn as triangles: few, and costly to keep
    if (!software_) return false;
    static constexpr float fx[7] = {0.5f, 1.0f, 0.75f, 0.25f, 0.0f, 0.25f, 0.75f};
    static constexpr float fy[7] = {0.5f, 0.5f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f};
    int px[7], py[7];
    int x0 = std::numeric_limits<int>::max(), y0 = x0, x1 = std::numeric_limits<int>::min(), y1 = x1;
    for (int i = 0; i < 7; ++i) {
        const Vector2 p = m.Apply({r.x + r.width * fx[i], r.y + r.height * fy[i]});
        // As SDL takes a vertex: cut to a whole pixel towards zero.
        if (!(std::fabs(p.x) < 1e6f && std::fabs(p.y) < 1e6f)) return false;
        px[i] = static_cast<int>(p.x), py[i] = static_cast<int>(p.y);
        x0 = std::min(x0, px[i]), y0 = std::min(y0, py[i]), x1 = std::max(x1, px[i]), y1 = std::max(y1, py[i]);
    }
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (w > kLargest || h > kLargest || w < 2 || h < 2) return false;
    uint64_t key = mix(1, static_cast<uint64_t>(w) << 32 | static_cast<uint32_t>(h));
    for (int i = 0; i < 7; ++i) key = mix(key, static_cast<uint64_t>(px[i] - x0) << 32 | static_cast<uint32_t>(py[i] - y0));
    Shape* found = nullptr;
    for (Shape& s : shapes_)
        if (s.key == key && s.w == w && s.h == h) {
            s.used = frames_;
            found = &s;
            break;
        }
    if (!found) {
        SDL_Texture* white = this->white();
        if (!white) return false;
        SDL_Texture* shape = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!shape) return false;
        Flush();
        SDL_Texture* target = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, shape);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_Vertex v[7];
        for (int i = 0; i < 7; ++i)
            v[i] = SDL_Vertex{{static_cast<float>(px[i] - x0), static_cast<float>(py[i] - y0)}, {255, 255, 255, 255}, {0.5f, 0.5f}};
        const int fan[18] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1};
        CopyModes{SDL_BLENDMODE_NONE}.ApplyTo(white);
        SDL_RenderGeometry(renderer_, white, v, 7, fan, 18);
        std::vector<SDL_FRect> runs = shapeRuns(w, h);
        SDL_SetRenderTarget(renderer_, target);
        SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
        shapes_.push_back({key, w, h, shape, frames_, std::move(runs)});
        found = &shapes_.back();
    }
    Flush();
    ++stats_.draws;
    if (!found->runs.empty()) {
        // Copying white texels tinted by the colour blends each covered pixel exactly as SDL's blended
        // rect fill does (the same products, each divided by 255), and leaves clear ones as they are:
        // the covered runs filled give the same pixels without reading the texture or passing over
        // the clear corners.
        placedRuns_.resize(found->runs.size());
        for (size_t k = 0; k < found->runs.size(); ++k) {
            const SDL_FRect& run = found->runs[k];
            placedRuns_[k] = {run.x + static_cast<float>(x0), run.y + static_cast<float>(y0), run.w, run.h};
        }
        SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        // SDL copies the rects of one call into a scratch array, on the heap past a few: a few at a time.
        constexpr size_t kRectsACall = 7;
        for (size_t k = 0; k < placedRuns_.size(); k += kRectsACall)
            SDL_RenderFillRectsF(renderer_, placedRuns_.data() + k, static_cast<int>(std::min(kRectsACall, placedRuns_.size() - k)));
        return true;
    }
    CopyModes{SDL_BLENDMODE_BLEND, color.r, color.g, color.b, color.a}.ApplyTo(found->texture);
    const SDL_Rect dst{x0, y0, w, h};
    SDL_RenderCopy(renderer_, found->texture, nullptr, &dst);
    return true;
}

std::vector<SDL_FRect> Painter::shapeRuns(int w, int h) {
    std::vector<SDL_FRect> runs;
    shapeTexels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shapeTexels_.data(), w * 4) != 0) return {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            const uint32_t texel = shapeTexels_[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            if (texel == 0) {
                ++x;
                continue;
            }
            if (texel != 0xffffffffu) return {};  // partly covered: copied as it is
            int end = x + 1;
            while (end < w && shapeTexels_[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(end)] == 0xffffffffu) ++end;
            // A run the row above has too makes that one taller.
            const auto above = std::find_if(runs.begin(), runs.end(), [&](const SDL_FRect& r) {
                return r.x == static_cast<float>(x) && r.w == static_cast<float>(end - x) && r.y + r.h == static_cast<float>(y);
            });
            if (above != runs.end()) above->h += 1;
            else runs.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(end - x), 1});
            x = end;
        }
    return runs;
}

void Painter::sweepShapes(bool everything) {
    // Kept ten seconds unused: a piece dragged round and round comes back to the same shapes, and
    // a shape made again costs a texture.
    constexpr uint64_t kUnusedFrames = 600;
    constexpr size_t kMostShapes = 512;
    std::erase_if(shapes_, [&](const Shape& s) {
        const bool gone = everything || frames_ - s.used > kUnusedFrames;
        if (gone) SDL_DestroyTexture(s.texture);
        return gone;
    });
    while (shapes_.size() > kMostShapes) {
        auto oldest = std::min_element(shapes_.begin(), shapes_.end(), [](const Shape& a, const Shape& b) { return a.used < b.used; });
        SDL_DestroyTexture(oldest->texture);
        shapes_.erase(oldest);
    }
}

}  // namespace engine
