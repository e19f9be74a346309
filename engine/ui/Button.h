// A pressable control: squeezes a little and darkens while held, and runs its click listeners when
// released over itself. A button that is not interactable (or sits in a non-interactable fade group)
// dims and ignores presses and clicks.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Button() { SetPressedScale(0.95f); }

    // Listeners run in the order they were added, once per click.
    Event<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
    // A click as if tapped (autoplay and keyboard shortcuts); ignored when not interactable.
    void Press();
};

}  // namespace engine
