/*
 * Holds an on/off state and shows it through a knob position, a graphic's alpha and the track
 * colour, each optional. Clicks and code both change it through SetIsOn, which stores the state,
 * calls showState and then tells listeners. The settled_ flag decides whether that change
 * animates: enabling and disabling clear it, and the first LateUpdate after that sets it.
 */
#include "engine/ui/Toggle.h"

#include "engine/tween/NodeTweens.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

Color lerp(Color a, Color b, float t) {
    float u = 1 - t;  // written so t = 1 gives exactly b
    return {a.r * u + b.r * t, a.g * u + b.g * t, a.b * u + b.b * t, a.a * u + b.a * t};
}

}  // namespace

void Toggle::SetIsOn(bool value, bool notify) {
    if (value == isOn_) return;
    isOn_ = value;
    showState(settled_ && IsActiveAndEnabled());
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetKnob(Node* knob, float offLocalX, float onLocalX) {
    knob_ = Ref<Node>(knob);
    knobOffX_ = offLocalX;
    knobOnX_ = onLocalX;
    // Placed at once, since this is setup and not a change of state.
    showState(false);
}

void Toggle::SetOnGraphic(Graphic* graphic) {
    onGraphic_ = Ref<Graphic>(graphic);
    showState(false);
}

void Toggle::SetTrackColors(Color off, Color on) {
    hasTrackColors_ = true;
    trackOff_ = off;
    trackOn_ = on;
    showState(false);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::showState(bool animate) {
    // Earlier animations are stopped first, or one still running towards the old state would keep
    // writing over the new one.
    KillTween(knobTween_);
    KillTween(onGraphicTween_);
    KillTween(trackTween_);
    // Zero seconds, from animate being false or from the transition setting, makes each part below
    // jump to its end state.
    float seconds = animate ? transitionSeconds_ : 0;
    if (Node* knob = knob_.get()) {
        float x = isOn_ ? knobOnX_ : knobOffX_;
        if (seconds > 0) knobTween_ = tweens::LocalMoveX(knob, x, seconds).SetEase(Ease::OutQuad).SetUpdate(true);
        else knob->SetLocalPosition({x, knob->LocalPosition().y});
    }
    if (Graphic* g = onGraphic_.get()) {
        float alpha = isOn_ ? 1.0f : 0.0f;
        if (seconds > 0) onGraphicTween_ = tweens::Fade(g, alpha, seconds).SetUpdate(true);
        else g->SetAlpha(alpha);
    }
    if (hasTrackColors_) {
        Color to = isOn_ ? trackOn_ : trackOff_;
        if (seconds > 0) {
            // Starts from the colour of the moment, so flipping back halfway does not jump to the
            // other end first.
            Color from = NormalColor();
            Ref<Toggle> self(this);
            trackTween_ = Tween::Virtual(0, 1, seconds, [self, from, to](float t) {
                              // Goes through the normal colour so the pressed or disabled tint
                              // still applies on top; the reference is tested in case the toggle
                              // has gone before the tween ends.
                              if (self) self->SetNormalColor(lerp(from, to, t));
                          })
                              .SetTarget(this)
                              .SetUpdate(true);
        } else {
            SetNormalColor(to);
        }
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    settled_ = false;
    // Also ends animations left over from before the toggle was disabled and puts the parts in
    // their final places.
    showState(false);
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    settled_ = false;
}

void Toggle::LateUpdate() {
    // The base call must stay: it picks up fade group changes and colours written from elsewhere.
    Selectable::LateUpdate();
    settled_ = true;
}

}  // namespace engine
