// An easing curve authored on a scene object (the lift of a dragged piece, the hint pointer's path):
// keyframes with in and out tangents, evaluated piecewise by cubic Hermite interpolation and held at
// the first and last values outside the keys.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at this key (value per unit of time)
    float outTangent = 0;  // slope leaving this key; an infinite tangent holds the value as a step
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Linear from (t0, v0) to (t1, v1): both tangents the straight slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends, a smooth S from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Keys are kept sorted by time.
    void AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    float Evaluate(float time) const;  // 0 for a curve with no keys

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
