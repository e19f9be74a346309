#include "engine/ui/Selectable.h"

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

Color Selectable::stateColor() const {
    if (!IsInteractable()) return multiply(normal_, tints_.disabled);
    if (pressed_) return multiply(normal_, tints_.pressed);
    return normal_;
}

void Selectable::applyTint() {
    Graphic* g = target_.get();
    if (!g) return;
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
        normal_ = g->GetColor();
        changed = true;
    }
    bool interactable = IsInteractable();
    if (interactable != shownInteractable_) {
        shownInteractable_ = interactable;
        if (!interactable && pressed_) {
            pressed_ = false;
            squeeze(false);
        }
        changed = true;
    }
    if (!changed) return;
    applyTint();
    OnStateChanged();
}

}  // namespace engine
