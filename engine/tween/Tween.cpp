/*
 * Builds tweens as shared states registered with the running application's tween manager. Each
 * factory takes a state, fills in its timing and what it animates, and registers it through make.
 * The returned Tween holds that same state, so chained setters change a tween that is already
 * registered; on an empty handle they do nothing.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Application.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// A state from the running application's pool (none running: a new one, which stays dead).
std::shared_ptr<TweenState> newState() {
    auto* app = Application::Current();
    return app ? app->Tweens().Make() : std::make_shared<TweenState>();
}

// With no application the state is marked dead, yet the handle still holds it, so chained setters
// stay valid.
Tween make(std::shared_ptr<TweenState> s) {
    if (auto* app = Application::Current()) app->Tweens().Add(s);
    else s->alive = false;
    return Tween(std::move(s));
}

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    // Clears a curve set earlier, so the named ease is not left beside it; setting a curve leaves
    // the named ease stored.
    if (state_) { state_->ease = ease; state_->curve.reset(); }
    return *this;
}
Tween& Tween::SetEase(std::shared_ptr<const AnimationCurve> curve) {
    if (state_) state_->curve = std::move(curve);
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (state_) state_->delay = seconds;
    return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
    // A count of 0 becomes 1; negative counts are kept as given.
    if (state_) { state_->loops = count == 0 ? 1 : count; state_->loopType = type; }
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (state_) state_->unscaled = unscaledTime;
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    if (state_) {
        // An empty weak pointer and one whose object is gone both read as expired; this flag tells
        // them apart.
        state_->hasTarget = target != nullptr;
        state_->targetObject = target;
        state_->target = target ? std::weak_ptr<char>(target->LifeToken()) : std::weak_ptr<char>{};
    }
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
    if (state_) state_->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (state_) state_->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (state_) state_->onComplete = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    // A tween that has ended is left alone, so a second Kill cannot complete it again.
    if (!state_ || !state_->alive) return;
    if (complete) TweenManager::Finish(*state_);
    else state_->alive = false;
}

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    auto s = newState();
    s->duration = duration;
    // Both closures share this start value, so capture must run before apply. From 2 to 10,
    // progress 0.25 sets 4, and an overshooting 1.1 sets 10.8.
    auto from = std::make_shared<float>(0);
    s->capture = [getter, from] { *from = getter(); };
    s->apply = [setter, from, endValue](float e) { setter(*from + (endValue - *from) * e); };
    return make(std::move(s));
}

Tween Tween::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                float duration) {
    auto s = newState();
    s->duration = duration;
    auto from = std::make_shared<Vector2>();
    s->capture = [getter, from] { *from = getter(); };
    s->apply = [setter, from, endValue](float e) { setter(*from + (endValue - *from) * e); };
    return make(std::move(s));
}

Tween Tween::Virtual(float from, float to, float duration, std::function<void(float)> setter) {
    auto s = newState();
    s->duration = duration;
    s->capture = [] {};
    s->apply = [setter, from, to](float e) { setter(from + (to - from) * e); };
    return make(std::move(s));
}

Tween Tween::Fade(Fadeable* target, float endAlpha, float duration) {
    auto s = newState();
    s->duration = duration;
    // The pointer is not owned, and no target is bound here; the caller does that with SetTarget.
    s->fade = target;
    s->to = endAlpha;
    return make(std::move(s));
}

Tween Tween::DelayedCall(float seconds, std::function<void()> action, bool unscaledTime) {
    auto s = newState();
    s->duration = 0;
    s->delay = seconds;
    s->unscaled = unscaledTime;
    s->ease = Ease::Linear;
    s->capture = [] {};
    s->apply = [](float) {};
    // The action sits in the completion slot: a later OnComplete on this handle replaces it, and
    // Kill without completion drops it.
    s->onComplete = std::move(action);
    return make(std::move(s));
}

}  // namespace engine
