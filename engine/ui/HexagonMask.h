// A picture seen through a flat-topped hexagon that fills the node's rectangle: how a board cell shows
// its part of the level picture. The uv rect is the window of the texture that the hexagon's bounding
// rectangle covers, so neighbouring cells given neighbouring windows show one continuous picture.
#pragma once

#include "engine/core/DrawChanges.h"
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/resources/Rect.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture;

class HexagonMask : public Graphic {
public:
    // Without a texture the hexagon is filled with the colour; with one, the picture is tinted by it.
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture) {
        if (texture != texture_) texture_ = std::move(texture), NoteDrawChange();
    }
    // Fractions of the texture: x, y = left, BOTTOM, then width and height.
    RectF UvRect() const { return uvRect_; }
    void SetUvRect(RectF uv) {
        if (!(uv == uvRect_)) uvRect_ = uv, NoteDrawChange();
    }

    // A band drawn just inside the hexagon's edge, in the node's local units (0: none). Its colour's
    // alpha is multiplied by the element's opacity like everything else.
    float BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(float width) {
        width = width < 0 ? 0 : width;
        if (width != borderWidth_) borderWidth_ = width, NoteDrawChange();
    }
    Color BorderColor() const { return borderColor_; }
    void SetBorderColor(Color c) {
        if (!(c == borderColor_)) borderColor_ = c, NoteDrawChange();
    }

    // Whether a point in the node's local units lies inside the hexagon (for hit tests that should
    // ignore the rectangle's empty corners).
    bool ContainsLocal(Vector2 local) const;

private:
    std::shared_ptr<Texture> texture_;
    RectF uvRect_{0, 0, 1, 1};
    float borderWidth_ = 0;
    Color borderColor_ = Color::Hex(0xffffff);
};

}  // namespace engine
