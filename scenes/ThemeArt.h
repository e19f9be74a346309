// The game's drawn art, made by code: rounded panels, pill buttons, soft shadows, the background
// gradient, and the star, coin and gem pictures; baked into the packaged content so that start-up
// reads it instead of drawing it. Shapes are
// anti-aliased by sampling each pixel 4 × 4 times; tintable pieces are white so an Image's colour
// gives them their hue.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/resources/Sprite.h"

namespace scenes {

class ThemeArt {
public:
    // A white rounded rectangle, radius in pixels, nine-sliced by the radius (a slight top-to-bottom
    // shade keeps large panels from looking flat).
    static std::shared_ptr<engine::Sprite> RoundedRect(int radius, float shade = 0.05f);
    // The soft shadow of a rounded rectangle: black to transparent over `blur` pixels past the shape.
    // Drawn with a Shadow of spread = blur, it sits exactly under a rect of the same radius.
    static std::shared_ptr<engine::Sprite> RoundedShadow(int radius, int blur);
    // A pill button face over a darker lip `lip` pixels deep, with a gentle shade; half-height radius.
    static std::shared_ptr<engine::Sprite> ButtonPill(int radius, int lip);
    // A white highlight for the upper part of a pill: opaque at the top fading to clear.
    static std::shared_ptr<engine::Sprite> PillGloss(int radius);
    // A pill track with a faint inner shadow at the top (switches, progress bars).
    static std::shared_ptr<engine::Sprite> Track(int radius);
    // A white disc, and a white radial glow fading to clear.
    static std::shared_ptr<engine::Sprite> Disc(int radius);
    static std::shared_ptr<engine::Sprite> Glow(int radius);
    // A white flat-topped hexagon (fill, or an outline band of `line` pixels).
    static std::shared_ptr<engine::Sprite> Hexagon(int width, int line = 0);
    // A flat-topped hexagon outline band of `line` pixels in two colours, `outer` along the edge and
    // `inner` inside it: it reads against a picture of any colour (the high-contrast highlight).
    static std::shared_ptr<engine::Sprite> HexagonRing(int width, int line, engine::Color outer, engine::Color inner);

    // Full-colour pictures, shown with a white colour.
    static std::shared_ptr<engine::Sprite> Star(int size);       // gold, bevelled
    static std::shared_ptr<engine::Sprite> StarShape(int size);  // white silhouette, for empty stars
    static std::shared_ptr<engine::Sprite> Coin(int size);
    static std::shared_ptr<engine::Sprite> Gem(int size);

    // The whole backdrop of a canvas of `canvasSize` units in one opaque texture: the gradient, a
    // soft light from above and faint hexagons placed by the canvas's edges. One texel covers
    // `unitsPerTexel` canvas units; the content is soft, so a coarse texture stretched looks the same
    // and costs one unblended copy a frame.
    // Main thread only; the last backdrop made is kept and handed out again for the same inputs.
    static std::shared_ptr<engine::Texture> Backdrop(engine::Vector2 canvasSize, engine::Color top, engine::Color bottom,
                                                     float unitsPerTexel = 4);
    // Starts reading the baked backdrop for these inputs in the background (unless it is the one
    // kept); the next Backdrop for the same inputs takes it. Main thread.
    static void PrefetchBackdrop(engine::Vector2 canvasSize, engine::Color top, engine::Color bottom,
                                 float unitsPerTexel = 4);

    // Every picture above is read from the packaged content ("ui/…", named by what it is drawn from)
    // when it is there, else drawn. Bake draws all of them, as the game uses them, into
    // `contentDir`/ui; false if the folder cannot be made.
    static bool Bake(const std::filesystem::path& contentDir);
    // True while Bake runs (it writes files as it draws, one picture at a time).
    static bool Baking();
    // Every picture above but the backdrop may be made on any thread, several at once, except while
    // baking.
};

}  // namespace scenes
