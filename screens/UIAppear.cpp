/*
 * Puts the node in its start state on every enable and lets one tween bring it to rest, at scale 1
 * or at originPos. The opacity has no tween of its own: the update callback raises it by hand, and
 * completion sets it to exactly 1. Disabling finishes a running tween.
 */
#include "screens/UIAppear.h"

#include "engine/core/Application.h"
#include "engine/tween/NodeTweens.h"

void UIAppear::Awake() {
    if (!canvasGroup) {
        canvasGroup = GetNode()->GetComponent<engine::CanvasGroup>();
        if (!canvasGroup) canvasGroup = GetNode()->AddComponent<engine::CanvasGroup>();
    }
    // Read before OnEnable first offsets the node; each later slide ends at this same position.
    if (anim == AppearAnim::move) originPos = GetNode()->LocalPosition();
}

void UIAppear::OnEnable() {
    engine::Node* node = GetNode();
    engine::KillTween(tween_);
    if (fading && canvasGroup) canvasGroup->SetAlpha(0);
    engine::Ref<UIAppear> self(this);
    if (anim == AppearAnim::scale) {
        node->SetLocalScale(startValue);
        tween_ = engine::tweens::Scale(node, engine::Vector2{1, 1}, duration);
    } else {
        node->SetLocalPosition(node->LocalPosition() + startValue);
        tween_ = engine::tweens::LocalMove(node, originPos, duration);
    }
    tween_.SetEase(ease)
        .SetDelay(appearDelay)
        .SetUpdate(true)
        .OnStart([self] {
            if (self) self->appearEvt.Invoke();
        })
        .OnUpdate([self] {
            if (!self || !self->fading || !self->canvasGroup) return;
            const float dt = engine::Application::Current()->GetTime().deltaTime();
            // A scaling element is opaque halfway through: with a duration of 0.25, alpha gains 8
            // per second and is full after 0.125 s. A slide gains 4 per second whatever its
            // duration.
            const float gain = self->anim == AppearAnim::scale ? 2 * dt / self->duration : 4 * dt;
            self->canvasGroup->SetAlpha(self->canvasGroup->Alpha() + gain);
        })
        .OnComplete([self] {
            // An element that does not fade keeps whatever opacity it has.
            if (self && self->fading && self->canvasGroup) self->canvasGroup->SetAlpha(1);
        });
}

void UIAppear::OnDisable() {
    // A half-played appearance must not leave the element small or see-through when it is hidden.
    if (tween_.IsActive()) tween_.Kill(true);
}
