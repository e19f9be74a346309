// The painter's frames: primitives recorded between BeginFrame and EndFrame, and the unchanged start
// of a frame kept in a texture and copied instead of drawn again.
#include <cstring>

#include "engine/render/Painter.h"

namespace engine {

namespace {

// Frames whose unchanged start is shorter than this are drawn whole: copying the kept start would
// cost more than drawing it.
constexpr size_t kWorthKeeping = 8;

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}
uint64_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
uint64_t bits(SDL_Color c) { return (uint64_t{c.r} << 24) | (uint64_t{c.g} << 16) | (uint64_t{c.b} << 8) | c.a; }

}  // namespace

uint64_t Painter::hash(const Command& c) {
    uint64_t h = mix(static_cast<uint64_t>(c.kind) + 1, c.flag);
    for (float f : {c.m.a, c.m.b, c.m.c, c.m.d, c.m.tx, c.m.ty, c.r.x, c.r.y, c.r.width, c.r.height}) h = mix(h, bits(f));
    h = mix(h, reinterpret_cast<uintptr_t>(c.t.texture));
    h = mix(h, (static_cast<uint64_t>(c.t.width) << 32) ^ static_cast<uint64_t>(c.t.height) ^ (c.t.opaque ? 1u << 31 : 0));
    for (float f : {c.uv.x, c.uv.y, c.uv.width, c.uv.height, c.texels.left, c.texels.bottom, c.texels.right,
                    c.texels.top, c.local.left, c.local.bottom, c.local.right, c.local.top, c.borderWidth})
        h = mix(h, bits(f));
    h = mix(h, bits(c.color));
    h = mix(h, bits(c.borderColor));
    h = mix(h, (static_cast<uint64_t>(static_cast<uint32_t>(c.clip.x)) << 32) ^ static_cast<uint32_t>(c.clip.y));
    h = mix(h, (static_cast<uint64_t>(static_cast<uint32_t>(c.clip.w)) << 32) ^ static_cast<uint32_t>(c.clip.h));
    return h;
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
    hashes_.resize(n);
    for (size_t i = 0; i < n; ++i) hashes_[i] = hash(commands_[i]);
    const int width = static_cast<int>(viewportWidth_), height = static_cast<int>(viewportHeight_);
    const bool sameSetup = reuse_ && textureChanges_ == lastTextureChanges_ && width == lastWidth_ && height == lastHeight_;
    size_t same = 0;  // the start this frame shares with the last one
    if (sameSetup)
        while (same < n && same < lastHashes_.size() && hashes_[same] == lastHashes_[same]) ++same;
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
    lastHashes_.swap(hashes_);
    lastTextureChanges_ = textureChanges_;
    lastWidth_ = width, lastHeight_ = height;
}

}  // namespace engine
