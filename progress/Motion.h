// The one switch every shake, pop, bounce and overshoot of the game goes through. With reduced
// motion on (a comfort setting), nothing shakes, overshooting easings become plain ones, pops and
// bumps become quick fades or hold still, and authored bump curves rest at their end value. Every
// animation keeps its duration, so whatever waits for one (a credit on landing, the next step of a
// sequence) happens at the same moment either way.
#pragma once

#include "engine/core/Node.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"

class Motion {
public:
    // The reduced-motion comfort setting as it is now.
    static bool Reduced();

    // `ease` as it should play now: with reduced motion an overshooting or bouncing easing turns
    // into the plain one of the same direction (OutBack, OutBounce → OutQuad; InBack → InQuad;
    // InOutBack → InOutQuad). Others are kept.
    static engine::Ease Calm(engine::Ease ease);
    static engine::Ease Calm(engine::Ease ease, bool reduced);

    // Scales `node` to `scale` over `seconds` with `ease` (a pop from nothing, a bump and back).
    // With reduced motion the node does not grow or swell: one that was at 0 shows at `scale` at
    // once and, when `fade` is given, fades in over the same seconds from transparent; any other
    // keeps its scale. The returned tween lasts `seconds` either way and dies with `node`.
    static engine::Tween Scale(engine::Node* node, float scale, float seconds, engine::Ease ease,
                               engine::Fadeable* fade = nullptr);

    // The value of an authored bump curve at progress `t`; with reduced motion its resting value
    // (the value at the end).
    static float Curve(const engine::AnimationCurve& curve, float t);

    // A sideways shake's offset: `offset` itself, or 0 with reduced motion.
    static float Shake(float offset);

    // A looping bob (the hint and tutorial pointers) that plays between `from` and `to` on the
    // node's local y; with reduced motion the node rests at `from` (checked on every step, so a
    // change of the setting shows at once).
    static engine::Tween Bob(engine::Node* node, float from, float to, float seconds);
};
