/*
 * Fades the row in and out through one shared tween handle, so a new Open or Close replaces the
 * fade still running. Open hands the row the pointer when its fade ends; Close takes it away
 * before fading.
 */
#include "screens/OptionButtonsPanel.h"

#include "engine/tween/NodeTweens.h"

void OptionButtonsPanel::Open(int height) {
    engine::Node* node = GetNode();
    node->SetRectSize({node->RectSize().x, static_cast<float>(height)});
    // Without a canvas group only the height changes: neither rateCheck nor adsOpenEvt runs.
    if (!canvasGroup) return;
    engine::KillTween(fade_);
    engine::Ref<OptionButtonsPanel> self(this);
    fade_ = engine::tweens::Fade(canvasGroup.get(), 1, kFadeSeconds).OnComplete([self] {
        if (!self || !self->canvasGroup) return;
        self->canvasGroup->SetBlocksRaycasts(true);
        if (self->rateCheck) self->rateCheck();
        self->adsOpenEvt.Invoke();
    });
}

void OptionButtonsPanel::Close(std::function<void()> endAct) {
    adsCloseEvt.Invoke();
    if (!canvasGroup) {
        if (endAct) endAct();
        return;
    }
    canvasGroup->SetBlocksRaycasts(false);
    engine::KillTween(fade_);
    fade_ = engine::tweens::Fade(canvasGroup.get(), 0, kFadeSeconds).OnComplete([endAct] {
        if (endAct) endAct();
    });
}
