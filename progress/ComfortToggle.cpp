/*
 * Ties a toggle and its status text to one comfort setting: a change of the toggle is stored and
 * then shown, and waking or enabling reads the current choice back.
 */
#include "progress/ComfortToggle.h"

#include "engine/text/Translate.h"

void ComfortToggle::Awake() {
    if (!toggle) toggle = GetNode()->GetComponent<engine::Toggle>();
    if (toggle) {
        // Remembers which toggle got the listener, so OnDestroy removes it from that one even if
        // the public field is set anew.
        bound_ = toggle;
        engine::Ref<ComfortToggle> self(this);
        listener_ = toggle->onValueChanged.Add([self](bool value) {
            if (self) self->_valueChanged(value);
        });
    }
    show(ComfortSettings::Get(setting));
}

void ComfortToggle::OnEnable() { show(ComfortSettings::Get(setting)); }

void ComfortToggle::OnDestroy() {
    if (bound_) bound_->onValueChanged.Remove(listener_);
}

void ComfortToggle::_valueChanged(bool value) {
    ComfortSettings::Set(setting, value);
    show(value);
}

void ComfortToggle::show(bool on) {
    if (bound_ && bound_->IsOn() != on) bound_->SetIsOn(on, false);
    if (statusText) statusText->SetText(on ? engine::i18n::T("On") : engine::i18n::T("Off"));
}
