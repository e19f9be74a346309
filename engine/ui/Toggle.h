// An on/off switch (the settings panel's sound, music and vibration pills): a click flips it, the
// knob slides to the "on" end and the track takes the "on" colour, and listeners hear the new value.
// Setting the value it already has changes nothing and tells no one.
#pragma once

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    // The state changes at once; the knob and colours follow in a short animation once the toggle
    // has been on screen for a frame (before that they jump, so a scene opens with them in place).
    void SetIsOn(bool value, bool notify = true);

    // The knob node slides along x in its parent between these local positions.
    void SetKnob(Node* knob, float offLocalX, float onLocalX);
    // A graphic shown only when on (a check mark, the lit half of the pill); fades in and out.
    void SetOnGraphic(Graphic* graphic);
    // The target graphic's normal colour for each state (the pill's track); call it after
    // SetTargetGraphic, which takes the graphic's colour of the moment as the normal colour.
    void SetTrackColors(Color off, Color on);
    void SetTransitionSeconds(float seconds) { transitionSeconds_ = seconds; }

    void OnPointerClick(const PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void showState(bool animate);

    bool isOn_ = false;
    bool settled_ = false;  // on screen for a frame: changes animate
    Ref<Node> knob_;
    float knobOffX_ = 0, knobOnX_ = 0;
    Ref<Graphic> onGraphic_;
    bool hasTrackColors_ = false;
    Color trackOff_{}, trackOn_{};
    float transitionSeconds_ = 0.15f;
    Tween knobTween_, onGraphicTween_, trackTween_;
};

}  // namespace engine
