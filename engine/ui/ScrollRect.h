// A vertical scroll list: a viewport window and a content node inside it that the finger drags up and
// down. After a fling the content glides on and slows down; it never rests beyond its ends (with the
// elastic kind it may be pulled past them while held, and springs back when let go).
//
// Layout: the content must be a direct child of the viewport, unrotated, with its rectangle covering
// all of its items. The viewport (by default the ScrollRect's own node) needs a raycast-target
// graphic, even a clear one, so drags on the gaps between items reach the list, and a RectMask, so
// rows scrolled out of it neither show nor take the pointer. A drag that begins on a button inside
// scrolls the list and cancels the button's press; a tap still clicks the button.
#pragma once

#include "engine/ui/EventSystem.h"

namespace engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { elastic, clamped };

    Node* Viewport() const;
    void SetViewport(Node* viewport);
    Node* Content() const { return content_.get(); }
    // Logs an error and keeps no content when `content` is not a child of the viewport.
    void SetContent(Node* content);

    MovementType GetMovementType() const { return movementType_; }
    void SetMovementType(MovementType type) { movementType_ = type; }
    // Seconds the elastic spring takes to pull the content back in (roughly).
    void SetElasticity(float seconds) { elasticity_ = seconds; }
    bool Inertia() const { return inertia_; }
    void SetInertia(bool on) { inertia_ = on; }
    // The fraction of the speed left after one second of gliding.
    void SetDecelerationRate(float rate) { decelerationRate_ = rate; }
    // Viewport units per wheel notch.
    void SetScrollSensitivity(float units) { scrollSensitivity_ = units; }

    // 1 shows the top of the content, 0 the bottom (1 while the content fits the viewport).
    // Setting it stops any glide.
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    // Viewport units per second, positive moving the content up.
    float Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = 0; }
    bool IsDragging() const { return dragging_; }

    void OnInitializePotentialDrag(const PointerEventData& e, bool& useDragThreshold) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(Vector2 scroll, Vector2 screenPosition) override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Range {
        float top, bottom;  // content y at the top and at the bottom of its travel (top <= bottom)
    };
    Range range() const;
    float contentY() const;
    void setContentY(float y);
    float offsetFrom(float y) const;  // the move that brings content y back within its range

    Ref<Node> viewport_, content_;
    MovementType movementType_ = MovementType::elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 120;

    bool dragging_ = false;
    float velocity_ = 0;
    float pointerStartY_ = 0, contentStartY_ = 0, previousY_ = 0;
};

}  // namespace engine
