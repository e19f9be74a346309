// Base of everything the UI draws inside a node's rectangle: a colour whose alpha is the element's
// opacity, and whether it takes pointer input. Images, raw images and labels derive from it.
#pragma once

#include "engine/core/DrawChanges.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/tween/NodeTweens.h"

namespace engine {

class Graphic : public Component, public Fadeable {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color c) {
        if (!(c == color_)) color_ = c, NoteDrawChange();
    }
    float Alpha() const override { return color_.a; }
    void SetAlpha(float alpha) override {
        if (alpha != color_.a) color_.a = alpha, NoteDrawChange();
    }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

private:
    Color color_{};
    bool raycastTarget_ = true;
};

}  // namespace engine
