/*
 * Keeps a number within a range and turns it into a handle position and a fill width, and pointer
 * positions back into the number. Presses and drags go through followPointer and
 * SetNormalizedValue into SetValue, which limits the value, redraws and then tells listeners.
 * Positions are computed in the local units of the slide area, the parent of the handle or fill.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Raycaster.h"

namespace engine {

float Slider::clampValue(float value) const {
    // Ordering the limits here lets min_ be larger than max_, which std::clamp itself does not
    // allow.
    float v = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::SetValue(float value, bool notify) {
    float v = clampValue(value);
    if (v == value_) {
        // Redrawn even when the value is unchanged, because the range may have changed: 5 moves
        // from the middle to a quarter of the way when 0..10 becomes 0..20.
        showValue();
        return;
    }
    value_ = v;
    // The value is stored and shown before listeners run, so one that reads Value() gets the new
    // number.
    showValue();
    if (notify) onValueChanged.Invoke(value_);
}

// An empty range gives 0 instead of dividing by zero.
float Slider::NormalizedValue() const { return max_ == min_ ? 0 : (value_ - min_) / (max_ - min_); }

void Slider::SetNormalizedValue(float fraction, bool notify) {
    SetValue(min_ + (max_ - min_) * std::clamp(fraction, 0.0f, 1.0f), notify);
}

void Slider::SetRange(float min, float max) {
    min_ = min;
    max_ = max;
    SetValue(value_);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    SetValue(value_);
}

void Slider::SetHandle(Node* handle) {
    handle_ = Ref<Node>(handle);
    showValue();
}

void Slider::SetFill(Node* fill) {
    fill_ = Ref<Node>(fill);
    showValue();
}

Node* Slider::slideArea() const {
    if (Node* h = handle_.get(); h && h->Parent()) return h->Parent();
    if (Node* f = fill_.get(); f && f->Parent()) return f->Parent();
    return GetNode();
}

void Slider::showValue() {
    float n = NormalizedValue();
    if (Node* h = handle_.get(); h && h->Parent()) {
        Rect area = h->Parent()->LocalRect();
        h->SetLocalPosition({area.x + area.width * n, h->LocalPosition().y});
    }
    if (Node* f = fill_.get(); f && f->Parent()) {
        Rect area = f->Parent()->LocalRect();
        float width = area.width * n;
        f->SetRectSize({width, f->RectSize().y});
        // Offsetting by the pivot holds the left edge still: in an area from -100 to 100 at a
        // quarter, a centred fill is 50 wide and sits at -75, covering -100 to -50.
        f->SetLocalPosition({area.x + f->Pivot().x * width, f->LocalPosition().y});
    }
}

void Slider::followPointer(Vector2 screen) {
    Node* area = slideArea();
    auto local = Raycaster::ScreenToLocal(area, screen);
    if (!area || !local) return;
    Rect r = area->LocalRect();
    if (r.width <= 0) return;
    // With that same area, a pointer at 30 and a grab offset of 10 give (30 - 10 + 100) / 200 =
    // 0.6.
    SetNormalizedValue((local->x - grabOffset_ - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    grabOffset_ = 0;
    // Grabbing the handle keeps the spot under the finger; a press elsewhere jumps the handle there.
    Node* handle = handle_.get();
    Node* area = slideArea();
    auto onHandle = Raycaster::ScreenToLocal(handle, e.position);
    auto inArea = Raycaster::ScreenToLocal(area, e.position);
    if (handle && onHandle && inArea && handle->LocalRect().Contains(*onHandle)) {
        // Taken in the area's units, the ones followPointer subtracts it in; the value stays as it
        // is until the pointer drags.
        grabOffset_ = inArea->x - handle->LocalPosition().x;
        return;
    }
    followPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) followPointer(e.position);
}

void Slider::OnInitializePotentialDrag(const PointerEventData&, bool& useDragThreshold) {
    // A slider answers the first pixel of movement; waiting for the threshold would feel sticky.
    useDragThreshold = false;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    showValue();
}

}  // namespace engine
