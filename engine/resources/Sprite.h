// A picture to draw: a texture, the window of it to show, and how many of its pixels make one world
// unit. Level pictures and collection icons are sprites; several sprites may share one texture.
#pragma once

#include "engine/core/DrawChanges.h"
#include <memory>

#include "engine/math/Vector2.h"
#include "engine/resources/Rect.h"
#include "engine/resources/Texture.h"

namespace engine {

// The frame of a nine-sliced sprite, in texture pixels from each edge of its rect: the corners keep
// their size and the edges stretch along one axis only (rounded panels, pill buttons).
struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;

    constexpr bool operator==(const SpriteBorder&) const = default;
};

class Sprite {
public:
    // `rect` is in texture pixels with its lower-left corner at (x, y), y from the bottom like every
    // texture coordinate; it is taken as given, not clipped. A pixelsPerUnit of 0 or less means 100.
    // The sprite shares ownership of the texture.
    Sprite(std::shared_ptr<Texture> texture, RectF rect, float pixelsPerUnit = 100);
    // The whole texture; nullptr for a null texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100);

    const std::shared_ptr<Texture>& GetTexture() const { return texture; }
    RectF GetRect() const { return rect; }
    float PixelsPerUnit() const { return pixelsPerUnit; }
    // The rect's size in world units.
    Vector2 Size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    // The rect as fractions of the texture (x, bottom, width, height), the texture window a renderer
    // samples; the zero rect for a null or empty texture.
    RectF UvRect() const;

    // Nine-slice frame; all zero (the default) means the sprite stretches as a whole.
    SpriteBorder Border() const { return border; }
    void SetBorder(SpriteBorder newBorder) {
        border = newBorder;
        DrawChanges::Note();
    }

private:
    std::shared_ptr<Texture> texture;
    RectF rect;
    float pixelsPerUnit;
    SpriteBorder border;
};

}  // namespace engine
