// The tutorial hand: slides from a piece resting in the tray to its place on the board, again and
// again, until the player touches the piece.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Tween.h"

class Hand : public engine::Component {
public:
    std::shared_ptr<const engine::AnimationCurve> moveAC;  // the slide's easing (scene content)
    engine::Tween tweener;

    static constexpr float kSlideSeconds = 1.25f;
    static constexpr int kSlides = 100;

    // Shows the hand at `from` (world) and slides it to `to`, starting from `from` each time.
    void Play(engine::Vector2 from, engine::Vector2 to);
    void Stop();
    bool Shown() const { return GetNode()->ActiveSelf(); }
};
