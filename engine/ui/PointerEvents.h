// What a pointer (mouse or finger) does to a UI target, and the handler interfaces a component
// implements to hear it. Positions are screen pixels of the game's viewport, origin at the
// lower-left corner, y up (the camera converts them to world space).
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class Node;

struct PointerEventData {
    int pointerId = 0;         // 0 for the mouse, the finger's index for touches
    Vector2 position;          // where the pointer is now
    Vector2 delta;             // movement since the previous event of this pointer
    Vector2 pressPosition;     // where it went down
    bool dragging = false;     // a drag has begun (the pointer moved past the drag threshold)
    Node* pointerPress = nullptr;  // the target that got the down event
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Down and up on the same target without a drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace engine
