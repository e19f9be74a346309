// The root of a screen's UI: a root node laid out in canvas units, 1080 across and as tall as the
// screen's proportions make it (1080 × 1080·H/W), scaled by 0.01 so that 100 canvas units make one
// world unit, centred at the world origin where the camera looks. The renderer draws canvases only.
#pragma once

#include "engine/core/DrawChanges.h"
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

class Scene;

class Canvas : public Component {
public:
    static constexpr float kWidth = 1080;           // canvas units across, whatever the screen
    static constexpr float kUnitsPerWorldUnit = 100;

    // A new root node of `scene` carrying a Canvas, already fitted to the screen.
    static Canvas* Create(Scene& scene, const std::string& name = "Canvas");
    // The canvas size for the current Screen: {1080, 1080 · height / width}.
    static Vector2 SizeForScreen();

    // Puts the node in canvas form: scale 0.01, pivot at the centre, at world (0, 0), with the rect
    // of SizeForScreen(). Runs on enable and each LateUpdate (before the Anchors below it, which run
    // later in tree order), and from the renderer when the screen changes size.
    void Fit();

    // Canvases draw in increasing sorting order (then scene and root order): overlays use a higher one.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) {
        if (order != sortingOrder_) sortingOrder_ = order, NoteDrawChange();
    }

    void Awake() override { Fit(); }
    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    int sortingOrder_ = 0;
};

}  // namespace engine
