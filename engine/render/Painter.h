// The drawing primitives every renderer backend shares: solid rects, texture windows, nine-sliced
// sprites and flat-topped hexagons, each given as a local rect and the map from those local units to
// viewport pixels (SDL's y-down pixels). Axis-aligned pictures go through SDL_RenderCopyF (filtered
// the same on every backend); rotated or sheared ones, and hexagons, through SDL_RenderGeometry.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Affine2.h"
#include "engine/resources/Rect.h"

namespace engine {

struct DrawStats {
    int nodes = 0;   // active nodes visited
    int draws = 0;   // primitives sent to SDL
    int culled = 0;  // primitives skipped as off-screen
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

class Painter {
public:
    explicit Painter(SDL_Renderer* renderer);

    // Call before each frame's drawing with the viewport's size in pixels (for culling).
    void BeginFrame(int viewportWidth, int viewportHeight);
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

    DrawStats& Stats() { return stats_; }

private:
    bool visible(const Affine2& m, const Rect& r) const;
    static bool axisAligned(const Affine2& m);
    void vertex(const Affine2& m, float x, float y, SDL_Color c, float u, float v);
    void flush(const TextureRef& t, bool opaqueColor);
    static void prepare(const TextureRef& t, SDL_Color color);

    SDL_Renderer* renderer_;
    float viewportWidth_ = 0, viewportHeight_ = 0;
    bool clipped_ = false;
    SDL_Rect clip_{};
    std::vector<SDL_Vertex> vertices_;  // reused between primitives
    std::vector<int> indices_;
    DrawStats stats_;
};

}  // namespace engine
