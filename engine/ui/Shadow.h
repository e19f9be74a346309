// A soft drop shadow under a panel, a button or a label. With a sprite (a blurred rounded shape with a
// nine-slice border) that sprite is drawn around the node's rectangle, grown by `spread` and moved by
// `offset`; without one, a copy of the node's own image or text is drawn in the shadow colour.
// Either way it is drawn before the node's graphics, so it lies beneath them.
#pragma once

#include "engine/core/DrawChanges.h"
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

class Sprite;

class Shadow : public Component {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) {
        if (sprite != sprite_) sprite_ = std::move(sprite), NoteDrawChange();
    }
    // The shadow's colour; its alpha is multiplied by the node's opacity (colour and fade groups).
    Color GetColor() const { return color_; }
    void SetColor(Color c) {
        if (!(c == color_)) color_ = c, NoteDrawChange();
    }
    // Local units of the node: how far the shadow is moved (negative y: below) ...
    Vector2 Offset() const { return offset_; }
    void SetOffset(Vector2 offset) {
        if (offset != offset_) offset_ = offset, NoteDrawChange();
    }
    // ... and how far a sprite shadow reaches past the rect on every side (the blur's extent).
    float Spread() const { return spread_; }
    void SetSpread(float spread) {
        if (spread != spread_) spread_ = spread, NoteDrawChange();
    }

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::Hex(0x000000, 0.3f);
    Vector2 offset_{0, -8};
    float spread_ = 0;
};

}  // namespace engine
