// A two-state mark on a screen (the daily panels' "free play" and "playable" marks): it shows one of
// two looks and remembers which. Unlike a switch it does not flip when tapped; the panel that owns it
// decides its state.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class OnOffControl : public engine::Component {
public:
    // Scene content: what shows in each state (either may be null).
    engine::Ref<engine::Node> onObj, offObj;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) {
        isOn_ = on;
        if (onObj) onObj->SetActive(on);
        if (offObj) offObj->SetActive(!on);
    }

private:
    bool isOn_ = false;
};
