// The on/off switch on the settings panel for one of the three settings (music, sound effects,
// vibration), with the "On" / "Off" label beside it. It shows the stored value when it wakes and
// hands the player's changes to the sound manager.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "progress/ESetting.h"

class SettingToggle : public engine::Component {
public:
    // ---- scene content
    ESetting eSetting = ESetting::music;
    engine::Text* statusText = nullptr;  // the label beside the switch; may be none
    // The switch; when none is set, the Toggle on this object is used.
    engine::Toggle* toggle = nullptr;

    // Binds to the switch, sets it to the stored value without notifying anyone, and writes the label.
    void Awake() override;
    void OnDestroy() override;

    // The player flipped the switch: store and apply the new value, then relabel.
    void _valueChanged(bool value);

    // The stored value of the setting this switch stands for.
    bool CurrentValue() const;

private:
    void showStatus(bool on);

    engine::Ref<engine::Toggle> bound_;
    uint64_t listener_ = 0;
};
