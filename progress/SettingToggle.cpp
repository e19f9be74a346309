/*
 * Links a switch to one stored setting. Awake shows the stored value and then subscribes; a later
 * flip goes through _valueChanged to the sound manager and ends in a new label; OnDestroy drops
 * the subscription.
 */
#include "progress/SettingToggle.h"

#include "progress/SoundManager.h"

void SettingToggle::Awake() {
    if (!toggle) toggle = GetNode()->GetComponent<engine::Toggle>();
    bool on = CurrentValue();
    if (toggle) {
        toggle->SetIsOn(on, false);
        bound_ = toggle;
        // The listener tests this reference, so a call that arrives after the component is gone
        // does nothing.
        engine::Ref<SettingToggle> self(this);
        listener_ = toggle->onValueChanged.Add([self](bool value) {
            if (self) self->_valueChanged(value);
        });
    }
    showStatus(on);
}

void SettingToggle::OnDestroy() {
    if (bound_) bound_->onValueChanged.Remove(listener_);
}

bool SettingToggle::CurrentValue() const {
    switch (eSetting) {
        case ESetting::music: return SoundManager::music();
        case ESetting::sfx: return SoundManager::sfx();
        case ESetting::vibration: return SoundManager::vibration();
    }
    return true;
}

void SettingToggle::_valueChanged(bool value) {
    SoundManager* manager = SoundManager::instance();
    // Without a manager (a panel shown on its own) the choice is still kept.
    switch (eSetting) {
        // The manager's setter returns early when the value equals the stored one, so storing it
        // first would leave the music as it was.
        case ESetting::music: manager ? manager->SetMusic(value) : SoundManager::music(value); break;
        case ESetting::sfx: manager ? manager->SetSfx(value) : SoundManager::sfx(value); break;
        case ESetting::vibration: manager ? manager->SetVibration(value) : SoundManager::vibration(value); break;
    }
    showStatus(value);
}

void SettingToggle::showStatus(bool on) {
    if (statusText) statusText->SetKey(on ? "On" : "Off");
}
