/*
 * Turns the scenes' node trees into painter primitives, one frame per Draw call. Draw first tries
 * to repeat the last frame unwalked; failing that it collects the canvas roots and sends each
 * through drawNode. That either replays what a subtree recorded in the frame before or hands it to
 * walkNode, which works out map, opacity and clip, draws shadows and then graphics, and goes back
 * to drawNode for the children. The clip stack is shared by the whole walk and must be at its
 * former depth when a node returns, since its top is part of what a memo is matched on.
 */
#include "engine/render/SceneDrawer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/DrawChanges.h"
#include "engine/render/Camera.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HexagonMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Rounds half away from zero as lround does; the sum in double is exact for every float.
uint8_t channel(float v) {
    // Clamped before the cast, so values out of range saturate instead of wrapping: 1.2 gives 255,
    // -0.1 gives 0, and 0.5 gives 127.5, which becomes 128.
    const float scaled = std::clamp(v, 0.0f, 1.0f) * 255;
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(scaled) + 0.5));
}

// Opacity goes into the alpha byte alone; red, green and blue are not premultiplied.
SDL_Color toSdl(const Color& c, float alpha) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)}; }

bool usable(const Component* c) { return c->Enabled() && !c->IsDestroying(); }

// Font pixel sizes are kept to a coarse grid above 20 px, so a label that is scaling (a pop-up
// growing in) reuses a few rendered sizes instead of rendering a new one each frame.
int quantisedPixelSize(float px) {
    if (px <= 20) return std::max(1, static_cast<int>(std::lround(px)));
    // The step grows with the size, so rounding moves it by at most about 2.5 percent. From 20 to
    // 40 px the step is 1; 51 px has step 2 and becomes 52; 103 px has step 5 and becomes 105.
    int step = static_cast<int>(px / 20);
    return static_cast<int>(std::lround(px / step)) * step;
}

// A sprite's nine-slice frame in local units (one texture pixel is 100 / pixelsPerUnit canvas units).
// Where the rect is smaller than two opposite borders, all four shrink by the same factor, so round
// corners stay round (a short pill is still a pill).
Edges localBorder(const Sprite& sprite, const Rect& r) {
    SpriteBorder b = sprite.Border();
    float k = 100.0f / sprite.PixelsPerUnit();
    Edges e{b.left * k, b.bottom * k, b.right * k, b.top * k};
    // Two borders of 30 in a rect 40 wide give a fit of 2/3, so each becomes 20 and the middle
    // column has no width. The tighter of the two axes decides for both.
    float fit = 1;
    if (e.left + e.right > r.width) fit = std::min(fit, r.width / (e.left + e.right));
    if (e.bottom + e.top > r.height) fit = std::min(fit, r.height / (e.bottom + e.top));
    return {e.left * fit, e.bottom * fit, e.right * fit, e.top * fit};
}

Rect aspectFit(const Rect& r, float aspect) {  // aspect = width / height of what is shown
    // Also keeps the divisions below from dividing by zero.
    if (aspect <= 0 || r.height <= 0) return r;
    // The rect is too wide, so height decides: 200 × 100 at aspect 1 gives 100 × 100, moved in by
    // 50. Otherwise width decides: 100 × 200 at aspect 2 gives 100 × 50, moved up by 75.
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

}  // namespace

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, TextureCache& textures, TextCache& texts)
    : textures_(textures), texts_(texts), painter_(renderer) {
    // A counter rather than the drawer's address: an address can be used again after a drawer is
    // gone, and a memo it left on a node would then pass for this one's.
    static std::atomic<uint64_t> drawers{0};
    id_ = ++drawers;
    canvases_.reserve(8);
    clips_.reserve(8);
}

void SceneDrawer::CollectCanvases(const Application& app, std::vector<Node*>& out) {
    // Only roots are looked at; a Canvas deeper down is walked as an ordinary node of its root.
    // Each root kept has a Canvas, so the sort below can use GetComponent without a null check,
    // and equal sorting orders stay in scene and root order.
    out.clear();
    for (const auto& scene : app.Scenes())
        for (const auto& root : scene->Roots()) {
            if (!root->ActiveSelf() || root->IsDestroying()) continue;
            auto* canvas = root->GetComponent<Canvas>();
            if (canvas && canvas->Enabled()) out.push_back(root.get());
        }
    // A stable insertion sort: a handful of canvases, and no buffer made each frame.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->GetComponent<Canvas>()->SortingOrder() <
                                        out[j - 1]->GetComponent<Canvas>()->SortingOrder();
             --j)
            std::swap(out[j], out[j - 1]);
}

uint8_t SceneDrawer::kindOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    // A few classes make up nearly every component on screen: a small table in front of the map.
    KnownKind& known = recent_[(reinterpret_cast<uintptr_t>(type) >> 4) % kRecentKinds];
    // Two classes may share a slot; the later one simply overwrites it, and the other is found in
    // kinds_ again. The full type pointer is compared, so a shared slot cannot give a wrong kind.
    if (known.type == type) return known.kind;
    if (auto it = kinds_.find(type); it != kinds_.end()) return known = {type, it->second}, it->second;
    // The tests are not exclusive: a subclass gets the bits of each listed class it derives from.
    // The eight bits fill a uint8_t, so a ninth kind needs a wider type here, in the enum and in
    // both caches.
    uint8_t k = 0;
    if (dynamic_cast<const CanvasGroup*>(&c)) k |= group;
    if (dynamic_cast<const RectMask*>(&c)) k |= mask;
    if (dynamic_cast<const Shadow*>(&c)) k |= shadow;
    if (dynamic_cast<const Graphic*>(&c)) k |= graphic;
    if (dynamic_cast<const Image*>(&c)) k |= image;
    if (dynamic_cast<const RawImage*>(&c)) k |= raw;
    if (dynamic_cast<const HexagonMask*>(&c)) k |= hexagon;
    if (dynamic_cast<const Text*>(&c)) k |= text;
    kinds_.emplace(type, k);
    known = {type, k};
    return k;
}

TextureRef SceneDrawer::ref(SDL_Texture* texture) {
    TextureRef r{texture, 0, 0, false};
    if (texture) {
        SDL_QueryTexture(texture, nullptr, nullptr, &r.width, &r.height);
        r.opaque = textures_.IsOpaque(texture);
    }
    return r;
}

void SceneDrawer::Draw(const Application& app, int viewportWidth, int viewportHeight, SDL_Color background) {
    // The remembered main camera, not a walk of the scenes each frame (another application than the
    // current one, as some tools draw, is asked directly).
    Camera* camera = &app == Application::Current() ? Camera::Main() : app.FindObjectOfType<Camera>();
    // Nothing that draws changed since the last frame: it is shown again as it is, unwalked.
    const uint64_t changes = DrawChanges::Count();
    // The camera and application are compared by address only. The viewport size is not part of
    // this; it goes to RepeatFrame, and if that declines, the frame is drawn in full below.
    const bool same = drawn_ && changes == drawnChanges_ && camera == drawnCamera_ && &app == drawnApp_ &&
                      background.r == drawnBackground_.r && background.g == drawnBackground_.g &&
                      background.b == drawnBackground_.b && background.a == drawnBackground_.a;
    const bool edited = textures_.AnyEdited();
    if (repeatStill_ && same && !edited && painter_.RepeatFrame(viewportWidth, viewportHeight)) return;
    // Subtrees are reused only from the frame just before, where nothing that is not marked on a node
    // changed since: no change to everything, no texture edited (the painter turns down what names a
    // texture made, changed or freed), the same viewport (what culls) and the same scenes.
    const uint64_t whole = DrawChanges::Whole();
    // Must be worked out before the fields it compares are overwritten below. The camera needs no
    // test here: a moved or different one changes the map that drawNode compares for each subtree.
    replay_ = reuseSubtrees_ && drawn_ && !edited && whole == drawnWhole_ && &app == drawnApp_ &&
              viewportWidth == viewportWidth_ && viewportHeight == viewportHeight_;
    drawnWhole_ = whole;
    drawn_ = true;
    drawnChanges_ = changes;
    drawnCamera_ = camera;
    drawnApp_ = &app;
    drawnBackground_ = background;
    viewportWidth_ = viewportWidth;
    viewportHeight_ = viewportHeight;
    painter_.BeginFrame(viewportWidth, viewportHeight, background);
    clips_.clear();
    CollectCanvases(app, canvases_);
    const float w = static_cast<float>(viewportWidth), h = static_cast<float>(viewportHeight);
    const Affine2 flip{1, 0, 0, -1, 0, h};  // screen pixels (y up) → SDL pixels (y down)
    Affine2 view;
    // The camera's map is taken to be affine, so three points fix it: the image of the origin is
    // the translation, and the images of the unit steps, less that origin, are the columns.
    if (camera) {
        Vector2 o = camera->WorldToScreenPoint({0, 0});
        Vector2 ex = camera->WorldToScreenPoint({1, 0}) - o, ey = camera->WorldToScreenPoint({0, 1}) - o;
        view = flip * Affine2{ex.x, ex.y, ey.x, ey.y, o.x, o.y};
    }
    for (Node* root : canvases_) {
        Affine2 worldToScreen = view;
        if (!camera) {
            // The canvas fills the viewport: its world width maps onto the viewport's width.
            Vector2 scale = root->LocalScale();
            // A canvas 1080 units wide at scale 0.01 is 10.8 world units, so a 540 px viewport
            // gives 50 pixels per unit. Width alone sets the scale; the canvas centre is put at
            // the viewport's centre.
            float worldWidth = root->RectSize().x * std::fabs(scale.x);
            float ppu = worldWidth > 0 ? w / worldWidth : 1;
            Vector2 c = root->TransformPoint({root->LocalRect().x + root->RectSize().x * 0.5f,
                                              root->LocalRect().y + root->RectSize().y * 0.5f});
            worldToScreen = flip * Affine2{ppu, 0, 0, ppu, w * 0.5f - c.x * ppu, h * 0.5f - c.y * ppu};
        }
        drawNode(*root, worldToScreen, 1);
    }
    painter_.EndFrame();
}

void SceneDrawer::drawNode(const Node& node, const Affine2& parent, float parentAlpha) {
    if (!node.ActiveSelf() || node.IsDestroying()) return;
    if (!reuseSubtrees_) return walkNode(node, parent, parentAlpha);
    Node::DrawMemo& memo = node.Memo();
    const uint64_t frame = painter_.FrameNumber();
    // Copied: the walk below may grow the stack.
    const bool clipped = !clips_.empty();
    const SDL_Rect clip = clipped ? clips_.back() : SDL_Rect{};
    // Everything inherited from above that affects the result, compared exactly: the smallest
    // difference means a new walk.
    const float under[7] = {parent.a, parent.b, parent.c, parent.d, parent.tx, parent.ty, parentAlpha};
    // Read before the walk, so a change marked during it leaves the memo with an old stamp and the
    // subtree is walked again next frame.
    const uint64_t stamp = node.DrawStamp();
    // The memo holds positions in the recording of the frame just before, so one that missed a
    // frame is of no use.
    if (replay_ && memo.drawer == id_ && memo.frame + 1 == frame && memo.stamp == stamp &&
        std::equal(under, under + 7, memo.under) && memo.clipped == clipped &&
        (!clipped || (memo.clip[0] == clip.x && memo.clip[1] == clip.y && memo.clip[2] == clip.w && memo.clip[3] == clip.h))) {
        const uint32_t at = painter_.Recorded();
        if (painter_.Replay(memo.first, memo.end)) {
            // The end must be moved first, as it needs the old start: a range 40 to 55 replayed at
            // 62 becomes 62 to 77. Memos further down are not touched, so when this subtree next
            // changes, its unchanged children are walked once before they can be replayed again.
            memo.end = at + (memo.end - memo.first);
            memo.first = at;
            memo.frame = frame;
            return;
        }
    }
    // Children record between this point and the end, so the range covers the whole subtree; one
    // that drew nothing gets an empty range.
    const uint32_t first = painter_.Recorded();
    walkNode(node, parent, parentAlpha);
    memo.drawer = id_;
    memo.frame = frame;
    memo.stamp = stamp;
    memo.first = first;
    memo.end = painter_.Recorded();
    std::copy(under, under + 7, memo.under);
    memo.clipped = clipped;
    memo.clip[0] = clip.x, memo.clip[1] = clip.y, memo.clip[2] = clip.w, memo.clip[3] = clip.h;
}

void SceneDrawer::walkNode(const Node& node, const Affine2& parent, float parentAlpha) {
    ++painter_.Stats().nodes;
    const Affine2 m = parent * Affine2::Local(node);

    // Fade groups first: they decide the opacity of everything on and under this node.
    float groups = 1;
    bool reset = false, masked = false;
    uint8_t kinds = 0;
    for (const auto& c : node.Components()) {
        if (!usable(c.get())) continue;
        const uint8_t k = kindOf(*c);
        // Gathers the kinds of usable components only, so the drawing passes below can be skipped
        // when there is nothing for them.
        kinds |= k;
        if (k & group) {
            auto* g = static_cast<const CanvasGroup*>(c.get());
            groups *= g->Alpha();
            reset = reset || g->IgnoreParentGroups();
        } else if (k & mask) {
            masked = true;
        }
    }
    // Under a parent opacity of 0.5, a group of 0.8 gives 0.4; if any group on the node ignores
    // its parents, it gives 0.8.
    const float alpha = (reset ? 1 : parentAlpha) * groups;
    if (alpha <= 0) return;  // nothing under a fully faded group shows

    if (masked) {
        // The clip is an upright rectangle in pixels, so a rotated mask clips to the box around
        // its four corners, not to its own outline.
        Rect r = node.LocalRect();
        Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                        m.Apply({r.x + r.width, r.y + r.height})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        SDL_Rect clip{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                      static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))};
        if (!clips_.empty()) {
            SDL_Rect both{};
            // This return and the next come before the push, which keeps the stack balanced. After
            // the push, control has to reach the pop at the end.
            if (!SDL_IntersectRect(&clips_.back(), &clip, &both)) return;  // nothing of it can show
            clip = both;
        }
        if (clip.w <= 0 || clip.h <= 0) return;
        clips_.push_back(clip);
        painter_.SetClip(&clips_.back());
    }

    // Shadows go first so that the node's own graphics and its children cover them.
    if (kinds & shadow) drawShadows(node, m, alpha);
    if (kinds & graphic)
        for (const auto& c : node.Components())
            if (usable(c.get())) drawGraphic(*c, m, alpha, nullptr, nullptr);
    for (const auto& child : node.Children()) drawNode(*child, m, alpha);

    if (masked) {
        clips_.pop_back();
        painter_.SetClip(clips_.empty() ? nullptr : &clips_.back());
    }
}

void SceneDrawer::drawShadows(const Node& node, const Affine2& m, float alpha) {
    for (const auto& c : node.Components()) {
        if (!(kindOf(*c) & shadow) || !usable(c.get())) continue;
        auto* s = static_cast<const Shadow*>(c.get());
        // The offset is applied inside the node's map, so it is in local units and turns and
        // scales with the node.
        const Affine2 moved = m * Affine2{1, 0, 0, 1, s->Offset().x, s->Offset().y};
        Color tint = s->GetColor();
        // Without a sprite of its own, the shadow takes the shape of the node's graphics: each is
        // drawn again, moved and tinted.
        if (!s->GetSprite()) {
            for (const auto& g : node.Components())
                if (usable(g.get())) drawGraphic(*g, moved, alpha, &tint, s);
            continue;
        }
        const Sprite& sprite = *s->GetSprite();
        Rect r = node.LocalRect();
        float grow = s->Spread();
        // Grows on all sides: 100 × 40 with a spread of 5 becomes 110 × 50, starting 5 further
        // left and down.
        r = {r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow};
        TextureRef t = ref(textures_.Get(sprite.GetTexture()));
        SpriteBorder b = sprite.Border();
        painter_.SetSource(s);
        painter_.Sliced(moved, r, t, sprite.UvRect(), {b.left, b.bottom, b.right, b.top}, localBorder(sprite, r),
                        toSdl(tint, alpha), false);
    }
}

void SceneDrawer::drawGraphic(const Component& c, const Affine2& m, float alpha, const Color* tint, const Component* shadow) {
    const uint8_t k = kindOf(c);
    // Callers pass every usable component, so those that are not graphics are turned away here.
    // The test has to come before the local variable below, which hides the Kind bit of the same
    // name.
    if (!(k & graphic)) return;
    painter_.SetSource(&c, shadow);
    auto* graphic = static_cast<const Graphic*>(&c);
    const Color own = graphic->GetColor();
    // A shadow fades with what casts it: a tint alpha of 0.5 over a graphic's 0.4 gives 0.2.
    const Color color = tint ? Color{tint->r, tint->g, tint->b, tint->a * own.a} : own;
    const SDL_Color sdl = toSdl(color, alpha);
    if (sdl.a == 0) return;
    const Rect r = c.GetNode()->LocalRect();

    if (k & image) {
        auto* image = static_cast<const Image*>(&c);
        const Sprite* sprite = image->GetSprite().get();
        if (!sprite) {
            Rect fill = r;
            if (image->GetType() == Image::Type::filled) fill.width *= image->FillAmount();
            painter_.Fill(m, fill, sdl);
            return;
        }
        TextureRef t = ref(textures_.Get(sprite->GetTexture()));
        RectF uv = sprite->UvRect();
        SpriteBorder b = sprite->Border();
        bool hasBorder = b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0;
        // A sliced image whose sprite has no border falls through and is drawn as a plain picture.
        if (image->GetType() == Image::Type::sliced && hasBorder) {
            painter_.Sliced(m, r, t, uv, {b.left, b.bottom, b.right, b.top}, localBorder(*sprite, r), sdl);
            return;
        }
        Rect shown = r;
        if (image->PreserveAspect() && sprite->GetRect().height > 0)
            shown = aspectFit(r, sprite->GetRect().width / sprite->GetRect().height);
        if (image->GetType() == Image::Type::filled) {
            // Cut after the aspect fit, and by the same fraction in the texture, so the picture is
            // cropped from the right rather than squeezed: 200 wide at 0.25 shows the left
            // quarter, 50 wide.
            shown.width *= image->FillAmount();
            uv.width *= image->FillAmount();
        }
        painter_.Picture(m, shown, t, uv, sdl);
    } else if (k & SceneDrawer::raw) {
        auto* raw = static_cast<const RawImage*>(&c);
        painter_.Picture(m, r, ref(textures_.Get(raw->GetTexture())), raw->UvRect(), sdl);
    } else if (k & hexagon) {
        auto* hex = static_cast<const HexagonMask*>(&c);
        Color border = hex->BorderColor();
        // The border takes the tint too, or a hexagon's shadow would keep a rim in its own colour.
        if (tint) border = Color{tint->r, tint->g, tint->b, tint->a * border.a};
        painter_.Hexagon(m, r, ref(textures_.Get(hex->GetTexture())), hex->UvRect(), sdl, hex->BorderWidth(),
                         toSdl(border, alpha));
    } else if (k & text) {
        drawText(c, m, sdl);
    }
}

void SceneDrawer::drawText(const Component& c, const Affine2& m, SDL_Color color) {
    const auto& text = static_cast<const Text&>(c);
    if (text.GetText().empty() || text.FontSize() <= 0) return;
    const float px = text.FontSize() * m.ScaleY();
    if (px < 1) return;
    const int q = quantisedPixelSize(px);
    // Converts between rendered pixels and local units, so the coarse size does not alter the
    // layout. Font size 30 at scale 1.7 is 51 px, rendered at 52; a block 208 px wide is then 120
    // units, or 204 px on screen.
    const float texelsPerUnit = static_cast<float>(q) / text.FontSize();
    const Rect r = c.GetNode()->LocalRect();
    // Zero means no wrapping, hence the minimum of 1 for a very narrow rect. A label that shrinks
    // to fit is kept unwrapped and scaled down below instead.
    const int wrap = text.Wrap() && !text.ShrinkToFit() && r.width > 0 ? std::max(1, static_cast<int>(std::lround(r.width * texelsPerUnit))) : 0;

    const int align = static_cast<int>(text.Align());
    // Value 5, for example, gives column 2 and row 1: middle right.
    const int column = align % 3, row = align / 3;  // the enum runs upper, middle, lower; left, centre, right
    const auto h = column == 0 ? TextCache::HAlign::left : (column == 1 ? TextCache::HAlign::center : TextCache::HAlign::right);
    const TextBlock& block = texts_.Get(text.Font(), q, text.GetText(), wrap, h, text.LineSpacing());
    if (!block.texture) return;

    float bw = block.width / texelsPerUnit, bh = block.height / texelsPerUnit;
    // Both sides shrink by the same factor: 300 × 40 in a rect 150 wide becomes 150 × 20. Only the
    // width is fitted, and a label is never enlarged.
    if (text.ShrinkToFit() && r.width > 0 && bw > r.width) {
        bh *= r.width / bw;
        bw = r.width;
    }
    float x = column == 0 ? r.x : (column == 1 ? r.x + (r.width - bw) * 0.5f : r.x + r.width - bw);
    // Local y runs up, so the upper row is measured from the rect's top edge. A block taller than
    // the rect runs over at the bottom for upper, at both ends for middle and at the top for
    // lower.
    float y = row == 0 ? r.y + r.height - bh : (row == 1 ? r.y + (r.height - bh) * 0.5f : r.y);
    painter_.Picture(m, {x, y, bw, bh}, {block.texture, block.width, block.height}, {0, 0, 1, 1}, color);
}

}  // namespace engine
