// Keeps the backdrop behind a screen matching its canvas: the backdrop is one texture made for the
// canvas's proportions, so when the window changes shape it is made again for the new ones.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace scenes {

class ThemeBackdrop : public engine::Component {
public:
    // Needs a RawImage on the same node; the node's rect (stretched over the canvas) gives the size.
    void OnEnable() override { refresh(); }
    void LateUpdate() override { refresh(); }

private:
    void refresh();
    engine::Vector2 madeFor_{};
};

}  // namespace scenes
