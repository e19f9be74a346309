// One animation: normalised progress 0..1 mapped through an easing onto a setter, with a delay,
// repeats, start / step / completion callbacks and kill with or without completing. A Tween is a
// handle; the TweenManager owns the running animation. A tween bound to a target dies with it.
// Start values are taken when the tween starts (after its delay), not when it is made.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType { restart, yoyo };
class Fadeable;

struct TweenState {
    float duration = 0;
    float delay = 0;
    int loops = 1;  // -1 repeats for ever
    LoopType loopType = LoopType::restart;
    bool unscaled = false;
    Ease ease = kDefaultEase;
    std::shared_ptr<const AnimationCurve> curve;  // overrides `ease` when set
    bool hasTarget = false;
    std::weak_ptr<char> target;
    const Object* targetObject = nullptr;  // valid while `target` has not expired

    std::function<void()> capture;             // reads the start value
    std::function<void(float eased)> apply;    // writes the value for eased progress
    // A fade's target, read and written directly instead of through `capture` and `apply` (a fade
    // then needs no callable on the heap: the board's highlights fade every frame of a drag).
    Fadeable* fade = nullptr;
    float from = 0, to = 0;
    std::function<void()> onStart, onUpdate, onComplete;

    float elapsed = 0;
    bool started = false;
    bool alive = true;
};

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

    Tween& SetEase(Ease ease);
    Tween& SetEase(std::shared_ptr<const AnimationCurve> curve);
    Tween& SetEase(const AnimationCurve& curve) { return SetEase(std::make_shared<AnimationCurve>(curve)); }
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int count, LoopType type = LoopType::restart);
    // Steps on unscaled time (keeps running while the game time is paused).
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetTarget(const Object* target);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);

    // Stops the animation. With complete, the end value is set and the completion callback runs.
    void Kill(bool complete = false);
    bool IsActive() const { return state_ && state_->alive; }
    float Elapsed() const { return state_ ? state_->elapsed : 0; }
    float Duration() const { return state_ ? state_->duration : 0; }

    // A float through getter and setter, from its value at start to `endValue`.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                    float duration);
    // Progress 0..1 eased (the setter gets the eased value) — for animations of several values.
    static Tween Virtual(float from, float to, float duration, std::function<void(float)> setter);
    // The opacity of `target` from its value at start to `endAlpha`, read and written directly.
    static Tween Fade(Fadeable* target, float endAlpha, float duration);
    // A call after `seconds`, as an animation (killed with its handle, dies with its target).
    static Tween DelayedCall(float seconds, std::function<void()> action, bool unscaledTime = false);

    std::shared_ptr<TweenState> State() const { return state_; }

private:
    std::shared_ptr<TweenState> state_;
};

// Kills `tween` if it is running, the usual step before starting a new animation on the same target.
inline void KillTween(Tween& tween, bool complete = false) {
    if (tween.IsActive()) tween.Kill(complete);
}

}  // namespace engine
