// Runs every live tween once per frame, after the routines and before LateUpdate. Owned by the
// Application; tweens made during a step start stepping on the next frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class TweenManager {
public:
    // A fresh state for a new tween: one of the finished ones no handle holds any longer, else one
    // from the pool of freed states (a frame of play then makes tweens without the heap).
    std::shared_ptr<TweenState> Make();
    void Add(std::shared_ptr<TweenState> tween);
    void Step(float deltaTime, float unscaledDeltaTime);
    // Kills every tween bound to this target (DOKill on an object).
    int KillTarget(const Object* target, bool complete = false);
    void KillAll();
    size_t ActiveCount() const;
    // Seconds of unscaled time until a tween needs stepping: 0 while one is running, the shortest
    // delay left while all are still waiting for theirs, infinity with none. `timeScale` turns the
    // game-time delays into unscaled seconds.
    double SecondsUntilDue(float timeScale) const;

    // Applies the value for the tween's current elapsed time; finishes it when the time is up.
    static void Advance(TweenState& t, float dt);
    static void Finish(TweenState& t);

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
    std::vector<std::shared_ptr<TweenState>> added_;
    std::vector<std::shared_ptr<TweenState>> spare_;  // finished, held by nothing else, cleared
    bool stepping_ = false;
};

}  // namespace engine
