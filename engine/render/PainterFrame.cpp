// The painter's frames: primitives recorded between BeginFrame and EndFrame, matched with the last
// frame's by their source, and only the screen rects where they differ drawn again over the kept
// last frame.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Painter.h"

namespace engine {

namespace {

// More damaged rects than this are merged into fewer, larger ones (each rect is a pass over the
// frame's primitives).
constexpr size_t kMostDamageRects = 6;
// Damage over more than this share of the viewport: the frame is drawn whole (cheaper than passes).
constexpr double kWholeFrameShare = 0.5;
// Pixels around a primitive's rect that its drawing may touch (rounding to whole pixels).
constexpr int kBoundsMargin = 2;
constexpr uint32_t kNoPlace = std::numeric_limits<uint32_t>::max();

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

bool empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
int64_t area(const SDL_Rect& r) { return empty(r) ? 0 : int64_t{r.w} * r.h; }
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}
bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

uint64_t Painter::mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

// Whether two recorded primitives draw the same pixels: the fields their kind uses are equal.
bool Painter::same(const Command& a, const Command& b) {
    if (a.kind != b.kind || a.flag != b.flag || a.clipped != b.clipped) return false;
    if (a.clipped && !equal(a.clip, b.clip)) return false;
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
    // The last frame's kept screen rects are cut to its viewport, and its covers cover that.
    coversKnown_ = viewportWidth == lastWidth_ && viewportHeight == lastHeight_;
    covers_.clear();
    if (!coversKnown_)
        for (Command& c : lastCommands_) c.boxed = false;
    viewportWidth_ = static_cast<float>(viewportWidth);
    viewportHeight_ = static_cast<float>(viewportHeight);
    background_ = background;
    stats_ = {};
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clipNow(nullptr);
    recordClipped_ = false;
    sourceKey_ = 0;
    sourceCount_ = 0;
    recording_ = true;
    replayed_.clear();
    // The last frame's primitives that name a texture changed since cannot be recorded again as
    // they were.
    replayChecked_ = textureChanges_ != lastTextureChanges_;
    replayable_ = true;
    if (replayChecked_) {
        changed_.clear();
        replayable_ = texturesChangedSince(lastTextureChanges_, changed_);
        staleBefore_.resize(lastCommands_.size() + 1);
        staleBefore_[0] = 0;
        for (size_t k = 0; replayable_ && k < lastCommands_.size(); ++k) {
            const SDL_Texture* t = lastCommands_[k].t.texture;
            const bool stale = t && std::find(changed_.begin(), changed_.end(), t) != changed_.end();
            staleBefore_[k + 1] = staleBefore_[k] + (stale ? 1 : 0);
        }
        changed_.clear();
    }
}

void Painter::SetSource(const void* source, const void* role) {
    sourceKey_ = mix(mix(1, reinterpret_cast<uintptr_t>(source)), reinterpret_cast<uintptr_t>(role));
    sourceCount_ = 0;
}

void Painter::SetClip(const SDL_Rect* clip) {
    if (!recording_) {
        clipNow(clip);
        return;
    }
    recordClipped_ = clip != nullptr;
    if (clip) recordClip_ = *clip;
}

Painter::Command& Painter::record(Kind kind) {
    Command& c = commands_.emplace_back();
    c.kind = kind;
    c.clipped = recordClipped_;
    if (c.clipped) c.clip = recordClip_;
    c.key = mix(sourceKey_, sourceCount_++);
    return c;
}

bool Painter::Replay(uint32_t first, uint32_t end) {
    if (!recording_ || !replayable_ || first > end || end > lastCommands_.size()) return false;
    if (replayChecked_ && staleBefore_[end] != staleBefore_[first]) return false;
    const uint32_t at = static_cast<uint32_t>(commands_.size());
    commands_.insert(commands_.end(), lastCommands_.begin() + first, lastCommands_.begin() + end);
    for (uint32_t k : lastCovers_)
        if (k >= first && k < end) covers_.push_back(at + (k - first));
    if (first == end) return true;
    if (!replayed_.empty() && replayed_.back().at + replayed_.back().count == at &&
        replayed_.back().from + replayed_.back().count == first)
        replayed_.back().count += end - first;
    else
        replayed_.push_back({at, first, end - first});
    return true;
}

void Painter::Fill(const Affine2& m, const Rect& r, SDL_Color color) {
    if (!recording_) return fillNow(m, r, color);
    Command& c = record(Kind::fill);
    c.m = m, c.r = r, c.color = color;
    if (covers(c)) covers_.push_back(static_cast<uint32_t>(commands_.size() - 1));
}

void Painter::Picture(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, SDL_Color color) {
    if (!recording_) return pictureNow(m, r, t, uv, color);
    Command& c = record(Kind::picture);
    c.m = m, c.r = r, c.t = t, c.uv = uv, c.color = color;
}

void Painter::Sliced(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, const Edges& texels,
                     const Edges& local, SDL_Color color, bool centre) {
    if (!recording_) return slicedNow(m, r, t, uv, texels, local, color, centre);
    Command& c = record(Kind::sliced);
    c.m = m, c.r = r, c.t = t, c.uv = uv, c.texels = texels, c.local = local, c.color = color, c.flag = centre;
}

void Painter::Hexagon(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, SDL_Color color,
                      float borderWidth, SDL_Color borderColor) {
    if (!recording_) return hexagonNow(m, r, t, uv, color, borderWidth, borderColor);
    Command& c = record(Kind::hexagon);
    c.m = m, c.r = r, c.t = t, c.uv = uv, c.color = color, c.borderWidth = borderWidth, c.borderColor = borderColor;
}

void Painter::execute(const Command& c) {
    switch (c.kind) {
        case Kind::fill: fillNow(c.m, c.r, c.color); break;
        case Kind::picture: pictureNow(c.m, c.r, c.t, c.uv, c.color); break;
        case Kind::sliced: slicedNow(c.m, c.r, c.t, c.uv, c.texels, c.local, c.color, c.flag); break;
        case Kind::hexagon: hexagonNow(c.m, c.r, c.t, c.uv, c.color, c.borderWidth, c.borderColor); break;
    }
}

bool Painter::covers(const Command& c) const {
    if (c.kind != Kind::fill || c.clipped || c.color.a != 255 || !axisAligned(c.m)) return false;
    const Vector2 lo = c.m.Apply({c.r.x, c.r.y + c.r.height}), hi = c.m.Apply({c.r.x + c.r.width, c.r.y});
    return std::round(lo.x) <= 0 && std::round(lo.y) <= 0 && std::round(hi.x) >= viewportWidth_ &&
           std::round(hi.y) >= viewportHeight_;
}

size_t Painter::coverStart() {
    // An opaque plain fill over the whole viewport (a screen change's cover) hides everything drawn
    // before it: the frame is the same drawn from there.
    if (!coversKnown_) {
        covers_.clear();
        for (size_t k = 0; k < commands_.size(); ++k)
            if (covers(commands_[k])) covers_.push_back(static_cast<uint32_t>(k));
        coversKnown_ = true;
    }
    return covers_.empty() ? 0 : covers_.back();
}

void Painter::run(const SDL_Rect* area, size_t first, size_t end) {
    for (size_t k = first; k < end; ++k) {
        const Command& c = commands_[k];
        if (area && !overlap(box(c), *area)) {  // a quick test before the exact one
            ++stats_.culled;
            continue;
        }
        // The primitive's own clip, inside the area being drawn again.
        const SDL_Rect* clip = c.clipped ? &c.clip : area;
        SDL_Rect both;
        if (c.clipped && area) {
            if (!SDL_IntersectRect(&c.clip, area, &both)) {
                ++stats_.culled;
                continue;
            }
            clip = &both;
        }
        if ((clip != nullptr) != clipped_ || (clip && !equal(*clip, clip_))) clipNow(clip);
        execute(c);
    }
    Flush();
}

void Painter::SetTargetKeeps(bool keeps) {
    if (keeps == targetKeeps_) return;
    targetKeeps_ = keeps;
    frameValid_ = false;
    if (frame_) SDL_DestroyTexture(frame_), frame_ = nullptr;
}

bool Painter::frameReady(int width, int height) {
    if (targetKeeps_) return width > 0 && height > 0;
    if (!SDL_RenderTargetSupported(renderer_) || width <= 0 || height <= 0) return false;
    if (frame_ && frameWidth_ == width && frameHeight_ == height) return true;
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    frameWidth_ = width, frameHeight_ = height;
    frameValid_ = false;
    return frame_ != nullptr;
}

void Painter::copyFrame() {
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(frame_, 255, 255, 255);
    SDL_SetTextureAlphaMod(frame_, 255);
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    ++stats_.draws;
}

bool Painter::texturesChangedSince(uint64_t changes, std::vector<const SDL_Texture*>& out) const {
    if (textureChanges_ - changes > kChangeRing) return false;
    for (uint64_t k = changes; k < textureChanges_; ++k) {
        const SDL_Texture* t = changedTextures_[k % kChangeRing];
        if (!t) return false;
        out.push_back(t);
    }
    return true;
}

bool Painter::stretched(const Command& c) const {
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    if (!software_ || !c.t.texture || !axisAligned(c.m) || SDL_GetTextureScaleMode(c.t.texture, &mode) != 0 ||
        mode != SDL_ScaleModeNearest)
        return false;
    if (c.kind == Kind::sliced) return true;
    if (c.kind != Kind::picture) return false;
    // As pictureNow decides: a copy of whole texels onto whole pixels of another size.
    const float sx = c.uv.x * c.t.width, sy = (1 - c.uv.y - c.uv.height) * c.t.height;
    const float sw = c.uv.width * c.t.width, sh = c.uv.height * c.t.height;
    const auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    if (!whole(sx) || !whole(sy) || !whole(sw) || !whole(sh)) return false;
    const Vector2 lo = c.m.Apply({c.r.x, c.r.y + c.r.height}), hi = c.m.Apply({c.r.x + c.r.width, c.r.y});
    return std::round(hi.x) - std::round(lo.x) != std::round(sw) || std::round(hi.y) - std::round(lo.y) != std::round(sh);
}

SDL_Rect Painter::bounds(const Command& c) const {
    const Rect& r = c.r;
    const Vector2 p[4] = {c.m.Apply({r.x, r.y}), c.m.Apply({r.x + r.width, r.y}), c.m.Apply({r.x, r.y + r.height}),
                          c.m.Apply({r.x + r.width, r.y + r.height})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vector2& q : p) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    // Far off-screen rects are cut to the viewport before they become whole pixels.
    x0 = std::max(x0, -1.0f), y0 = std::max(y0, -1.0f);
    x1 = std::min(x1, viewportWidth_ + 1), y1 = std::min(y1, viewportHeight_ + 1);
    if (!(x1 > x0 && y1 > y0)) return {};
    SDL_Rect b{static_cast<int>(std::floor(x0)) - kBoundsMargin, static_cast<int>(std::floor(y0)) - kBoundsMargin, 0, 0};
    b.w = static_cast<int>(std::ceil(x1)) + kBoundsMargin - b.x;
    b.h = static_cast<int>(std::ceil(y1)) + kBoundsMargin - b.y;
    SDL_Rect inside;
    if (c.clipped) return SDL_IntersectRect(&b, &c.clip, &inside) ? inside : SDL_Rect{};
    return b;
}

const SDL_Rect& Painter::box(const Command& c) const {
    if (!c.boxed) {
        // Worked out once and kept with the primitive, which is recorded again frame after frame
        // (its map, rect and clip with it) while what drew it stands still.
        c.box = bounds(c);
        c.boxed = true;
    }
    return c.box;
}

void Painter::addDamage(SDL_Rect r) {
    const SDL_Rect viewport{0, 0, static_cast<int>(viewportWidth_), static_cast<int>(viewportHeight_)};
    if (!SDL_IntersectRect(&r, &viewport, &r)) return;
    // Overlapping rects become one, so no pixel is drawn twice.
    for (size_t i = 0; i < damage_.size();) {
        if (overlap(r, damage_[i])) {
            r = unite(r, damage_[i]);
            damage_.erase(damage_.begin() + static_cast<long>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    damage_.push_back(r);
    while (damage_.size() > kMostDamageRects) {
        // The two whose union grows least, merged (and whatever the union then overlaps).
        size_t bi = 0, bj = 1;
        int64_t best = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < damage_.size(); ++i)
            for (size_t j = i + 1; j < damage_.size(); ++j) {
                const int64_t grow = area(unite(damage_[i], damage_[j])) - area(damage_[i]) - area(damage_[j]);
                if (grow < best) best = grow, bi = i, bj = j;
            }
        const SDL_Rect merged = unite(damage_[bi], damage_[bj]);
        damage_.erase(damage_.begin() + static_cast<long>(bj));
        damage_.erase(damage_.begin() + static_cast<long>(bi));
        addDamage(merged);
    }
}

void Painter::damage(const Command& c) {
    const SDL_Rect& b = box(c);
    if (!empty(b)) addDamage(b);
}

void Painter::index(const Command* commands, size_t n, KeyTable& table) {
    size_t size = 16;
    while (size < 2 * n) size *= 2;
    table.assign(size, {0, kNoPlace});
    const size_t mask = size - 1;
    for (size_t j = 0; j < n; ++j) {
        const uint64_t key = commands[j].key;
        size_t s = (key ^ (key >> 29)) & mask;
        while (table[s].second != kNoPlace && table[s].first != key) s = (s + 1) & mask;
        if (table[s].second == kNoPlace) table[s] = {key, static_cast<uint32_t>(j)};
    }
}

bool Painter::findDamage(const Command* now, size_t n, const std::vector<Command>& before, std::vector<uint8_t>* differs,
                         size_t beforeCount) {
    damage_.clear();
    if (differs) differs->assign(n, 0);
    const auto mark = [differs](size_t i) {
        if (differs) (*differs)[i] = 1;
    };
    const auto touchesChanged = [this](const Command& c) {
        return !changed_.empty() && c.t.texture && std::find(changed_.begin(), changed_.end(), c.t.texture) != changed_.end();
    };
    const int64_t most = static_cast<int64_t>(kWholeFrameShare * viewportWidth_ * viewportHeight_);
    const auto tooMuch = [this, most] {
        int64_t sum = 0;
        for (const SDL_Rect& r : damage_) sum += area(r);
        return sum > most;
    };
    // Where each frame has a primitive of a key (its first), through tables built the first time
    // the two frames' sequences part.
    const size_t m = std::min(before.size(), beforeCount);
    bool indexed = false;
    const auto placeIn = [](const KeyTable& table, uint64_t key) -> uint32_t {
        const size_t mask = table.size() - 1;
        for (size_t s = (key ^ (key >> 29)) & mask;; s = (s + 1) & mask) {
            if (table[s].second == kNoPlace) return kNoPlace;
            if (table[s].first == key) return table[s].second;
        }
    };

    // Matched primitives keep their order (both frames' places only grow), so whatever changed
    // order, appeared or went away is damage, and so is whatever drew differently.
    size_t i = 0, j = 0;
    // Runs recorded again from the last frame that lie where they lay are the same primitives, drawn
    // the same (no texture changed: those are checked one by one).
    const bool runs = &before == &lastCommands_ && now == commands_.data() && changed_.empty();
    size_t run = 0;
    while (i < n && j < m) {
        if (runs) {
            while (run < replayed_.size() && replayed_[run].at + replayed_[run].count <= i) ++run;
            if (run < replayed_.size() && replayed_[run].at <= i && i - replayed_[run].at == j - replayed_[run].from &&
                j >= replayed_[run].from) {
                const size_t k = std::min<size_t>(replayed_[run].at + replayed_[run].count - i, m - j);
                i += k, j += k;
                continue;
            }
        }
        const Command& a = now[i];
        const Command& b = before[j];
        if (a.key == b.key) {
            if (!same(a, b) || touchesChanged(a) || touchesChanged(b)) damage(a), damage(b), mark(i);
            ++i, ++j;
        } else {
            if (!indexed) index(now, n, newIndex_), index(before.data(), m, lastIndex_), indexed = true;
            const uint32_t aInLast = placeIn(lastIndex_, a.key), bInNew = placeIn(newIndex_, b.key);
            const bool aAhead = aInLast != kNoPlace && aInLast > j, bAhead = bInNew != kNoPlace && bInNew > i;
            // The one of the two whose match lies further ahead (or nowhere) is the one out of place:
            // one primitive moved to the top is one damage, not everything it jumped over.
            if (!bAhead || (aAhead && aInLast - j <= bInNew - i)) {
                damage(b);  // gone, or drawn earlier now
                ++j;
            } else {
                damage(a);  // new here, or drawn later now
                mark(i);
                ++i;
            }
        }
        if (damage_.size() >= kMostDamageRects && tooMuch()) return false;
    }
    for (; i < n; ++i) damage(now[i]), mark(i);
    for (; j < m; ++j) damage(before[j]);
    if (damage_.empty()) return true;
    if (tooMuch()) return false;
    // A scaled copy that copy() cannot draw cut as it draws it whole, and that damage only partly
    // covers, is drawn again whole.
    for (int round = 0; round < 4; ++round) {
        bool grew = false;
        for (size_t k = 0; k < n; ++k) {
            const Command& c = now[k];
            const SDL_Rect b = box(c);
            for (const SDL_Rect& d : damage_) {
                SDL_Rect both;
                if (SDL_IntersectRect(&b, &d, &both) && !equal(both, b)) {
                    if (stretched(c)) addDamage(b), grew = true;
                    break;
                }
            }
        }
        if (tooMuch()) return false;
        if (!grew) return true;
    }
    return false;
}

void Painter::sweepStretched(bool everything) {
    // Kept ten seconds unused, as the shapes are (within the pixel budget below).
    constexpr uint64_t kUnusedFrames = 600;
    // The board layer draws a place again only when it changes, which may be much later: its copies
    // stay a minute.
    constexpr uint64_t kUnusedLayerFrames = 3600;
    constexpr int64_t kMostPixels = 4 << 20;
    const auto drop = [&](const Stretched& s) {
        // A size only seen (no texture yet) is forgotten unless drawn again in the next frame.
        // The kept floor's copies stay while it does: it is drawn whole again, from them, every
        // so often, however long they go unused in between.
        const bool inFloor = s.texture && floorValid_ && s.floorUse != 0 && s.floorUse == floorRebuilt_;
        const bool inLayer = s.texture && layerValid_ && s.layerUse != 0 && frames_ - s.layerUse <= kUnusedLayerFrames;
        const bool gone = everything || (frames_ - s.used > (s.texture ? kUnusedFrames : 1) && !inFloor && !inLayer) ||
                          std::find(changed_.begin(), changed_.end(), s.source) != changed_.end();
        if (gone && s.texture) SDL_DestroyTexture(s.texture), stretchedPixels_ -= static_cast<int64_t>(s.w) * s.h;
        return gone;
    };
    std::erase_if(stretched_, drop);
    while (stretchedPixels_ > kMostPixels && !stretched_.empty()) {
        auto oldest = std::min_element(stretched_.begin(), stretched_.end(), [](const Stretched& a, const Stretched& b) {
            return (a.texture != nullptr) > (b.texture != nullptr) || ((a.texture != nullptr) == (b.texture != nullptr) && a.used < b.used);
        });
        if (oldest->texture) SDL_DestroyTexture(oldest->texture);
        stretchedPixels_ -= static_cast<int64_t>(oldest->w) * oldest->h;
        stretched_.erase(oldest);
    }
}

void Painter::clearTarget(const SDL_Rect* r) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
    SDL_RenderFillRect(renderer_, r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::drawDamage(size_t from, SDL_Texture* laid) {
    const int n = static_cast<int>(commands_.size());
    const int culled = stats_.culled;
    int drawn = 0;
    for (const SDL_Rect& r : damage_) {
        stats_.redrawn += static_cast<int>(area(r));
        clipNow(&r);
        if (laid) {
            SDL_RenderCopy(renderer_, laid, &r, &r);
            ++stats_.draws;
        } else {
            clearTarget(&r);
        }
        const int before = stats_.culled;
        run(&r, from, commands_.size());
        drawn += n - static_cast<int>(from) - (stats_.culled - before);
    }
    // Culling inside a rect is counted as reuse, not as culling.
    stats_.culled = culled;
    stats_.reused = std::max(0, n - drawn);
}

bool Painter::drawOverFloor(int width, int height) {
    // A floor drawn whole costs about a frame drawn whole: at most one in this many frames.
    constexpr uint64_t kRebuildEvery = 120;
    const size_t n = commands_.size();
    if (cover_ > 0 || damage_.empty()) return false;
    const bool mayRebuild = floorRebuilt_ == 0 || frames_ - floorRebuilt_ >= kRebuildEvery;
    // The floor ends where the frame first changes. It comes down as soon as a change starts below
    // its end; it goes up, drawn whole, only once changes have started above it for a while.
    const size_t first = static_cast<size_t>(std::find(differs_.begin(), differs_.end(), 1) - differs_.begin());
    // While the board layer keeps what lies between the floor and the changes at the top, a floor
    // raised would only have to come down again, drawn anew, as the changes under the top move.
    const bool layered = layerDrawn_ != 0 && layerDrawn_ == frames_ - 1;
    size_t split = floorEnd_;
    bool rebuild = false;
    if (!floorValid_ || first < floorEnd_) {
        split = first;
    } else if (first > floorEnd_ && !layered && ++raiseAfter_ >= static_cast<int>(kRebuildEvery) && mayRebuild) {
        split = first;
        rebuild = true;
    }
    if (first <= floorEnd_) raiseAfter_ = 0;
    split = std::min(split, n);
    if (split == 0) return false;
    if (!floor_ || floorWidth_ != width || floorHeight_ != height) {
        if (floor_) SDL_DestroyTexture(floor_);
        floor_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        floorWidth_ = width, floorHeight_ = height;
        floorValid_ = false;
        if (!floor_) return false;
    }
    // The floor's own damage: where its primitives differ from those it was drawn from, textures
    // changed since included.
    floorChanged_.clear();
    floorChanged_.swap(changed_);
    if (floorValid_ && !texturesChangedSince(floorTextureChanges_, changed_)) floorValid_ = false;
    screenDamage_.swap(damage_);
    const bool floorWhole = rebuild || !floorValid_ || !findDamage(commands_.data(), split, floorCommands_, nullptr);
    changed_.swap(floorChanged_);
    if (floorWhole && !mayRebuild) {
        damage_.swap(screenDamage_);
        return false;
    }
    floorEnd_ = split;
    if (floorWhole) raiseAfter_ = 0;

    SDL_Texture* const screen = targetKeeps_ ? nullptr : frame_;
    SDL_SetRenderTarget(renderer_, floor_);
    SDL_SetTextureBlendMode(floor_, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(floor_, 255, 255, 255);
    SDL_SetTextureAlphaMod(floor_, 255);
    if (floorWhole) {
        clipNow(nullptr);
        clearTarget(nullptr);
        drawingFloor_ = true;
        run(nullptr, 0, split);
        drawingFloor_ = false;
        stats_.redrawn += width * height;
        floorRebuilt_ = frames_;
    } else {
        for (const SDL_Rect& r : damage_) {
            stats_.redrawn += static_cast<int>(area(r));
            clipNow(&r);
            clearTarget(&r);
            run(&r, 0, split);
        }
    }
    clipNow(nullptr);
    SDL_SetRenderTarget(renderer_, screen);
    clipNow(nullptr);
    damage_.swap(screenDamage_);
    floorCommands_.assign(commands_.begin(), commands_.begin() + static_cast<long>(split));
    floorTextureChanges_ = textureChanges_;
    floorValid_ = true;
    stats_.floored = static_cast<int>(split);
    // The run of changes at the top of the frame (a dragged piece): what lies under it, down to the
    // floor, is kept in the board layer where that pays (something still lies between them).
    size_t top = n;
    while (top > split && !differs_[top - 1]) --top;
    while (top > split && differs_[top - 1]) --top;
    if (top > split && drawLayer(split, top, width, height)) {
        SDL_SetRenderTarget(renderer_, screen);
        clipNow(nullptr);
        drawDamage(top, layer_);
        stats_.layered = static_cast<int>(top);
        return true;
    }
    // The frame's damage: the floor copied, what lies above it drawn over it.
    drawDamage(split, floor_);
    return true;
}

bool Painter::drawLayer(size_t split, size_t top, int width, int height) {
    // Drawn whole, it costs a full-screen copy and the board over it: at most one in this many frames.
    constexpr uint64_t kRebuildEvery = 120;
    if (!layer_ || layerWidth_ != width || layerHeight_ != height) {
        if (layer_) SDL_DestroyTexture(layer_);
        layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        layerWidth_ = width, layerHeight_ = height;
        layerValid_ = false;
        if (!layer_) return false;
    }
    // The layer's own damage: where its primitives differ from those it was drawn from, textures
    // changed since included (the frame's damage is kept aside meanwhile).
    floorChanged_.clear();
    floorChanged_.swap(changed_);
    if (layerValid_ && !texturesChangedSince(layerTextureChanges_, changed_)) layerValid_ = false;
    screenDamage_.swap(damage_);
    const bool whole = !layerValid_ || (layerDrawn_ == frames_ - 1 && layerDrawn_ != 0
                                            ? !findDamage(commands_.data(), top, lastCommands_, nullptr, layerTop_)
                                            : !findDamage(commands_.data(), top, layerCommands_, nullptr));
    changed_.swap(floorChanged_);
    if (whole && layerRebuilt_ != 0 && frames_ - layerRebuilt_ < kRebuildEvery) {
        damage_.swap(screenDamage_);
        return false;
    }
    SDL_SetRenderTarget(renderer_, layer_);
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(layer_, 255, 255, 255);
    SDL_SetTextureAlphaMod(layer_, 255);
    drawingLayer_ = true;
    if (whole) {
        clipNow(nullptr);
        SDL_RenderCopy(renderer_, floor_, nullptr, nullptr);
        ++stats_.draws;
        run(nullptr, split, top);
        stats_.redrawn += width * height;
        layerRebuilt_ = frames_;
    } else {
        for (const SDL_Rect& r : damage_) {
            stats_.redrawn += static_cast<int>(area(r));
            clipNow(&r);
            SDL_RenderCopy(renderer_, floor_, &r, &r);
            ++stats_.draws;
            run(&r, split, top);
        }
    }
    drawingLayer_ = false;
    clipNow(nullptr);
    damage_.swap(screenDamage_);
    layerDrawn_ = frames_;
    layerTop_ = top;
    layerTextureChanges_ = textureChanges_;
    layerValid_ = true;
    return true;
}

bool Painter::RepeatFrame(int viewportWidth, int viewportHeight) {
    if (!reuse_ || !frameValid_ || recording_ || viewportWidth != lastWidth_ || viewportHeight != lastHeight_ ||
        textureChanges_ != lastTextureChanges_)
        return false;
    if (!targetKeeps_ && (!frame_ || frameWidth_ != viewportWidth || frameHeight_ != viewportHeight)) return false;
    stats_ = {};
    stats_.reused = static_cast<int>(lastCommands_.size());
    frameChanged_ = false;
    if (!targetKeeps_) {
        clipNow(nullptr);
        copyFrame();
    }
    return true;
}

void Painter::EndFrame() {
    recording_ = false;
    const int width = static_cast<int>(viewportWidth_), height = static_cast<int>(viewportHeight_);
    clipNow(nullptr);
    ++frames_;
    changed_.clear();
    const bool known = texturesChangedSince(lastTextureChanges_, changed_);
    sweepStretched(!known);
    sweepShapes(!known);
    cover_ = coverStart();
    stats_.culled += static_cast<int>(cover_);
    if (reuse_ && frameReady(width, height)) {
        const bool whole = !known || !frameValid_ || width != lastWidth_ || height != lastHeight_ ||
                           !findDamage(commands_.data(), commands_.size(), lastCommands_, &differs_);
        frameChanged_ = whole || !damage_.empty();
        if (!targetKeeps_) SDL_SetRenderTarget(renderer_, frame_);
        if (whole) {
            stats_.redrawn = width * height;
            clearTarget(nullptr);
            run(nullptr, cover_, commands_.size());
        } else if (!drawOverFloor(width, height)) {
            drawDamage(cover_, nullptr);
        }
        clipNow(nullptr);
        if (!targetKeeps_) {
            SDL_SetRenderTarget(renderer_, nullptr);
            clipNow(nullptr);
            copyFrame();
        }
        frameValid_ = true;
    } else {
        // No texture to keep the frame in: drawn whole, straight to the screen.
        frameChanged_ = true;
        clearTarget(nullptr);
        run(nullptr, cover_, commands_.size());
        frameValid_ = false;
    }
    clipNow(nullptr);
    if (layerValid_ && layerDrawn_ != 0 && layerDrawn_ != frames_) {
        // A frame that left the board layer as it was: what it holds is kept before the last
        // frame's primitives go.
        layerCommands_.assign(lastCommands_.begin(), lastCommands_.begin() + static_cast<long>(layerTop_));
        layerDrawn_ = 0;
    }
    lastCommands_.swap(commands_);
    lastCovers_.swap(covers_);
    lastTextureChanges_ = textureChanges_;
    lastWidth_ = width, lastHeight_ = height;
}

}  // namespace engine
