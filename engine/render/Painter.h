// The drawing primitives every renderer backend shares: solid rects, texture windows, nine-sliced
// sprites and flat-topped hexagons, each given as a local rect and the map from those local units to
// viewport pixels (SDL's y-down pixels). Axis-aligned pictures go through SDL_RenderCopyF (filtered
// the same on every backend); rotated or sheared ones, hexagons and small plain shapes through
// SDL_RenderGeometry, gathered into one call for as long as they follow one another on one texture.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Affine2.h"
#include "engine/resources/Rect.h"

namespace engine {

struct DrawStats {
    int nodes = 0;   // active nodes visited
    int draws = 0;   // primitives sent to SDL
    int culled = 0;  // primitives skipped as off-screen
    int reused = 0;  // primitives not drawn again: their pixels were copied with the kept last frame
    int redrawn = 0;  // pixels drawn again (the whole viewport when a frame is drawn whole)
    int floored = 0;  // primitives under the change whose pixels were copied from the kept floor
    int layered = 0;  // primitives under the moving top whose pixels were copied from the kept board layer
};

// A nine-slice frame as four distances from the edges (left, bottom, right, top).
struct Edges {
    float left = 0, bottom = 0, right = 0, top = 0;
};

// An SDL texture with its size in texels; uv windows are bottom-up fractions as the game's textures.
struct TextureRef {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool opaque = false;  // no transparent texel: drawn at full opacity it needs no blending
};

// Between BeginFrame and EndFrame the primitives are recorded, not drawn; EndFrame draws them. The
// whole frame is kept (in the target itself where its pixels last, else in a texture copied to the
// viewport); each primitive names what drew it (its source), so the next frame's primitives are
// matched with the last frame's, and only the screen rects where something changed (moved,
// recoloured, appeared, went away, changed order) are drawn again, clipped to those rects. What lies
// under the first change is kept too, as a floor: those rects are the floor copied and only the
// primitives from the first change on drawn over it (a dragged piece over the board redraws the
// places it lights and itself, not the backdrop and panels under them). A still screen costs the
// recording alone (or one copy, where the frame lives in a texture). Outside a frame, primitives are
// drawn at once.
class Painter {
public:
    explicit Painter(SDL_Renderer* renderer);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Call before each frame's drawing with the viewport's size in pixels (for culling) and the colour
    // the frame starts from (EndFrame covers the whole viewport with it, or with the kept last frame).
    void BeginFrame(int viewportWidth, int viewportHeight, SDL_Color background = {0, 0, 0, 255});
    // Draws the frame recorded since BeginFrame.
    void EndFrame();
    // Instead of a frame: shows the last one again as it was (nothing to record, match or draw where
    // the target keeps its pixels; one copy where the frame lives in a texture). False, with nothing
    // done, where there is no last frame of that size to show.
    bool RepeatFrame(int viewportWidth, int viewportHeight);
    // Keeping the last frame and drawing only what changed (on by default where the renderer can
    // draw into a texture).
    void SetReuse(bool reuse) { reuse_ = reuse; }
    // Whether the renderer's target keeps its pixels from one frame to the next, untouched in between
    // (an off-screen surface nothing else draws on): the last frame is then kept there, and only what
    // changed is drawn over it, with no texture of its own to copy from. Off by default: a window's
    // back buffer is undefined after a present.
    void SetTargetKeeps(bool keeps);
    // The target's pixels are no longer the last frame's (it moved, or something else drew on it):
    // the next frame is drawn whole.
    void ForgetFrame() { frameValid_ = false; }
    // The texture caches call this whenever an SDL texture is made, changed or freed: what was drawn
    // from it is drawn again. Without a texture: every texture may have changed (a lost GPU device),
    // and every frame is drawn whole once.
    static void NoteTextureChange(const SDL_Texture* texture = nullptr) {
        changedTextures_[textureChanges_ % kChangeRing] = texture;
        ++textureChanges_;
    }
    // What drew the primitives that follow (a component, and what it draws for, e.g. a shadow): the
    // key that matches them with the last frame's. Primitives of one source are told apart by order.
    void SetSource(const void* source, const void* role = nullptr);

    // Clipping to a rect of viewport pixels, or none (nullptr).
    void SetClip(const SDL_Rect* clip);

    void Fill(const Affine2& m, const Rect& r, SDL_Color color);
    void Picture(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, SDL_Color color);
    // `texels`: the frame in the texture's pixels; `local`: the same frame in local units (shrunk by
    // the caller's rule, not here). Without `centre` the middle piece is left out (a shadow's middle
    // lies under the graphic that casts it).
    void Sliced(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, const Edges& texels,
                const Edges& local, SDL_Color color, bool centre = true);
    // A flat-topped hexagon filling `r` (side corners at mid-height, top and bottom edges half the
    // width); a null texture fills with the colour. A border band of `borderWidth` local units is drawn
    // over the inside of the edge.
    void Hexagon(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, SDL_Color color,
                 float borderWidth, SDL_Color borderColor);

    // Reusing what the last frame recorded: the frame being recorded (counted from the first), how
    // many primitives it holds so far, and the last frame's primitives [first, end) recorded again as
    // they were (false, with nothing recorded, where that frame holds no such range, or where one of
    // them names a texture made, changed or freed since: what drew it must look again).
    uint64_t FrameNumber() const { return frames_; }
    uint32_t Recorded() const { return static_cast<uint32_t>(commands_.size()); }
    bool Replay(uint32_t first, uint32_t end);

    // Sends the geometry gathered so far to SDL. Every other kind of drawing, a clip change and the
    // end of the frame do it themselves; call it before drawing past the painter.
    void Flush();

    DrawStats& Stats() { return stats_; }
    // Whether the last frame drawn differs from the one before it anywhere (a still screen: false).
    bool FrameChanged() const { return frameChanged_; }
    // How many times a texture was made, changed or freed so far.
    static uint64_t TextureChanges() { return textureChanges_; }

private:
    enum class Kind : uint8_t { fill, picture, sliced, hexagon };
    struct Command {
        Kind kind = Kind::fill;
        bool flag = false;     // sliced: centre
        bool clipped = false;  // drawn inside `clip`
        uint64_t key = 0;      // its source and its place among the source's primitives
        Affine2 m;
        Rect r;
        TextureRef t;
        RectF uv;
        SDL_Color color{};
        Edges texels, local;
        float borderWidth = 0;
        SDL_Color borderColor{};
        SDL_Rect clip{};
        // Its screen rect (bounds), worked out the first time a frame asks and kept with the
        // primitive when it is recorded again from the last frame.
        mutable bool boxed = false;
        mutable SDL_Rect box{};
    };
    static bool same(const Command& a, const Command& b);
    static uint64_t mix(uint64_t h, uint64_t v);  // hashing keys
    Command& record(Kind kind);
    void execute(const Command& c);
    // Draws commands [first, end) into the current target, each inside its clip and inside `area` if
    // given.
    void run(const SDL_Rect* area, size_t first, size_t end);
    // An opaque plain fill over the whole viewport: it hides everything drawn before it.
    bool covers(const Command& c) const;
    // Where drawing may start: the last such fill, else 0.
    size_t coverStart();
    bool frameReady(int width, int height);
    void copyFrame();
    // The screen rects (in damage_) where the `n` primitives at `now` differ from `before`: false when
    // they must be drawn whole. `differs`, if given, marks each of the n that differs itself. Only the
    // first `beforeCount` of `before` are compared.
    bool findDamage(const Command* now, size_t n, const std::vector<Command>& before, std::vector<uint8_t>* differs,
                    size_t beforeCount = std::numeric_limits<size_t>::max());
    // Draws the frame's damage over the kept floor: false, with nothing drawn, where that does not
    // apply (nothing under the change to keep, or a floor that would have to be drawn whole again
    // too soon).
    bool drawOverFloor(int width, int height);
    void clearTarget(const SDL_Rect* r);
    // Draws the primitives from `from` on into each damaged rect, laid first with `laid`'s pixels
    // (a kept layer) or cleared.
    void drawDamage(size_t from, SDL_Texture* laid);
    // Brings the kept board layer up to the primitives [0, top) from the floor (which holds [0, split)):
    // false, with nothing drawn, where it would have to be drawn whole again too soon.
    bool drawLayer(size_t split, size_t top, int width, int height);
    void damage(const Command& c);
    void addDamage(SDL_Rect r);
    SDL_Rect bounds(const Command& c) const;
    const SDL_Rect& box(const Command& c) const;  // bounds, kept in the primitive
    // Drawn as a scaled SDL copy that a clip would make sample differently (see copy).
    bool stretched(const Command& c) const;
    bool texturesChangedSince(uint64_t changes, std::vector<const SDL_Texture*>& out) const;

    void fillNow(const Affine2& m, const Rect& r, SDL_Color color);
    void pictureNow(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, SDL_Color color);
    void slicedNow(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, const Edges& texels,
                   const Edges& local, SDL_Color color, bool centre);
    void hexagonNow(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, SDL_Color color,
                    float borderWidth, SDL_Color borderColor);
    void clipNow(const SDL_Rect* clip);
    // An axis-aligned copy of `src` onto whole pixels, with the texture's blending and tint as set.
    void copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst);
    bool cuts(const SDL_FRect& dst) const;  // the clip in force leaves out part of dst
    // The kept scaled copy of `src` at w × h, made now if need be; for a whole copy drawn `again`,
    // only when it was drawn at that size in the last frame too (else nullptr).
    SDL_Texture* stretchedCopy(SDL_Texture* texture, const SDL_Rect& src, int w, int h, bool again = false);
    // A tinted blended copy of the kept scaled copy `scaled` as its parts (false: to be copied whole).
    bool copyInParts(SDL_Texture* scaled, const SDL_FRect& dst);
    // Frees kept scaled copies of changed textures (all: `everything`) and those long unused.
    void sweepStretched(bool everything);
    // A plain hexagon copied from its kept shape (false: to be drawn as triangles).
    bool plainHexagon(const Affine2& m, const Rect& r, SDL_Color color);
    void sweepShapes(bool everything);
    // The covered runs of the w × h shape just drawn into the current target (none where a texel is
    // neither white nor clear).
    std::vector<SDL_FRect> shapeRuns(int w, int h);
    bool visible(const Affine2& m, const Rect& r) const;
    static bool axisAligned(const Affine2& m);
    void vertex(const Affine2& m, float x, float y, SDL_Color c, float u, float v);
    // Starts a primitive of `texture` (false for none): joins the gathered batch or sends it first.
    bool begin(SDL_Texture* texture, bool opaque);
    void index(std::initializer_list<int> corners);  // corners of the primitive begun last
    SDL_Texture* white();
    static void prepare(const TextureRef& t, SDL_Color color);

    SDL_Renderer* renderer_;
    float viewportWidth_ = 0, viewportHeight_ = 0;
    bool clipped_ = false;
    SDL_Rect clip_{};
    std::vector<SDL_Vertex> vertices_;  // the batch being gathered; reused from frame to frame
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    int base_ = 0;                      // first vertex of the primitive being added
    SDL_Texture* white_ = nullptr;
    bool software_ = false;
    // Scaled copies kept for cut copies (see copy), freed when unused for a while or their source changes.
    struct Stretched {
        SDL_Texture* source;
        SDL_Rect src;
        int w, h;
        SDL_Texture* texture;
        uint64_t used;
        uint64_t floorUse = 0;  // the frame the floor was last drawn whole with it
        uint64_t layerUse = 0;  // the frame it was last drawn into the board layer
        // Drawn tinted in parts (see copyInParts): rects of full white texels filled with the tint,
        // the rest copied; no fills where it has no white rect worth filling.
        std::vector<SDL_Rect> fills, copies;
    };
    std::vector<Stretched> stretched_;
    // Works out the parts of a new kept scaled copy, the current target, from its texels.
    void planParts(Stretched& s);
    // Plain hexagons' shapes by their corners' whole-pixel places (see plainHexagon).
    struct Shape {
        uint64_t key;
        int w, h;
        SDL_Texture* texture;
        uint64_t used;
        // Its covered pixels as runs along its rows, where every texel is either white or clear
        // (else empty, and the texture is copied).
        std::vector<SDL_FRect> runs;
    };
    std::vector<Shape> shapes_;
    std::vector<uint32_t> shapeTexels_;  // a new shape's texels, read back to find its runs
    std::vector<SDL_FRect> placedRuns_;  // a shape's runs where the hexagon lies
    int64_t stretchedPixels_ = 0;
    // Drawing the floor whole: its scaled copies are kept at once (the floor holds nothing that
    // moves, and it is drawn whole again only seconds later), not scaled afresh through SDL's
    // scratch surfaces.
    bool drawingFloor_ = false;
    // Drawing into the board layer: what it draws there is drawn only in the frames its places
    // change, seldom two frames running, so its scaled copies are kept at once too.
    bool drawingLayer_ = false;
    uint64_t frames_ = 0;

    // The frame being recorded, the last frame's primitives and the texture that keeps its pixels.
    bool recording_ = false;
    bool reuse_ = true;
    bool targetKeeps_ = false;
    SDL_Color background_{0, 0, 0, 255};
    bool recordClipped_ = false;  // the clip the primitives being recorded are drawn in
    SDL_Rect recordClip_{};
    uint64_t sourceKey_ = 0;
    uint64_t sourceCount_ = 0;  // primitives recorded for the source so far
    std::vector<Command> commands_, lastCommands_;
    uint64_t lastTextureChanges_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0;
    SDL_Texture* frame_ = nullptr;  // the last frame's pixels; none until one is drawn whole
    bool frameValid_ = false;       // frame_ (or the target, where it keeps its pixels) holds the last frame
    int frameWidth_ = 0, frameHeight_ = 0;
    std::vector<SDL_Rect> damage_;               // disjoint rects to draw again this frame
    std::vector<const SDL_Texture*> changed_;    // textures changed since the last frame
    size_t cover_ = 0;                           // where this frame's drawing starts (coverStart)
    // Where this frame's and the last frame's covers lie, in order, noted as they are recorded
    // (the last frame's are valid for this frame while the viewport keeps its size).
    std::vector<uint32_t> covers_, lastCovers_;
    bool coversKnown_ = false;
    // The floor: the pixels of `floorCommands_`, the first primitives of a frame, under everything
    // that changes (the board and its panels under a dragged piece and the places it lights). A
    // frame's damage is the floor copied and what lies above it drawn again.
    SDL_Texture* floor_ = nullptr;
    int floorWidth_ = 0, floorHeight_ = 0;
    bool floorValid_ = false;
    size_t floorEnd_ = 0;           // how many of a frame's first primitives make the floor
    int raiseAfter_ = 0;            // frames in a row in which changes started above the floor
    uint64_t floorTextureChanges_ = 0;
    uint64_t floorRebuilt_ = 0;     // the frame the floor was last drawn whole
    std::vector<Command> floorCommands_;
    std::vector<SDL_Rect> screenDamage_;         // the frame's damage while the floor's is worked out
    std::vector<const SDL_Texture*> floorChanged_;  // textures changed since the floor was drawn
    std::vector<uint8_t> differs_;               // per primitive: it differs from the last frame
    // The board layer: the pixels of `layerCommands_`, the floor and what lies over it up to the
    // run of changes at the top of a frame (the board's places and their highlights under a dragged
    // piece). Where only the top moves, its rects are this layer copied and the top drawn over it;
    // changes below the top are drawn into the layer first, over the floor.
    SDL_Texture* layer_ = nullptr;
    int layerWidth_ = 0, layerHeight_ = 0;
    bool layerValid_ = false;
    uint64_t layerTextureChanges_ = 0;
    uint64_t layerRebuilt_ = 0;     // the frame the layer was last drawn whole
    // The frame the layer was last brought up to: while that is the last frame, the layer holds the
    // last frame's first `layerTop_` primitives, matched against them as they are; once a frame
    // passes it by, they are kept in `layerCommands_` (and this is 0).
    uint64_t layerDrawn_ = 0;
    size_t layerTop_ = 0;
    std::vector<Command> layerCommands_;
    // Replaying the last frame's primitives: whether it may be done at all this frame, and, where
    // textures changed since, how many of the last frame's first i primitives name one of them.
    bool replayable_ = false;
    bool replayChecked_ = false;
    std::vector<uint32_t> staleBefore_;
    // This frame's runs of primitives recorded again from the last frame: they match it as they are
    // wherever both frames hold them at the same distance from the run's start.
    struct Replayed {
        uint32_t at, from, count;
    };
    std::vector<Replayed> replayed_;
    // Key → first place of a frame's primitives (open addressing), for matching when the frames part.
    using KeyTable = std::vector<std::pair<uint64_t, uint32_t>>;
    static void index(const Command* commands, size_t n, KeyTable& table);
    KeyTable newIndex_, lastIndex_;
    static constexpr uint64_t kChangeRing = 32;
    static inline const SDL_Texture* changedTextures_[kChangeRing] = {};
    static inline uint64_t textureChanges_ = 0;
    DrawStats stats_;
    bool frameChanged_ = true;
};

}  // namespace engine
