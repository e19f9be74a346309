// The larger tray pieces comfort setting: one uniform enlargement of a level's whole resting
// arrangement, as large as the tray area allows. Growing every piece and every gap by the same
// factor keeps pieces apart that were apart, so only the arrangement's outline has to fit.
#pragma once

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/resources/Rect.h"

struct TrayFit {
    // The most a piece grows at rest: pieces stay clearly smaller than on the board.
    static constexpr float kMaxGrowth = 1.6f;

    float scale = 1;        // the factor on every resting piece's size and on the arrangement
    engine::Vector2 shift;  // tray units, after scaling

    // Where a piece that rested at `groupPos` (tray units) rests now.
    engine::Vector2 Apply(engine::Vector2 groupPos) const { return groupPos * scale + shift; }
    // A rectangle of the arrangement (tray units) where it lies now.
    engine::RectF Apply(engine::RectF r) const {
        const engine::Vector2 corner = Apply(engine::Vector2{r.x, r.y});
        return {corner.x, corner.y, r.width * scale, r.height * scale};
    }

    // The enlargement of the arrangement whose cells rest at `cells` (tray units) that stays inside
    // `area`: the largest factor up to `maxGrowth`, about the arrangement's centre, moved only as far
    // as needed to stay inside. The identity when nothing would grow (no cells, an empty area, or an
    // arrangement that already reaches the area's edges or lies outside it).
    static TrayFit Fit(const std::vector<engine::RectF>& cells, engine::RectF area, float maxGrowth = kMaxGrowth);
};
