// What every control shares: the interactable switch (its own and its fade groups'), the tint of its
// target graphic for the pressed and disabled looks, and an optional squeeze of the node while pressed.
// Button, Toggle, Slider and InputField derive from it.
//
// The control owns its target graphic's colour: it shows normalColour × the state's tint. Whatever
// other code writes into that colour (a theme, a fade) is taken as the new normal colour at the next
// LateUpdate, and the state's tint is applied on top again.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // Multipliers of the normal colour, per channel.
    struct Tints {
        Color pressed{0.85f, 0.85f, 0.85f, 1};
        Color disabled{0.75f, 0.75f, 0.75f, 0.55f};
    };

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Its own switch and every fade group above it (see EventSystem for the groups' rules).
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    // Told when the control starts or stops looking interactable, and once each time it is enabled,
    // so that decorations drawn over the target graphic can dim with it. May be empty.
    std::function<void(bool interactable)> onInteractableShown;

    // The graphic that shows the state (usually the control's background image); nullptr for none.
    // Its colour at this call becomes the normal colour.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    Color NormalColor() const { return normal_; }
    void SetNormalColor(Color color);
    const Tints& GetTints() const { return tints_; }
    void SetTints(const Tints& tints);
    // The node's scale while pressed, as a fraction of its scale at rest (1: no squeeze).
    float PressedScale() const { return pressedScale_; }
    void SetPressedScale(float fraction) { pressedScale_ = fraction; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    // Called when the look's state changes (pressed or interactable), after the tint is applied.
    virtual void OnStateChanged() {}
    void applyTint();

private:
    // Picks up colour written from elsewhere and fade groups that changed, and shows the state.
    void syncState();
    void squeeze(bool down);
    Color stateTint() const;
    Color stateColor() const;

    bool interactable_ = true;
    bool shownInteractable_ = true;
    Color appliedTint_{1, 1, 1, 1};  // the tint in `applied_`, to take back out of colours written by others
    bool pressed_ = false;
    bool squeezed_ = false;
    int pressPointer_ = -1;
    Ref<Graphic> target_;
    Color normal_{};
    Color applied_{};
    bool haveApplied_ = false;
    Tints tints_{};
    float pressedScale_ = 1;
    Vector2 restScale_{1, 1};
    Tween squeezeTween_;
};

}  // namespace engine
