/*
 * Flies one icon to a target with two tweens side by side, one for scale and one for position; the
 * move decides when the flight ends.
 */
#include "rewards/Fly.h"

#include "engine/tween/NodeTweens.h"

void Fly::FlyTo(engine::Node* target, std::function<void()> callback) {
    engine::Node* node = GetNode();
    node->SetActive(true);
    node->SetLocalScale(0);
    engine::KillTween(grow_);
    engine::KillTween(move_);
    // Read once, so a target that moves later is not followed. With no target the icon stays in
    // place for the flight time and still reports its arrival.
    const engine::Vector2 goal = target ? target->Position() : node->Position();
    grow_ = engine::tweens::Scale(node, 1, kGrowSeconds).SetEase(engine::Ease::OutBack);
    engine::Ref<Fly> self(this);
    move_ = engine::tweens::Move(node, goal, kFlightSeconds)
                .SetEase(engine::Ease::InQuart)
                .OnComplete([self, callback = std::move(callback)] {
                    if (callback) callback();
                    if (self) self->GetNode()->SetActive(false);
                });
}
