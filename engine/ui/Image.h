// An image element: a sprite tinted by the element's colour, filling the node's rectangle
// (stretched, nine-sliced by the sprite's borders, or cut off at a fill amount as progress bars
// are). With no sprite it is a plain colour fill.
#pragma once

#include "engine/core/DrawChanges.h"
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

class Image : public Graphic {
public:
    // simple: the sprite stretched over the rect. sliced: corners keep their size (the sprite's
    // border, one texture pixel per canvas unit at 100 pixels per unit), edges and centre stretch.
    // filled: a simple image shown from its left edge up to FillAmount of its width.
    enum class Type { simple, sliced, filled };

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) {
        if (sprite != sprite_) sprite_ = std::move(sprite), NoteDrawChange();
    }
    Type GetType() const { return type_; }
    void SetType(Type type) {
        if (type != type_) type_ = type, NoteDrawChange();
    }
    // Simple images only: fit the sprite inside the rect keeping its proportions (icons).
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on) {
        if (on != preserveAspect_) preserveAspect_ = on, NoteDrawChange();
    }
    // Filled images: the shown fraction 0..1 of the width, from the left.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) {
        amount = amount < 0 ? 0 : (amount > 1 ? 1 : amount);
        if (amount != fillAmount_) fillAmount_ = amount, NoteDrawChange();
    }

private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::simple;
    bool preserveAspect_ = false;
    float fillAmount_ = 1;
};

}  // namespace engine
