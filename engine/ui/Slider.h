// A value picked by sliding a handle along a horizontal track, left = minimum: a press on the track
// jumps there, dragging the handle moves it. The optional fill grows from the track's left edge to
// the handle. Used by settings and by the level tool for numbers in a range.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Event<float> onValueChanged;

    float Value() const { return value_; }
    // Clamped to [min, max] and rounded when whole numbers are on; listeners hear only real changes.
    void SetValue(float value, bool notify = true);
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction, bool notify = true);
    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    // The value is pulled into the new range (and listeners told if that changes it).
    void SetRange(float min, float max);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);

    // The handle slides along x across its parent's rectangle (the slide area).
    void SetHandle(Node* handle);
    // The fill's width follows the value across its parent's rectangle, its left edge at the parent's.
    void SetFill(Node* fill);

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnInitializePotentialDrag(const PointerEventData& e, bool& useDragThreshold) override;
    void OnEnable() override;

private:
    float clampValue(float value) const;
    void showValue();
    void followPointer(Vector2 screen);
    Node* slideArea() const;

    float min_ = 0, max_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
    Ref<Node> handle_, fill_;
    float grabOffset_ = 0;  // where on the handle it was grabbed, so it does not jump under the finger
};

}  // namespace engine
