// The painter's frames: primitives recorded between BeginFrame and EndFrame, compared with the last
// frame's, and the unchanged start of a frame kept in a texture and copied instead of drawn again.
#include "engine/render/Painter.h"

namespace engine {

namespace {

// Frames whose unchanged start is shorter than this are drawn whole: copying the kept start would
// cost more than drawing it.
constexpr size_t kWorthKeeping = 8;

bool equal(const Affine2& a, const Affine2& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
bool equal(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }
bool equal(const RectF& a, const RectF& b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }
bool equal(const Edges& a, const Edges& b) {
    return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}
bool equal(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool equal(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

// Whether two recorded primitives draw the same pixels: the fields their kind uses are equal.
bool Painter::same(const Command& a, const Command& b) {
    if (a.kind != b.kind || a.flag != b.flag) return false;
    if (a.kind == Kind::clip) return !a.flag || equal(a.clip, b.clip);
    if (!equal(a.m, b.m) || !equal(a.r, b.r) || !equal(a.color, b.color)) return false;
    if (a.kind == Kind::fill) return true;
    if (a.t.texture != b.t.texture || a.t.width != b.t.width || a.t.height != b.t.height || a.t.opaque != b.t.opaque ||
        !equal(a.uv, b.uv))
        return false;
    if (a.kind == Kind::sliced) return equal(a.texels, b.texels) && equal(a.local, b.local);
    if (a.kind == Kind::hexagon) return a.borderWidth == b.borderWidth && equal(a.borderColor, b.borderColor);
    return true;
}

void Painter::BeginFrame(int viewportWidth, int viewportHeight, SDL_Color background) {
    viewportWidth_ = static_cast<float>(viewportWidth);
    viewportHeight_ = static_cast<float>(viewportHeight);
    background_ = background;
    stats_ = {};
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clipNow(nullptr);
    recording_ = true;
}

void Painter::SetClip(const SDL_Rect* clip) {
    if (!recording_) {
        clipNow(clip);
        return;
    }
    Command c;
    c.kind = Kind::clip;
    c.flag = clip != nullptr;
    if (clip) c.clip = *clip;
    commands_.push_back(c);
}

void Painter::Fill(const Affine2& m, const Rect& r, SDL_Color color) {
    if (!recording_) return fillNow(m, r, color);
    Command c;
    c.kind = Kind::fill;
    c.m = m, c.r = r, c.color = color;
    commands_.push_back(c);
}

void Painter::Picture(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, SDL_Color color) {
    if (!recording_) return pictureNow(m, r, t, uv, color);
    Command c;
    c.kind = Kind::picture;
    c.m = m, c.r = r, c.t = t, c.uv = uv, c.color = color;
    commands_.push_back(c);
}

void Painter::Sliced(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, const Edges& texels,
                     const Edges& local, SDL_Color color, bool centre) {
    if (!recording_) return slicedNow(m, r, t, uv, texels, local, color, centre);
    Command c;
    c.kind = Kind::sliced;
    c.m = m, c.r = r, c.t = t, c.uv = uv, c.texels = texels, c.local = local, c.color = color, c.flag = centre;
    commands_.push_back(c);
}

void Painter::Hexagon(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, SDL_Color color,
                      float borderWidth, SDL_Color borderColor) {
    if (!recording_) return hexagonNow(m, r, t, uv, color, borderWidth, borderColor);
    Command c;
    c.kind = Kind::hexagon;
    c.m = m, c.r = r, c.t = t, c.uv = uv, c.color = color, c.borderWidth = borderWidth, c.borderColor = borderColor;
    commands_.push_back(c);
}

void Painter::execute(const Command& c) {
    switch (c.kind) {
        case Kind::fill: fillNow(c.m, c.r, c.color); break;
        case Kind::picture: pictureNow(c.m, c.r, c.t, c.uv, c.color); break;
        case Kind::sliced: slicedNow(c.m, c.r, c.t, c.uv, c.texels, c.local, c.color, c.flag); break;
        case Kind::hexagon: hexagonNow(c.m, c.r, c.t, c.uv, c.color, c.borderWidth, c.borderColor); break;
        case Kind::clip: clipNow(c.flag ? &c.clip : nullptr); break;
    }
}

void Painter::run(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) execute(commands_[i]);
    Flush();
}

bool Painter::snapshotReady(int width, int height) {
    if (!SDL_RenderTargetSupported(renderer_) || width <= 0 || height <= 0) return false;
    if (snapshots_[0] && snapshotWidth_ == width && snapshotHeight_ == height) return true;
    for (SDL_Texture*& t : snapshots_) {
        if (t) SDL_DestroyTexture(t);
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    }
    snapshotWidth_ = width, snapshotHeight_ = height;
    if (snapshots_[0] && snapshots_[1]) return true;
    for (SDL_Texture*& t : snapshots_)
        if (t) SDL_DestroyTexture(t), t = nullptr;
    return false;
}

void Painter::copySnapshot(SDL_Texture* snapshot) {
    SDL_SetTextureBlendMode(snapshot, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(snapshot, 255, 255, 255);
    SDL_SetTextureAlphaMod(snapshot, 255);
    SDL_RenderCopy(renderer_, snapshot, nullptr, nullptr);
    ++stats_.draws;
}

void Painter::EndFrame() {
    recording_ = false;
    const size_t n = commands_.size();
    const int width = static_cast<int>(viewportWidth_), height = static_cast<int>(viewportHeight_);
    const bool sameSetup = reuse_ && textureChanges_ == lastTextureChanges_ && width == lastWidth_ && height == lastHeight_;
    size_t same = 0;  // the start this frame shares with the last one
    if (sameSetup)
        while (same < n && same < lastCommands_.size() && Painter::same(commands_[same], lastCommands_[same])) ++same;
    if (!sameSetup || kept_ > same) kept_ = 0;

    size_t start = 0;
    if (kept_ > 0) {
        copySnapshot(snapshots_[current_]);
        start = kept_;
        stats_.reused = static_cast<int>(kept_);
        // The clip the skipped primitives left behind.
        for (size_t i = 0; i < start; ++i)
            if (commands_[i].kind == Kind::clip) execute(commands_[i]);
    }
    if (reuse_ && same >= start + kWorthKeeping && snapshotReady(width, height)) {
        // Keep the longer unchanged start: drawn into the other texture over the current one (or over
        // the cleared background), then copied to the screen.
        const SDL_Rect* clip = clipped_ ? &clip_ : nullptr;
        SDL_Texture* next = snapshots_[1 - current_];
        SDL_SetRenderTarget(renderer_, next);
        if (start > 0) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            copySnapshot(snapshots_[current_]);
            SDL_RenderSetClipRect(renderer_, clip);
        } else {
            SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
            SDL_RenderClear(renderer_);
        }
        run(start, same);
        SDL_SetRenderTarget(renderer_, nullptr);
        // Back on the screen: its clip is set again as the primitives left it.
        SDL_RenderSetClipRect(renderer_, nullptr);
        copySnapshot(next);
        SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
        current_ = 1 - current_;
        kept_ = same;
        stats_.reused = 0;
        start = same;
    }
    if (start == 0) {
        // Nothing copied: the viewport starts as the background colour.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
        SDL_RenderFillRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    run(start, n);
    clipNow(nullptr);
    lastCommands_.swap(commands_);
    lastTextureChanges_ = textureChanges_;
    lastWidth_ = width, lastHeight_ = height;
}

}  // namespace engine
