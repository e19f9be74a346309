// One flying coin or gem of a reward: it pops up where the reward was shown, flies to a counter and
// hands back to the pool it came from once it has landed.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class Fly : public engine::Component {
public:
    static constexpr float kGrowSeconds = 0.2f;
    static constexpr float kFlightSeconds = 1.0f;

    // Shows the icon at scale 0, grows it to 1 (0.2 s, OutBack) while it moves to where `target` is
    // now (1 s, InQuart). On arrival `callback` runs (may be empty) and the icon hides again, idle.
    // The icon owns `callback` for this one flight.
    void FlyTo(engine::Node* target, std::function<void()> callback);

private:
    engine::Tween grow_, move_;
};
