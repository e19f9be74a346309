/*
 * Runs the animations frame by frame. Step walks the list of tweens and hands each to Advance,
 * which adds the frame's time, waits out the delay, reads the start value once, writes the eased
 * value and passes to Finish when the time is up. The shared `alive` flag ties it together:
 * callbacks may kill a tween at several points, so it is tested again after them, and dead states
 * are swept out after the walk, the unheld ones being kept for Make.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenStatePool.h"

namespace engine {
namespace {

constexpr float kTimeSlack = 1e-5f;

float eased(const TweenState& t, float progress) {
    if (t.curve) {
        float length = t.curve->Keys().empty() ? 1.0f : t.curve->Keys().back().time;
        return t.curve->Evaluate(progress * length);
    }
    return EaseValue(t.ease, progress);
}

bool targetGone(const TweenState& t) { return t.hasTarget && t.target.expired(); }

// Writes the value for eased progress `e`.
void applyEased(TweenState& t, float e) {
    // `fade` is a raw pointer, so it must not be touched once the target has expired.
    if (t.fade) {
        if (!targetGone(t)) t.fade->SetAlpha(t.from + (t.to - t.from) * e);
    } else if (t.apply) {
        t.apply(e);
    }
}

void startIfNeeded(TweenState& t) {
    if (t.started) return;
    // Set before the callbacks, so that one which leads back here through Finish does not start
    // the tween twice.
    t.started = true;
    if (t.fade) t.from = targetGone(t) ? 0.0f : t.fade->Alpha();
    if (t.capture) t.capture();
    if (t.onStart) t.onStart();
}

// The tween's target is a node, or a component on a node, that is not shown.
bool hiddenTarget(const TweenState& t) {
    // The expiry test has to come before the casts below, as a dynamic_cast reads the object
    // itself.
    if (!t.hasTarget || !t.targetObject || t.target.expired()) return false;
    const Node* node = dynamic_cast<const Node*>(t.targetObject);
    if (!node)
        if (const auto* c = dynamic_cast<const Component*>(t.targetObject)) node = c->GetNode();
    return node && !node->ActiveInHierarchy();
}

}  // namespace

std::shared_ptr<TweenState> TweenManager::Make() {
    if (spare_.empty()) return std::allocate_shared<TweenState>(TweenStatePool::Allocator<TweenState>{});
    // Step has already reset a spare state to its defaults, so it can be handed out as it is.
    auto s = std::move(spare_.back());
    spare_.pop_back();
    return s;
}

// A tween made by a callback during Step waits in `added_`; in `tweens_` the same walk would reach
// it and step it this frame.
void TweenManager::Add(std::shared_ptr<TweenState> tween) {
    (stepping_ ? added_ : tweens_).push_back(std::move(tween));
}

void TweenManager::Finish(TweenState& t) {
    if (!t.alive) return;
    startIfNeeded(t);
    if (!t.alive) return;
    // An even number of yoyo loops ends where it began: 2 loops go 0, 1, 0 and finish on the eased
    // value of 0, while 3 loops finish on that of 1.
    bool endsAtStart = t.loopType == LoopType::yoyo && t.loops > 0 && t.loops % 2 == 0;
    applyEased(t, eased(t, endsAtStart ? 0.0f : 1.0f));
    if (t.onUpdate) t.onUpdate();
    // Cleared before the completion callback, so a callback that finishes this tween again returns
    // at the first test and completion does not repeat.
    t.alive = false;
    if (t.onComplete) t.onComplete();
}

void TweenManager::Advance(TweenState& t, float dt) {
    if (!t.alive) return;
    t.elapsed += dt;
    if (t.elapsed + kTimeSlack < t.delay) return;
    startIfNeeded(t);
    if (!t.alive) return;
    float run = std::max(0.0f, t.elapsed - t.delay);
    float total = t.loops < 0 ? std::numeric_limits<float>::infinity() : t.duration * t.loops;
    // The duration test also ends an endless tween of no length and guards the divisions below.
    if (t.duration <= 0 || run + kTimeSlack >= total) {
        Finish(t);
        return;
    }
    // With delay 0.1, duration 0.5 and 2 yoyo loops, an elapsed 0.7 gives run 0.6, loop 1 and
    // progress 0.2, which the odd loop turns into 0.8.
    float loop = std::floor(run / t.duration);
    float progress = (run - loop * t.duration) / t.duration;
    if (t.loopType == LoopType::yoyo && static_cast<long>(loop) % 2 == 1) progress = 1 - progress;
    applyEased(t, eased(t, progress));
    if (t.alive && t.onUpdate) t.onUpdate();
}

void TweenManager::Step(float deltaTime, float unscaledDeltaTime) {
    stepping_ = true;
    // The size is read on each pass because a callback may reach KillAll, which empties the list.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        auto t = tweens_[i];  // keep it alive through its own callbacks
        // A tween whose target is gone dies without a completion call, as Advance returns at once
        // for a dead one.
        if (t->alive && t->hasTarget && t->target.expired()) t->alive = false;
        Advance(*t, t->unscaled ? unscaledDeltaTime : deltaTime);
    }
    stepping_ = false;
    constexpr size_t kMostSpare = 64;
    std::erase_if(tweens_, [this](auto& t) {
        if (t->alive) return false;
        // Held by no handle: cleared (its callbacks' captures let go now, as before) and kept.
        if (t.use_count() == 1 && spare_.size() < kMostSpare) {
            *t = TweenState{};
            spare_.push_back(std::move(t));
        }
        return true;
    });
    for (auto& t : added_) tweens_.push_back(std::move(t));
    added_.clear();
}

int TweenManager::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    auto& token = target->LifeToken();
    for (auto* list : {&tweens_, &added_})
        for (size_t i = 0; i < list->size(); ++i) {
            // Finish runs callbacks that may grow or clear the list, so the state is held by a
            // copy and the walk goes by index.
            auto t = (*list)[i];
            if (!t->alive || !t->hasTarget || t->target.lock() != token) continue;
            ++killed;
            if (complete) Finish(*t);
            else t->alive = false;
        }
    return killed;
}

void TweenManager::KillAll() {
    // Handles may outlive the lists, so the states are marked dead for them too; no completion
    // callback runs.
    for (auto& t : tweens_) t->alive = false;
    for (auto& t : added_) t->alive = false;
    tweens_.clear();
    added_.clear();
}

double TweenManager::SecondsUntilDue(float timeScale) const {
    double due = std::numeric_limits<double>::infinity();
    for (auto* list : {&tweens_, &added_})
        for (const auto& t : *list) {
            if (!t->alive) continue;
            // Negative once the delay is over, so a running tween that is shown makes the result
            // 0.
            float left = t->delay - t->elapsed;
            // One that animates something hidden shows nothing: it needs a frame only to end (its
            // completion may show something), never for an endless one (a hidden guide hand's bob).
            if (hiddenTarget(*t)) {
                if (t->loops < 0) continue;
                left = t->delay + t->duration * static_cast<float>(t->loops) - t->elapsed;
            }
            if (left <= kTimeSlack) return 0;
            // Game time is converted: 1.5 seconds left at a time scale of 0.5 are due in 3. At
            // scale 0 a waiting game-time tween adds nothing.
            if (t->unscaled) due = std::min(due, static_cast<double>(left));
            else if (timeScale > 0) due = std::min(due, static_cast<double>(left) / timeScale);
        }
    return due;
}

// Killed tweens stay listed until the next Step, so the list sizes would count too many.
size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (auto& t : tweens_) n += t->alive;
    for (auto& t : added_) n += t->alive;
    return n;
}

}  // namespace engine
