/*
 * Moves a content node up and down inside a viewport; dragging, the wheel and the per-frame update
 * all write the same local y through setContentY. Each checks that y against range(), which is
 * worked out afresh from the current rectangles, so a resized list needs no notification. While a
 * drag is held, OnDrag places the content and LateUpdate only measures its speed; after release
 * LateUpdate spends that speed on a glide or springs the content back. Set the viewport before the
 * content, because SetContent checks the content's parent against it.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/Raycaster.h"

namespace engine {
namespace {

// How far the content follows a finger that pulls it past an end: less and less the further it goes.
float rubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // The pull levels off towards viewSize: in a viewport 600 high, an overshoot of 600 gives (1 -
    // 1 / 1.55) * 600, about 213.
    float pull = (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize;
    return overStretching < 0 ? -pull : pull;
}

// A critically damped spring toward `target` that lands on it without overshooting.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step has reached or passed the target from either side. The division below
    // needs a non-zero dt, which LateUpdate checks before calling.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = (output - target) / dt;
    }
    return output;
}

// Gives 0 without an application, which LateUpdate treats as a frame to skip.
float unscaledDelta() {
    auto* app = Application::Current();
    return app ? app->GetTime().unscaledDeltaTime() : 0;
}

}  // namespace

Node* ScrollRect::Viewport() const { return viewport_ ? viewport_.get() : GetNode(); }

void ScrollRect::SetViewport(Node* viewport) { viewport_ = Ref<Node>(viewport); }

void ScrollRect::SetContent(Node* content) {
    content_.reset();
    if (!content) return;
    if (content->Parent() != Viewport()) {
        Log::Error("scroll list " + (GetNode() ? GetNode()->Name() : std::string("?")) + ": content " +
                   content->Name() + " is not a child of the viewport");
        return;
    }
    content_ = Ref<Node>(content);
    // Otherwise the gap between the old and new content's y would be measured as drag speed.
    previousY_ = contentY();
}

float ScrollRect::contentY() const { return content_ ? content_->LocalPosition().y : 0; }

void ScrollRect::setContentY(float y) {
    if (Node* c = content_.get()) c->SetLocalPosition({c->LocalPosition().x, y});
}

// With a viewport from -300 to 300 and a content 1000 high with a centred pivot, the edges are at
// -500 and 500, so y travels from -200 (top) to 200 (bottom).
ScrollRect::Range ScrollRect::range() const {
    Node* c = content_.get();
    Node* v = Viewport();
    if (!c || !v) return {0, 0};
    Rect view = v->LocalRect();
    Rect box = c->LocalRect();
    float scale = c->LocalScale().y;
    float low = scale * box.y, high = scale * (box.y + box.height);  // content edges around its pivot
    // A negative scale turns the edges over.
    if (high < low) std::swap(high, low);
    float top = view.y + view.height - high;  // content's top edge at the viewport's top
    float bottom = view.y - low;              // content's bottom edge at the viewport's bottom
    // Content shorter than the viewport would put bottom below top; the max collapses the range to
    // the top position, and std::clamp in offsetFrom needs its bounds in order.
    return {top, std::max(top, bottom)};
}

float ScrollRect::offsetFrom(float y) const {
    Range r = range();
    return std::clamp(y, r.top, r.bottom) - y;
}

float ScrollRect::VerticalNormalizedPosition() const {
    Range r = range();
    if (r.bottom - r.top <= 0) return 1;
    return (r.bottom - contentY()) / (r.bottom - r.top);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    Range r = range();
    velocity_ = 0;
    setContentY(r.bottom - std::clamp(value, 0.0f, 1.0f) * (r.bottom - r.top));
    previousY_ = contentY();
}

void ScrollRect::OnInitializePotentialDrag(const PointerEventData&, bool&) {
    velocity_ = 0;  // a finger on a gliding list catches it
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    auto local = Raycaster::ScreenToLocal(Viewport(), e.position);
    // A refused start leaves dragging_ false, so the OnDrag calls that follow do nothing.
    if (!content_ || !local || !IsActiveAndEnabled()) return;
    dragging_ = true;
    pointerStartY_ = local->y;
    contentStartY_ = contentY();
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    auto local = Raycaster::ScreenToLocal(Viewport(), e.position);
    if (!dragging_ || !local) return;
    // Measured from the start of the drag in the viewport's units, so rounding does not build up
    // and the content's own movement does not disturb the reading.
    float y = contentStartY_ + (local->y - pointerStartY_);
    float offset = offsetFrom(y);
    y += offset;
    if (movementType_ == MovementType::elastic && offset != 0) {
        Rect view = Viewport()->LocalRect();
        // y is at the end of the range here; offset points back inside, so subtracting the damped
        // pull puts the content past the end on the finger's side.
        y -= rubberDelta(offset, view.height);
    }
    setContentY(y);
}

// velocity_ is kept: it is the speed the glide starts with.
void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(Vector2 scroll, Vector2) {
    if (!content_ || !IsActiveAndEnabled()) return;
    velocity_ = 0;
    float y = contentY() - scroll.y * scrollSensitivity_;
    // The wheel stops at the ends even with the elastic kind.
    setContentY(y + offsetFrom(y));
    previousY_ = contentY();
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = 0;
}

void ScrollRect::LateUpdate() {
    float dt = unscaledDelta();
    if (!content_ || dt <= 0) return;
    float y = contentY();
    float offset = offsetFrom(y);
    if (!dragging_ && (offset != 0 || velocity_ != 0)) {
        if (movementType_ == MovementType::elastic && offset != 0) {
            float speed = velocity_;
            y = smoothDamp(y, y + offset, speed, elasticity_, dt);
            if (std::fabs(speed) < 1) speed = 0;
            velocity_ = speed;
            // The spring closes in on the end for ever; the last hair is snapped so the list rests.
            if (velocity_ == 0 && std::fabs(offsetFrom(y)) < 0.5f) y += offsetFrom(y);
        } else if (inertia_) {
            // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, half
            // a second leaves about 0.37 of the speed, however many frames it took.
            velocity_ *= std::pow(decelerationRate_, dt);
            if (std::fabs(velocity_) < 1) velocity_ = 0;
            y += velocity_ * dt;
        } else {
            velocity_ = 0;
        }
        if (movementType_ == MovementType::clamped) {
            // Hitting an end also drops the speed, or the glide would keep pushing against it.
            float back = offsetFrom(y);
            if (back != 0) velocity_ = 0;
            y += back;
        }
        setContentY(y);
    }
    if (dragging_ && inertia_) {
        float measured = (contentY() - previousY_) / dt;
        // Blends towards the measured speed, so one uneven frame does not decide the fling: at 60
        // frames a second each frame closes a sixth of the difference.
        velocity_ += (measured - velocity_) * std::min(1.0f, dt * 10);
    }
    previousY_ = contentY();
}

}  // namespace engine
