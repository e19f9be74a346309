// The standard easing functions of the game's animations, by name; OutQuad is the default.
// Each maps normalised progress 0..1 to eased progress (Back and Bounce leave 0..1 on the way).
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    InExpo,
    OutExpo,
    InSine,
    OutSine,
    InOutSine,
};

constexpr Ease kDefaultEase = Ease::OutQuad;

float EaseValue(Ease ease, float t);
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace engine
