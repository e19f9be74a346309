// The drawing primitives every renderer backend shares: solid rects, texture windows, nine-sliced
// sprites and flat-topped hexagons, each given as a local rect and the map from those local units to
// viewport pixels (SDL's y-down pixels). Axis-aligned pictures go through SDL_RenderCopyF (filtered
// the same on every backend); rotated or sheared ones, hexagons and small plain shapes through
// SDL_RenderGeometry, gathered into one call for as long as they follow one another on one texture.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Affine2.h"
#include "engine/resources/Rect.h"

namespace engine {

struct DrawStats {
    int nodes = 0;   // active nodes visited
    int draws = 0;   // primitives sent to SDL
    int culled = 0;  // primitives skipped as off-screen
    int reused = 0;  // primitives not drawn again: the unchanged start of the frame was copied whole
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
// start of a frame that is the same as the last frame's (the backdrop, the panels, a board nobody
// touches) is kept in a texture and copied whole, unstretched, and only what follows the first change
// is drawn again. Outside a frame, primitives are drawn at once.
class Painter {
public:
    explicit Painter(SDL_Renderer* renderer);

    // Call before each frame's drawing with the viewport's size in pixels (for culling) and the colour
    // the frame starts from (EndFrame covers the whole viewport with it or with the kept start).
    void BeginFrame(int viewportWidth, int viewportHeight, SDL_Color background = {0, 0, 0, 255});
    // Draws the frame recorded since BeginFrame.
    void EndFrame();
    // Keeping the unchanged start of frames (on by default where the renderer can draw into a texture).
    void SetReuse(bool reuse) { reuse_ = reuse; }
    // The texture caches call this whenever an SDL texture is made, changed or freed: a frame drawn
    // from other textures is not the same frame, whatever its primitives.
    static void NoteTextureChange() { ++textureChanges_; }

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

    // Sends the geometry gathered so far to SDL. Every other kind of drawing, a clip change and the
    // end of the frame do it themselves; call it before drawing past the painter.
    void Flush();

    DrawStats& Stats() { return stats_; }

private:
    enum class Kind : uint8_t { fill, picture, sliced, hexagon, clip };
    struct Command {
        Kind kind = Kind::fill;
        bool flag = false;  // sliced: centre; clip: clipped
        Affine2 m;
        Rect r;
        TextureRef t;
        RectF uv;
        SDL_Color color{};
        Edges texels, local;
        float borderWidth = 0;
        SDL_Color borderColor{};
        SDL_Rect clip{};
    };
    static bool same(const Command& a, const Command& b);
    void execute(const Command& c);
    // Draws commands [from, to) into the current target.
    void run(size_t from, size_t to);
    bool snapshotReady(int width, int height);
    void copySnapshot(SDL_Texture* snapshot);

    void fillNow(const Affine2& m, const Rect& r, SDL_Color color);
    void pictureNow(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, SDL_Color color);
    void slicedNow(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, const Edges& texels,
                   const Edges& local, SDL_Color color, bool centre);
    void hexagonNow(const Affine2& m, const Rect& r, const TextureRef& t, const RectF& uv, SDL_Color color,
                    float borderWidth, SDL_Color borderColor);
    void clipNow(const SDL_Rect* clip);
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

    // The frame being recorded, the last frame's primitives and the kept start of it.
    bool recording_ = false;
    bool reuse_ = true;
    SDL_Color background_{0, 0, 0, 255};
    std::vector<Command> commands_, lastCommands_;
    uint64_t lastTextureChanges_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0;
    SDL_Texture* snapshots_[2] = {nullptr, nullptr};  // two, so a longer start can be copied from a shorter
    int snapshotWidth_ = 0, snapshotHeight_ = 0;
    int current_ = 0;                                 // the snapshot in use
    size_t kept_ = 0;                                 // primitives it holds; 0: none
    static inline uint64_t textureChanges_ = 0;
    DrawStats stats_;
};

}  // namespace engine
