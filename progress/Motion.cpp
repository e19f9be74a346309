/*
 * Each helper asks for the setting and either plays the caller's motion or puts a calmer one in
 * its place. Scale decides once, when it is called, so a running tween keeps its form, while Bob
 * asks again on every step.
 */
#include "progress/Motion.h"

#include "progress/ComfortSettings.h"

bool Motion::Reduced() { return ComfortSettings::ReducedMotion(); }

engine::Ease Motion::Calm(engine::Ease ease) { return Calm(ease, Reduced()); }

engine::Ease Motion::Calm(engine::Ease ease, bool reduced) {
    if (!reduced) return ease;
    switch (ease) {
        case engine::Ease::OutBack:
        case engine::Ease::OutBounce: return engine::Ease::OutQuad;
        case engine::Ease::InBack: return engine::Ease::InQuad;
        case engine::Ease::InOutBack: return engine::Ease::InOutQuad;
        default: return ease;
    }
}

engine::Tween Motion::Scale(engine::Node* node, float scale, float seconds, engine::Ease ease,
                            engine::Fadeable* fade) {
    if (!Reduced()) return engine::tweens::Scale(node, scale, seconds).SetEase(ease);
    // Taken before the scale is set, because the fade test below still needs to know that the node
    // started at 0.
    const bool fromNothing = node->LocalScale().x == 0 && node->LocalScale().y == 0;
    if (fromNothing) node->SetLocalScale(scale);
    if (fromNothing && fade) {
        fade->SetAlpha(0);
        return engine::tweens::Fade(fade, 1, seconds).SetEase(engine::Ease::Linear).SetTarget(node);
    }
    // Held still for the same time, so a sequence chained on it keeps its timing.
    return engine::Tween::Virtual(0, 1, seconds, [](float) {}).SetTarget(node);
}

float Motion::Curve(const engine::AnimationCurve& curve, float t) {
    // Progress is replaced by 1, so the curve gives its end value from the first frame.
    return curve.Evaluate(Reduced() ? 1.0f : t);
}

float Motion::Shake(float offset) { return Reduced() ? 0.0f : offset; }

engine::Tween Motion::Bob(engine::Node* node, float from, float to, float seconds) {
    engine::Ref<engine::Node> ref(node);
    return engine::Tween::Virtual(0, 1, seconds, [ref, from, to](float t) {
               // The tween loops without end, so a step may find the node gone.
               if (!ref) return;
               const engine::Vector2 p = ref->LocalPosition();
               // Only y is driven, and x is read afresh each step; from 10 to 30 at t 0.5 gives
               // 20.
               ref->SetLocalPosition({p.x, Reduced() ? from : from + (to - from) * t});
           })
        .SetEase(engine::Ease::InOutQuad)
        .SetLoops(-1, engine::LoopType::yoyo)
        .SetTarget(node);
}
