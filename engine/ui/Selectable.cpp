#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/tween/NodeTweens.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

constexpr float kSqueezeSeconds = 0.07f;
constexpr float kReleaseSeconds = 0.16f;

}  // namespace

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    syncState();
}

bool Selectable::IsInteractable() const { return interactable_ && Raycaster::GroupsInteractable(GetNode()); }

Graphic* Selectable::TargetGraphic() const { return target_.get(); }

void Selectable::SetTargetGraphic(Graphic* graphic) {
    target_ = Ref<Graphic>(graphic);
    haveApplied_ = false;
    if (graphic) normal_ = graphic->GetColor();
    applyTint();
}

void Selectable::SetNormalColor(Color color) {
    normal_ = color;
    applyTint();
}

void Selectable::SetTints(const Tints& tints) {
    tints_ = tints;
    applyTint();
}

Color Selectable::stateTint() const {
    if (!IsInteractable()) return tints_.disabled;
    if (pressed_) return tints_.pressed;
    return {1, 1, 1, 1};
}

Color Selectable::stateColor() const { return multiply(normal_, stateTint()); }

void Selectable::applyTint() {
    Graphic* g = target_.get();
    if (!g) return;
    appliedTint_ = stateTint();
    applied_ = stateColor();
    haveApplied_ = true;
    g->SetColor(applied_);
}

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (pressed_ || !IsInteractable()) return;
    pressed_ = true;
    pressPointer_ = e.pointerId;
    applyTint();
    squeeze(true);
    OnStateChanged();
}

void Selectable::OnPointerUp(const PointerEventData& e) {
    if (!pressed_ || e.pointerId != pressPointer_) return;
    pressed_ = false;
    applyTint();
    squeeze(false);
    OnStateChanged();
}

void Selectable::squeeze(bool down) {
    Node* node = GetNode();
    if (pressedScale_ == 1 || !node) return;
    // The rest scale is read only when no squeeze of ours is under way, so a quick second press does
    // not take the half-squeezed scale for the rest scale.
    if (down && !squeezeTween_.IsActive() && !squeezed_) restScale_ = node->LocalScale();
    KillTween(squeezeTween_);
    squeezed_ = down;
    if (down)
        squeezeTween_ = tweens::Scale(node, restScale_ * pressedScale_, kSqueezeSeconds).SetEase(Ease::OutQuad);
    else
        squeezeTween_ = tweens::Scale(node, restScale_, kReleaseSeconds).SetEase(Ease::OutBack);
    squeezeTween_.SetUpdate(true);
}

void Selectable::OnEnable() {
    shownInteractable_ = IsInteractable();
    applyTint();
    if (onInteractableShown) onInteractableShown(shownInteractable_);
}

void Selectable::OnDisable() {
    // Hidden while pressed: it comes back at rest, not half squeezed.
    bool wasSqueezed = squeezed_ || squeezeTween_.IsActive();
    KillTween(squeezeTween_);
    if (wasSqueezed && GetNode()) GetNode()->SetLocalScale(restScale_);
    squeezed_ = false;
    pressed_ = false;
    applyTint();
}

void Selectable::LateUpdate() { syncState(); }

void Selectable::syncState() {
    Graphic* g = target_.get();
    bool changed = false;
    if (g && haveApplied_ && !(g->GetColor() == applied_)) {
        // Someone else wrote the colour (a fade, a theme). Take it as the new normal colour, with
        // this control's own tint taken back out, channel by channel: a fade that only moved the
        // alpha must not make the tint part of the normal colour, or it would compound every frame.
        Color written = g->GetColor();
        Color tint = appliedTint_;
        auto untint = [](float w, float a, float n, float t) { return w == a ? n : (t > 0 ? std::min(1.0f, w / t) : w); };
        normal_ = {untint(written.r, applied_.r, normal_.r, tint.r), untint(written.g, applied_.g, normal_.g, tint.g),
                   untint(written.b, applied_.b, normal_.b, tint.b), untint(written.a, applied_.a, normal_.a, tint.a)};
        changed = true;
    }
    bool interactable = IsInteractable();
    bool shownChanged = false;
    if (interactable != shownInteractable_) {
        shownInteractable_ = interactable;
        if (!interactable && pressed_) {
            pressed_ = false;
            squeeze(false);
        }
        changed = shownChanged = true;
    }
    if (!changed) return;
    applyTint();
    OnStateChanged();
    if (shownChanged && onInteractableShown) onInteractableShown(interactable);
}

}  // namespace engine
