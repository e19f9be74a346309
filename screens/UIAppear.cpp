#include "screens/UIAppear.h"

#include "engine/core/Application.h"
#include "engine/tween/NodeTweens.h"
#include "progress/Motion.h"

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
    // With reduced motion the element neither grows nor slides: it only fades in, in the same time.
    const bool still = Motion::Reduced();
    const bool fades = (fading || still) && canvasGroup;
    if (fades) canvasGroup->SetAlpha(0);
    engine::Ref<UIAppear> self(this);
    if (anim == AppearAnim::scale) {
        node->SetLocalScale(still ? engine::Vector2{1, 1} : startValue);
        tween_ = engine::tweens::Scale(node, engine::Vector2{1, 1}, duration);
    } else {
        node->SetLocalPosition(still ? originPos : node->LocalPosition() + startValue);
        tween_ = engine::tweens::LocalMove(node, originPos, duration);
    }
    tween_.SetEase(Motion::Calm(ease, still))
        .SetDelay(appearDelay)
        .SetUpdate(true)
        .OnStart([self] {
            if (self) self->appearEvt.Invoke();
        })
        .OnUpdate([self, fades] {
            if (!self || !fades || !self->canvasGroup) return;
            const float dt = engine::Application::Current()->GetTime().deltaTime();
            const float gain = self->anim == AppearAnim::scale ? 2 * dt / self->duration : 4 * dt;
            self->canvasGroup->SetAlpha(self->canvasGroup->Alpha() + gain);
        })
        .OnComplete([self, fades] {
            // An element that does not fade keeps whatever opacity it has.
            if (self && fades && self->canvasGroup) self->canvasGroup->SetAlpha(1);
        });
}

void UIAppear::OnDisable() {
    // A half-played appearance must not leave the element small or see-through when it is hidden.
    if (tween_.IsActive()) tween_.Kill(true);
}
