// An image element: a sprite tinted by the element's colour, filling the node's rectangle
// (stretched, or nine-sliced by the sprite's borders). With no sprite it is a plain colour fill.
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

class Image : public Graphic {
public:
    enum class Type { simple, sliced };

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    Type GetType() const { return type_; }
    void SetType(Type type) { type_ = type; }

private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::simple;
};

}  // namespace engine
