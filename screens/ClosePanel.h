// Fades a panel out and hides it; bound to the close buttons of panels on the scene.
#pragma once

#include <vector>

#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

class ClosePanel : public engine::Component {
public:
    float duration = 0.2f;  // seconds
    // Faded together; the first gives the starting opacity. Whatever shows the panel again resets
    // their opacity (its appear animation, for example).
    std::vector<engine::Ref<engine::CanvasGroup>> canvasGroups;
    float a = 0;

    void _close();
    bool closing() const { return tween_.IsActive(); }

private:
    engine::Tween tween_;
};
