// Gives any pressable control its click sound: its own clip when one is set on the scene object,
// else the game's default button click; silent while the control is not interactable. Put it on the
// same object as the Button.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

class ButtonClick : public engine::Component, public engine::IPointerClickHandler {
public:
    std::shared_ptr<engine::AudioClip> sfxClip;  // scene content; none = the default click

    void OnPointerClick(const engine::PointerEventData& e) override;
};
