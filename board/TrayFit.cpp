#include "board/TrayFit.h"

#include <algorithm>

TrayFit TrayFit::Fit(const std::vector<engine::RectF>& cells, engine::RectF area, float maxGrowth) {
    if (cells.empty() || !(area.width > 0) || !(area.height > 0)) return {};
    float left = cells.front().x, bottom = cells.front().y;
    float right = cells.front().Right(), top = cells.front().Top();
    for (const engine::RectF& c : cells) {
        left = std::min(left, c.x), bottom = std::min(bottom, c.y);
        right = std::max(right, c.Right()), top = std::max(top, c.Top());
    }
    const float width = right - left, height = top - bottom;
    if (!(width > 0) || !(height > 0)) return {};
    // An arrangement that does not lie inside the area now is left as its level file has it.
    constexpr float kSlack = 0.001f;
    if (left < area.x - kSlack || bottom < area.y - kSlack || right > area.Right() + kSlack ||
        top > area.Top() + kSlack)
        return {};
    const float k = std::min({maxGrowth, area.width / width, area.height / height});
    if (!(k > 1)) return {};
    // Grown about its centre, then pushed back inside where it would stick out.
    const engine::Vector2 centre{(left + right) / 2, (bottom + top) / 2};
    engine::Vector2 shift = centre - centre * k;
    const float newLeft = left * k + shift.x, newBottom = bottom * k + shift.y;
    const float newWidth = width * k, newHeight = height * k;
    shift.x += std::max(area.x, std::min(newLeft, area.Right() - newWidth)) - newLeft;
    shift.y += std::max(area.y, std::min(newBottom, area.Top() - newHeight)) - newBottom;
    return {k, shift};
}
