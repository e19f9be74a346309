// The on/off switch of one comfort setting on the settings panel, with the "On" / "Off" label
// beside it: it shows the stored value when it wakes and stores the player's changes, which every
// screen honours from then on.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "progress/ComfortSettings.h"

class ComfortToggle : public engine::Component {
public:
    // ---- scene content
    EComfort setting = EComfort::reduced_motion;
    engine::Text* statusText = nullptr;  // the label beside the switch; may be none
    // The switch; when none is set, the Toggle on this object is used.
    engine::Toggle* toggle = nullptr;

    // Binds to the switch, sets it to the stored value without notifying anyone, and writes the label.
    void Awake() override;
    // Shown again: the value may have changed meanwhile (the system's wish, another panel).
    void OnEnable() override;
    void OnDestroy() override;

    // The player flipped the switch: store the new value, then relabel.
    void _valueChanged(bool value);

private:
    void show(bool on);

    engine::Ref<engine::Toggle> bound_;
    uint64_t listener_ = 0;
};
