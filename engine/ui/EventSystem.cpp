/*
 * Turns mouse, touch and keyboard input into calls on the UI components under the pointer or in
 * focus. SDL events are mapped to screen points and passed to the Inject methods, which can also
 * be called directly. A press records which node is pressed and which may be dragged; moves and
 * the release then act on those records instead of searching for a new target. Handlers can change
 * the pointer map, press again or disable this system, so pointers are looked up again after calls
 * or copied before them.
 */
#include "engine/ui/EventSystem.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Raycaster.h"

namespace engine {
namespace {

// Kept in the order of enabling, so Current gives the system that has been enabled the longest.
// Being local to the function, the list is built on first use.
std::vector<EventSystem*>& enabledSystems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// The cast goes from the component to an interface it may implement beside its base class, so it
// has to be a dynamic_cast; null means there is no such handler or it is not live.
template <class I>
I* handlerOn(Component* c) {
    if (!c->IsActiveAndEnabled() || c->IsDestroying()) return nullptr;
    return dynamic_cast<I*>(c);
}

// The first node from `from` up through its ancestors with a live component implementing I.
template <class I>
Node* findHandler(Node* from) {
    // The nearest node wins, so a handler on a child hides one of the same kind on its ancestors.
    for (Node* n = from; n; n = n->Parent())
        for (auto& c : n->Components())
            if (handlerOn<I>(c.get())) return n;
    return nullptr;
}

// Calls `fn` on every live component of `node` implementing I. The component list may change during
// a call (a handler adding components), so it is gathered first; destruction is deferred, so the
// gathered pointers stay valid.
template <class I, class Fn>
bool execute(Node* node, Fn fn) {
    if (!node || node->IsDestroying()) return false;
    // A node rarely has more than a few handlers of one kind: those stay on the stack, so a drag
    // move allocates nothing.
    constexpr size_t kInline = 4;
    std::array<Ref<Component>, kInline> inlineTargets;
    std::vector<Ref<Component>> moreTargets;
    size_t count = 0;
    for (auto& c : node->Components())
        if (handlerOn<I>(c.get())) {
            if (count < kInline) inlineTargets[count] = Ref<Component>(c.get());
            else moreTargets.emplace_back(c.get());
            ++count;
        }
    // Each target is tested again just before its call, as an earlier handler may have disabled it
    // or begun its destruction.
    auto call = [&](const Ref<Component>& ref) {
        if (Component* c = ref.get(); c && handlerOn<I>(c)) fn(*dynamic_cast<I*>(c));
    };
    for (size_t i = 0; i < std::min(count, kInline); ++i) call(inlineTargets[i]);
    for (auto& ref : moreTargets) call(ref);
    return count > 0;
}

}  // namespace

EventSystem* EventSystem::Current() {
    auto& systems = enabledSystems();
    return systems.empty() ? nullptr : systems.front();
}

void EventSystem::OnEnable() { enabledSystems().push_back(this); }

void EventSystem::OnDisable() {
    // Taken off the list first, so that handlers called below no longer find this system through
    // Current. The loop walks a copy because those handlers may change the map.
    std::erase(enabledSystems(), this);
    // A pointer held while input goes away is let go where it is, so no control stays pressed.
    auto held = pointers_;
    for (auto& [id, p] : held)
        if (p.down) release(id, pointers_[id]);
    // Finger numbers are forgotten as well, so a later motion or lift of a finger held now is
    // unknown and ignored until it goes down again.
    pointers_.clear();
    fingers_.clear();
    SetFocus(nullptr);
}

// Does nothing if OnDisable has already taken this system off the list.
void EventSystem::OnDestroy() { std::erase(enabledSystems(), this); }

// ---------------------------------------------------------------- what is under the pointer

Node* EventSystem::Raycast(Vector2 screen) const { return Raycaster::Raycast(screen); }

// The threshold is given for a screen 1080 pixels wide and scales with the width: 10 becomes 5 on
// a screen 540 wide, and never less than 1.
float EventSystem::DragThresholdPixels() const {
    return std::max(1.0f, dragThreshold_ * static_cast<float>(Screen::Width()) / 1080.0f);
}

// Casts afresh at the last known position, so a hovering mouse counts as well as a held pointer.
bool EventSystem::IsPointerOverTarget(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && Raycast(it->second.position) != nullptr;
}

bool EventSystem::IsPointerDown(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.down;
}

bool EventSystem::AnyPointerDown() const {
    for (const auto& entry : pointers_)
        if (entry.second.down) return true;
    return false;
}

// Null also while the pointer is still held, once a drag by another node has taken the press away.
Node* EventSystem::PressedNode(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.down ? it->second.press.get() : nullptr;
}

// The drag candidate is known from the press on, but is given out only once the drag has begun.
Node* EventSystem::DraggedNode(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.dragging ? it->second.drag.get() : nullptr;
}

// ---------------------------------------------------------------- pointers

PointerEventData EventSystem::eventData(int id, const Pointer& p, Vector2 delta) const {
    PointerEventData e;
    e.pointerId = id;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.dragging = p.dragging;
    e.pointerPress = p.press.get();
    return e;
}

void EventSystem::InjectPointerDown(int pointerId, Vector2 screen) {
    if (!IsActiveAndEnabled()) return;
    // A second press without a lift between them first ends the old one where it was, so its
    // handlers get their release.
    if (IsPointerDown(pointerId)) InjectPointerUp(pointerId, pointers_[pointerId].position);
    Pointer& p = pointers_[pointerId];
    p = Pointer{};
    p.down = true;
    p.position = p.pressPosition = screen;
    p.eligibleForClick = true;

    Node* hit = Raycast(screen);
    // Done before the press handlers run, so that focus one of them sets is not dropped again by
    // the same press.
    dropFocusUnlessInside(hit);
    // The press goes to the nearest down handler; failing that, the nearest click handler is still
    // remembered as pressed so a click can reach it.
    Node* downHandler = findHandler<IPointerDownHandler>(hit);
    p.press = downHandler ? downHandler : findHandler<IPointerClickHandler>(hit);
    // Looked up apart from the press: for a button in a scroll list, the button is pressed while
    // the list is the one that may drag.
    p.drag = findHandler<IDragHandler>(hit);
    if (downHandler) {
        PointerEventData e = eventData(pointerId, p, {});
        execute<IPointerDownHandler>(downHandler, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    }
    // A handler above may have destroyed this system or released the pointer.
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end() || !it->second.down) return;
    if (Node* drag = it->second.drag.get()) {
        PointerEventData e = eventData(pointerId, it->second, {});
        // The threshold applies unless the drag handler turns it off before any movement.
        bool useThreshold = true;
        execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e, useThreshold); });
        it->second.useDragThreshold = useThreshold;
    }
}

void EventSystem::InjectPointerMove(int pointerId, Vector2 screen) {
    if (!IsActiveAndEnabled()) return;
    // Creates the entry for a pointer not seen before; this is how the mouse gets a position for
    // the wheel before its first press.
    Pointer& p = pointers_[pointerId];
    if (!p.down) {
        p.position = screen;  // hover only (the mouse between presses)
        return;
    }
    moveDown(pointerId, p, screen);
}

void EventSystem::moveDown(int id, Pointer& p, Vector2 screen) {
    Vector2 delta = screen - p.position;
    // No movement means no drag step. Without this test, a drag with no threshold would begin on
    // the lift of a plain tap.
    if (delta == Vector2{}) return;
    p.position = screen;
    // Handlers may release or re-press this pointer, so after each call it is looked up afresh.
    auto live = [this, id]() -> Pointer* {
        auto it = pointers_.find(id);
        return it != pointers_.end() && it->second.down ? &it->second : nullptr;
    };
    Node* drag = p.drag.get();
    if (!drag) return;
    if (!p.dragging) {
        float threshold = p.useDragThreshold ? DragThresholdPixels() : 0;
        // Measured straight from the press point, not along the path. With a threshold of 10 and a
        // press at x 100, a move to 106 does nothing and a move to 112 begins the drag, with a
        // delta of 6 and not 12.
        if (Vector2::Distance(p.pressPosition, screen) < threshold) return;
        // Set before the call, so the event and DraggedNode already show the drag to the handler.
        // The same move then goes on to OnDrag below with the same delta.
        p.dragging = true;
        PointerEventData e = eventData(id, p, delta);
        execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    }
    // Once another handler drags, the pressed target is let go: a button inside a scroll list pops
    // back up and does not click.
    Pointer* q = live();
    if (!q) return;
    // A node that takes both the press and the drag keeps its press, and can still be clicked
    // after being dragged.
    if (Node* press = q->press.get(); press && press != q->drag.get()) {
        // Built before the press is cleared, so the event still names the node being let go.
        PointerEventData e = eventData(id, *q, delta);
        q->press.reset();
        q->eligibleForClick = false;
        execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    }
    // The release handler just called may have lifted or re-pressed the pointer; a new press is
    // not dragging yet and must not get this step.
    q = live();
    if (!q || !q->dragging) return;
    if (Node* target = q->drag.get()) {
        PointerEventData e = eventData(id, *q, delta);
        execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(e); });
    }
}

void EventSystem::InjectPointerUp(int pointerId, Vector2 screen) {
    if (!IsActiveAndEnabled()) return;
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    if (!it->second.down) {
        if (pointerId != 0) pointers_.erase(it);  // a finger let go earlier is gone once lifted
        return;
    }
    // The last stretch of movement is a drag step of its own, so a dragged thing ends where it was let go.
    moveDown(pointerId, it->second, screen);
    // The drag handlers may have erased the entry, so the old iterator cannot be used any more.
    it = pointers_.find(pointerId);
    if (it == pointers_.end() || !it->second.down) return;
    release(pointerId, it->second);
    // Fingers are gone once lifted (unless a handler pressed again); the mouse stays known for hover.
    if (auto again = pointers_.find(pointerId); pointerId != 0 && again != pointers_.end() && !again->second.down)
        pointers_.erase(again);
}

void EventSystem::release(int id, Pointer& p) {
    // The pointer is cleared before any handler runs, so they see it as up and may press it again;
    // the event and the tests below use the copy. The order is release, then click, then end of
    // drag.
    Pointer was = p;  // handlers may touch the map
    p.down = false;
    p.dragging = false;
    p.press.reset();
    p.drag.reset();
    PointerEventData e = eventData(id, was, {});
    Node* press = was.press.get();
    if (press) execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // The click needs the nearest click handler under the release point to be the pressed node
    // itself. If a child with only a down handler took the press, a clickable parent gets no
    // click. The cast comes after OnPointerUp, so it sees what that handler changed.
    Node* clickHandler = findHandler<IPointerClickHandler>(Raycast(was.position));
    if (press && press == clickHandler && was.eligibleForClick && !press->IsDestroying())
        execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (Node* drag = was.drag.get(); drag && was.dragging)
        execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
}

void EventSystem::ReleaseAllPointers() {
    // The ids are gathered first, since handlers called by release may add or erase map entries.
    std::vector<int> held;
    for (const auto& [id, p] : pointers_)
        if (p.down) held.push_back(id);
    for (int id : held) {
        auto it = pointers_.find(id);
        if (it == pointers_.end() || !it->second.down) continue;  // a handler let it go already
        release(id, it->second);
        // The finger stays known, not down: its next moves are hover, its lift nothing.
    }
}

// Both points are the same, so the lift adds no movement and no drag begins.
void EventSystem::InjectTap(int pointerId, Vector2 screen) {
    InjectPointerDown(pointerId, screen);
    InjectPointerUp(pointerId, screen);
}

void EventSystem::InjectScroll(Vector2 screen, Vector2 notches) {
    if (!IsActiveAndEnabled()) return;
    // With no scroll handler under the point the target is null, which execute accepts.
    Node* target = findHandler<IScrollHandler>(Raycast(screen));
    execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(notches, screen); });
}

// ---------------------------------------------------------------- focus, text and keys

void EventSystem::SetFocus(Component* target) {
    // A component that takes no text clears the focus instead. Since `focus_` thus holds nothing
    // but text handlers, the casts on it elsewhere are used without a null test.
    if (target && !dynamic_cast<ITextInputHandler*>(target)) target = nullptr;
    Component* old = focus_.get();
    if (old == target) return;
    // Changed before the old holder is told, so its OnFocusLost already sees the new focus.
    focus_ = Ref<Component>(target);
    if (old) dynamic_cast<ITextInputHandler*>(old)->OnFocusLost();
}

// A disabled holder gets no text but is not forgotten: enabled again before the focus moves, it
// goes on receiving input.
Component* EventSystem::Focused() const {
    Component* c = focus_.get();
    return c && c->IsActiveAndEnabled() && !c->IsDestroying() ? c : nullptr;
}

void EventSystem::dropFocusUnlessInside(const Node* hit) {
    // Reads `focus_` directly rather than through Focused, so a holder that is disabled at the
    // moment loses the focus too.
    Component* focused = focus_.get();
    if (!focused) return;
    const Node* owner = focused->GetNode();
    if (hit && owner && (hit == owner || hit->IsChildOf(owner))) return;
    SetFocus(nullptr);
}

void EventSystem::InjectText(std::string_view utf8) {
    if (auto* c = Focused()) dynamic_cast<ITextInputHandler*>(c)->OnTextInput(utf8);
}

void EventSystem::InjectEditKey(EditKey key) {
    if (auto* c = Focused()) dynamic_cast<ITextInputHandler*>(c)->OnEditKey(key);
}

void EventSystem::InjectBack() {
    if (!IsActiveAndEnabled()) return;
    // While a text field has the focus, back goes to it as a cancel and the `backPressed`
    // listeners are not called.
    if (Focused()) {
        InjectEditKey(EditKey::cancel);
        return;
    }
    backPressed.Invoke();
}

// ---------------------------------------------------------------- SDL

void EventSystem::HandleSdlEvent(const SDL_Event& event, const WindowViewport& v) {
    auto map = [&v](Vector2 w) -> std::optional<Vector2> {
        // An empty viewport has no point to map to and would divide by zero, so the event is
        // dropped.
        if (v.width <= 0 || v.height <= 0) return std::nullopt;
        // Window y runs down and screen y up, hence the flip. With a viewport at (100, 0) of 400 ×
        // 300 and a screen of 800 × 600, window point (300, 75) becomes (400, 450).
        float sx = (w.x - static_cast<float>(v.x)) * static_cast<float>(Screen::Width()) / static_cast<float>(v.width);
        float sy = (w.y - static_cast<float>(v.y)) * static_cast<float>(Screen::Height()) / static_cast<float>(v.height);
        return Vector2{sx, static_cast<float>(Screen::Height()) - sy};
    };
    dispatchSdl(event, {static_cast<float>(v.spaceWidth), static_cast<float>(v.spaceHeight)}, map);
}

void EventSystem::HandleSdlEvent(const SDL_Event& event) {
    Renderer* renderer = Renderer::Current();
    Vector2 space;
    if (renderer && renderer->GetWindow()) {
        int w = 0, h = 0;
        // The size in window units, the ones mouse events use, so fingers and mouse go through the
        // same mapping.
        SDL_GetWindowSize(renderer->GetWindow(), &w, &h);
        space = {static_cast<float>(w), static_cast<float>(h)};
    } else if (renderer) {
        space = {static_cast<float>(renderer->OutputWidth()), static_cast<float>(renderer->OutputHeight())};
    }
    auto map = [renderer](Vector2 w) -> std::optional<Vector2> {
        if (!renderer) return std::nullopt;
        return renderer->WindowToScreen(w);
    };
    dispatchSdl(event, space, map);
}

int EventSystem::fingerPointer(int64_t touchId, int64_t fingerId, bool create) {
    auto key = std::make_pair(touchId, fingerId);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    // Only a finger going down gets a number; a motion or lift of an unknown one gives -1 and is
    // ignored.
    if (!create) return -1;
    // The lowest free number from 1 up, 0 being the mouse. With fingers 1 and 2 down and 1 lifted,
    // the next finger becomes 1 again.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](auto& f) { return f.second == id; })) ++id;
    fingers_[key] = id;
    return id;
}

void EventSystem::handleKey(const SDL_Event& event) {
    SDL_Scancode code = event.key.keysym.scancode;
    bool back = code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK || event.key.keysym.sym == SDLK_AC_BACK;
    if (back) {
        // Holding the key counts as one press. Backspace below does repeat while held, and enter
        // does not.
        if (!event.key.repeat) InjectBack();
        return;
    }
    if (code == SDL_SCANCODE_BACKSPACE) InjectEditKey(EditKey::backspace);
    else if ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && !event.key.repeat)
        InjectEditKey(EditKey::submit);
}

void EventSystem::dispatchSdl(const SDL_Event& event, Vector2 space, const ToScreen& toScreen) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a touch as mouse events; these are skipped, or each touch would
            // be handled twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            auto p = toScreen({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            if (!p) return;
            if (event.type == SDL_MOUSEBUTTONDOWN) InjectPointerDown(0, *p);
            else InjectPointerUp(0, *p);
            return;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            if (auto p = toScreen({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}))
                InjectPointerMove(0, *p);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
            // The wheel acts at the last known mouse position and does nothing until the mouse has
            // been seen.
            auto it = pointers_.find(0);
            if (it == pointers_.end()) return;
            // SDL reports a flipped wheel with its signs reversed, so they are turned back.
            float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            InjectScroll(it->second.position, Vector2{event.wheel.preciseX, event.wheel.preciseY} * flip);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The reverse case: touches SDL makes from the mouse, already handled as mouse events.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            // SDL gives finger positions as fractions of the window, so they are scaled to `space`
            // before mapping: 0.5 across a space 400 wide is 200.
            auto p = toScreen({event.tfinger.x * space.x, event.tfinger.y * space.y});
            int id = fingerPointer(event.tfinger.touchId, event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (!p || id < 0) return;
            if (event.type == SDL_FINGERDOWN) InjectPointerDown(id, *p);
            else if (event.type == SDL_FINGERMOTION) InjectPointerMove(id, *p);
            else {
                InjectPointerUp(id, *p);
                // Frees the number for the next finger, after the lift has used it.
                fingers_.erase({event.tfinger.touchId, event.tfinger.fingerId});
            }
            return;
        }
        case SDL_KEYDOWN: handleKey(event); return;
        case SDL_TEXTINPUT: InjectText(event.text.text); return;
        default: return;
    }
}

}  // namespace engine
