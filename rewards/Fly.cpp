/*
 * Flies one reusable icon to a point: growth and movement start together, and the end of the
 * movement runs the callback and hides the icon.
 */
#include "rewards/Fly.h"

#include "engine/tween/NodeTweens.h"
#include "engine/ui/Graphic.h"
#include "progress/Motion.h"

void Fly::FlyTo(engine::Node* target, std::function<void()> callback) {
    engine::Node* node = GetNode();
    node->SetActive(true);
    node->SetLocalScale(0);
    engine::KillTween(grow_);
    engine::KillTween(move_);
    // Read once, so a target that moves later is not followed. Without a target the icon stays in
    // place and the callback still runs after the flight time.
    const engine::Vector2 goal = target ? target->Position() : node->Position();
    grow_ = Motion::Scale(node, 1, kGrowSeconds, engine::Ease::OutBack, node->GetComponent<engine::Graphic>());
    engine::Ref<Fly> self(this);
    move_ = engine::tweens::Move(node, goal, kFlightSeconds)
                .SetEase(engine::Ease::InQuart)
                .OnComplete([self, callback = std::move(callback)] {
                    if (callback) callback();
                    if (self) self->GetNode()->SetActive(false);
                });
}
