/*
 * Writes the value from read into the text on enabling and on change events, listening only
 * between OnEnable and OnDisable.
 */
#include "rewards/WalletCounter.h"

#include "engine/tween/NodeTweens.h"

void WalletCounter::OnEnable() {
    Refresh();
    if (!changed || !eventOwner) return;
    engine::Ref<WalletCounter> self(this);
    listener_ = changed->Add([self](bool up) {
        if (!self) return;
        self->Refresh();
        if (!up) return;
        // Ends a bump still running, so that quick gains do not leave two tweens pulling at one
        // scale.
        engine::KillTween(self->bump_);
        engine::Node* n = self->GetNode();
        n->SetLocalScale(1.15f);
        self->bump_ = engine::tweens::Scale(n, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
    });
}

void WalletCounter::OnDisable() {
    // changed is a plain pointer into eventOwner, so it is used only while that component lives.
    if (changed && eventOwner && listener_) changed->Remove(listener_);
    listener_ = 0;
}

void WalletCounter::Refresh() {
    if (valueText && read) valueText->SetText(std::to_string(read()));
}
