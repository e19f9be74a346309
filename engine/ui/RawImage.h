// A picture drawn straight from a texture through a window of it (the uv rect), filling the node's
// rectangle and tinted by the colour: the level picture, a photo, the background gradient.
#pragma once

#include "engine/core/DrawChanges.h"
#include <memory>

#include "engine/resources/Rect.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture;

class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture) {
        if (texture != texture_) texture_ = std::move(texture), NoteDrawChange();
    }
    // The window as fractions of the texture: x, y = left, BOTTOM (rows count up from the bottom like
    // every texture coordinate), then width and height. {0, 0, 1, 1} is the whole picture; windows
    // reaching outside 0..1 repeat the edge pixels.
    RectF UvRect() const { return uvRect_; }
    void SetUvRect(RectF uv) {
        if (!(uv == uvRect_)) uvRect_ = uv, NoteDrawChange();
    }

private:
    std::shared_ptr<Texture> texture_;
    RectF uvRect_{0, 0, 1, 1};
};

}  // namespace engine
