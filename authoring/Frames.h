// The border lines of one authoring cell. The cell is scaled with the grid, so the frame undoes that
// scale on the lines' thickness: the cell borders keep the same width whatever the grid's scale.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Frames : public engine::Component {
public:
    static constexpr float kThickness = 6;

    // The frame's scale becomes (size, size) and every line keeps its length but gets a thickness
    // of kThickness / size, so on screen the lines stay kThickness units thick.
    void SetSize(float size);

    std::vector<engine::Ref<engine::Node>> rectTransforms;  // the six lines, wired by the template
};
