// The orthographic scene camera: it looks at its node's world position and shows
// 2 × orthographicSize world units from bottom to top, and as much across as the viewport's
// proportions allow. Converts between screen pixels (origin lower-left, y up) and world units.
#pragma once

#include "engine/core/DrawChanges.h"
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

class Camera : public Component {
public:
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) {
        if (size != orthographicSize_) orthographicSize_ = size, NoteDrawChange();
    }

    // The camera in use for drawing and input: the first active one found, kept while it stays
    // active (asked for on every move and frame, so it is not looked for each time).
    static Camera* Main();

    // Pixels of the viewport (Screen) ↔ world units.
    Vector2 ScreenToWorldPoint(Vector2 screen) const;
    Vector2 WorldToScreenPoint(Vector2 world) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;
    // Visible world size (width, height).
    Vector2 ViewSize() const;

private:
    float orthographicSize_ = 9.6f;
};

}  // namespace engine
