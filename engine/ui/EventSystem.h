// The one place mouse, touch and key input enters the UI: finds the topmost target under a pointer and
// sends it down, up, click and drag events, routes typed text to the focused text field, and raises
// the back event for Escape (the phone's back button). Autoplay and tests inject pointers here too.
//
// Put one EventSystem component on a node of the persistent scene (or of each scene); the first
// enabled one is Current(). Events are dispatched at once, inside the call that delivers them, so the
// SDL event pump belongs in Application::Phase::input (before Update) and an injected event is
// handled before the call returns.
//
// How a pointer is dispatched. Down: the nearest IPointerDownHandler from the hit node up its
// ancestors takes the press (failing one, the nearest click handler is remembered as pressed); the
// nearest IDragHandler is remembered for dragging. Each kind of handler is looked for on its own, and
// every live component of the found node that implements it hears the event. Moving past the drag
// threshold begins the drag (begin, then a drag on every move, the final stretch included); if the
// dragging node is not the pressed one, the pressed one gets its up there and then and will not be
// clicked. Up: up to the pressed node, then a click if the pointer is over that same node (its
// nearest click handler from the release point is the pressed node) and no other node took a drag,
// then the end of the drag. So a tap on a button in a scroll list clicks it, a swipe from it
// scrolls, and a piece that handles both press and drag still hears its click.
//
// Fade groups (Raycaster): a group with blocksRaycasts=false lets the pointer through to what is
// below; a group with interactable=false still stops the pointer with its graphics, but the controls
// in it (Button, Toggle, Slider, InputField) refuse to react. The dispatch itself does not look at
// interactable: a plain handler (or a ScrollRect) under such a group still hears its events.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEvents.h"

union SDL_Event;

namespace engine {

// Heard by the drag handler the moment a pointer goes down on it, before any drag begins (a scroll
// list stops its fling here). Clearing useDragThreshold starts the drag on the first movement.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEventData& e, bool& useDragThreshold) = 0;
};

// The mouse wheel over a target; `scroll` is in wheel notches, y positive away from the player.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(Vector2 scroll, Vector2 screenPosition) = 0;
};

// A target that takes typed text while it has the focus (the text field).
enum class EditKey { backspace, submit, cancel };
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(std::string_view utf8) = 0;
    virtual void OnEditKey(EditKey key) = 0;
    // The focus moved elsewhere (another target, a press outside, the target hidden).
    virtual void OnFocusLost() = 0;
};

// Where the viewport sits in the space SDL's mouse coordinates are given in (the window, or the
// renderer's logical size when SDL_RenderSetLogicalSize is on): top-left origin, y down. Finger
// coordinates are fractions of the whole space, so its size is needed too.
struct WindowViewport {
    int spaceWidth = 0, spaceHeight = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

class EventSystem : public Component {
public:
    // The first enabled EventSystem, or nullptr.
    static EventSystem* Current();

    // Escape, or the phone's back key, when no text field takes it. Screens add a listener in
    // OnEnable and remove it in OnDisable (it is shared by every EventSystem and outlives scenes).
    static inline Event<> backPressed;

    // ---- feeding input
    // Mouse buttons (left only), motion, wheel, fingers, keys and text from SDL. Mouse events that
    // SDL made up from touches, and touches made up from the mouse, are ignored (no double taps).
    // This form maps window points to the viewport through Renderer::Current() (letterbox bars and
    // high-density displays included); with no renderer, pointer events are dropped.
    void HandleSdlEvent(const SDL_Event& event);
    // The same with the viewport given explicitly (tests, or a host with its own window).
    void HandleSdlEvent(const SDL_Event& event, const WindowViewport& viewport);
    // Pointers in viewport pixels (origin lower-left, y up). Id 0 is the mouse; fingers from SDL get
    // the lowest free id from 1 up. A down for a pointer already down first releases it.
    void InjectPointerDown(int pointerId, Vector2 screen);
    void InjectPointerMove(int pointerId, Vector2 screen);
    void InjectPointerUp(int pointerId, Vector2 screen);
    // Down and up at the same point.
    void InjectTap(int pointerId, Vector2 screen);
    void InjectScroll(Vector2 screen, Vector2 notches);
    void InjectText(std::string_view utf8);
    void InjectEditKey(EditKey key);
    // Escape: cancels the focused text field's edit, else raises backPressed.
    void InjectBack();
    // Lets go of every pointer that is down, where it is, as if each were lifted there: what it
    // pressed or dragged gets its up (and end of drag) now, and later moves of it reach nothing.
    // For a panel that opens over a drag under way.
    void ReleaseAllPointers();

    // ---- what is under the pointer
    // The topmost target under the point (see Raycaster).
    Node* Raycast(Vector2 screen) const;
    // Whether the pointer's last known position is over such a target (false for an unknown pointer).
    bool IsPointerOverTarget(int pointerId = 0) const;
    bool IsPointerDown(int pointerId = 0) const;
    // Whether any pointer (the mouse or a finger) is down now.
    bool AnyPointerDown() const;
    // The node that got the pointer's down (or would get its click), while it is down; nullptr after
    // a drag took over the pointer or when nothing was pressed.
    Node* PressedNode(int pointerId = 0) const;
    // The node receiving the pointer's drag events while a drag is under way.
    Node* DraggedNode(int pointerId = 0) const;

    // ---- the drag threshold, in pixels of a 1080-pixel-wide viewport (scaled to the real width)
    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixelsAt1080) { dragThreshold_ = pixelsAt1080; }
    float DragThresholdPixels() const;

    // ---- focus for typed text (one target at a time). Setting a new target, or nullptr, tells the
    // old one it lost the focus. The target must implement ITextInputHandler.
    void SetFocus(Component* target);
    Component* Focused() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Pointer {
        Vector2 position, pressPosition;
        bool down = false;
        bool dragging = false;
        bool eligibleForClick = false;
        bool useDragThreshold = true;
        Ref<Node> press, drag;
    };

    PointerEventData eventData(int id, const Pointer& p, Vector2 delta) const;
    void moveDown(int id, Pointer& p, Vector2 screen);
    void release(int id, Pointer& p);
    void dropFocusUnlessInside(const Node* hit);
    void handleKey(const SDL_Event& event);
    // Window point (y down) → viewport pixels (y up), or nothing when it cannot be mapped.
    using ToScreen = std::function<std::optional<Vector2>(Vector2)>;
    void dispatchSdl(const SDL_Event& event, Vector2 space, const ToScreen& toScreen);
    int fingerPointer(int64_t touchId, int64_t fingerId, bool create);

    std::map<int, Pointer> pointers_;
    std::map<std::pair<int64_t, int64_t>, int> fingers_;  // (touch device, finger) → pointer id
    Ref<Component> focus_;
    float dragThreshold_ = 10;
};

}  // namespace engine
