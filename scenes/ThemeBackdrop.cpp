#include "scenes/ThemeBackdrop.h"

#include <cmath>

#include "engine/ui/RawImage.h"
#include "scenes/Theme.h"
#include "scenes/ThemeArt.h"

namespace scenes {

void ThemeBackdrop::refresh() {
    auto* raw = GetNode()->GetComponent<engine::RawImage>();
    engine::Vector2 size = GetNode()->RectSize();
    if (!raw || size.x <= 0 || size.y <= 0) return;
    // Within 2 % the stretch cannot be seen, and a window being dragged does not remake it each frame.
    if (raw->GetTexture() && madeFor_.y > 0 && std::fabs(size.y / size.x - madeFor_.y / madeFor_.x) < 0.02f * madeFor_.y / madeFor_.x)
        return;
    raw->SetTexture(ThemeArt::Backdrop(size, Palette::backgroundTop, Palette::backgroundBottom));
    madeFor_ = size;
}

}  // namespace scenes
