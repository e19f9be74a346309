#include "engine/ui/Raycaster.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HexagonMask.h"
#include "engine/ui/RectMask.h"

namespace engine {
namespace {

bool usable(const Component* c) { return c->Enabled() && !c->IsDestroying(); }

// The fade group on a component, or none. Every control asks every frame, up through all its
// ancestors' components, and a dynamic_cast that fails compares class names as strings: that showed
// in a drag frame. A class is a group or not once and for all, so the answer is kept per class.
const CanvasGroup* asGroup(const Component* c) {
    struct Known {
        const std::type_info* type;
        bool group;
    };
    thread_local std::vector<Known> known;  // a handful of component classes sit above controls
    const std::type_info* type = &typeid(*c);
    for (const Known& k : known)
        if (k.type == type) return k.group ? static_cast<const CanvasGroup*>(c) : nullptr;
    auto* g = dynamic_cast<const CanvasGroup*>(c);
    known.push_back({type, g != nullptr});
    return g;
}

// Whether a graphic on the node takes the pointer at this world point: inside the node's rectangle,
// and inside the hexagon for a hexagon picture (its rectangle's corners belong to the neighbours).
bool isTargetAt(const Node* node, Vector2 world) {
    Vector2 size = node->RectSize();
    Vector2 scale = node->LossyScale();
    // A zero scale squashes the node to nothing and cannot be inverted, so it is refused before
    // the point is brought into local units.
    if (size.x <= 0 || size.y <= 0 || scale.x == 0 || scale.y == 0) return false;
    Vector2 local = node->InverseTransformPoint(world);
    if (!node->LocalRect().Contains(local)) return false;
    for (auto& c : node->Components()) {
        auto* g = dynamic_cast<const Graphic*>(c.get());
        if (!g || !usable(g) || !g->RaycastTarget()) continue;
        auto* hexagon = dynamic_cast<const HexagonMask*>(g);
        // A miss in a hexagon's corner does not settle the matter: another graphic on the same
        // node may still take the point.
        if (!hexagon || hexagon->ContainsLocal(local)) return true;
    }
    return false;
}

// A rect mask hides its subtree outside the screen-aligned box around its rectangle, for the
// pointer as for the eye.
bool maskedOut(const Node* node, Vector2 world) {
    for (auto& c : node->Components()) {
        if (!usable(c.get()) || !dynamic_cast<const RectMask*>(c.get())) continue;
        Rect r = node->LocalRect();
        Vector2 corners[4] = {node->TransformPoint({r.x, r.y}), node->TransformPoint({r.x + r.width, r.y}),
                              node->TransformPoint({r.x, r.y + r.height}),
                              node->TransformPoint({r.x + r.width, r.y + r.height})};
        // Rotation or a negative scale can put any corner at an extreme, so the box is grown over
        // all four. A 100 by 100 mask turned by 45 degrees lets through a box about 141 wide.
        float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (Vector2 q : corners) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        if (world.x < x0 || world.x > x1 || world.y < y0 || world.y > y1) return true;
    }
    return false;
}

void raycastWalk(Node* node, Vector2 world, Node*& topmost) {
    // Leaving here drops the whole subtree, so a child of an inactive or masked-out node cannot be
    // hit.
    if (!node->ActiveSelf() || node->IsDestroying() || maskedOut(node, world)) return;
    // A miss or a non-blocking group does not stop the descent: children may reach outside this
    // rectangle or have a group that ignores its parents.
    if (isTargetAt(node, world) && Raycaster::GroupsBlockRaycasts(node)) topmost = node;
    for (auto& child : node->Children()) raycastWalk(child.get(), world, topmost);
}

// The canvas roots in drawing order: by sorting order, then scene and root order.
void canvasRoots(const Application& app, std::vector<Node*>& out) {
    for (auto& scene : app.Scenes())
        for (auto& root : scene->Roots()) {
            if (!root->ActiveSelf() || root->IsDestroying()) continue;
            if (auto* canvas = root->GetComponent<Canvas>(); canvas && canvas->Enabled()) out.push_back(root.get());
        }
    // Sorting orders 0, 5, 0 are walked as first, third, second, so the canvas with 5 is on top.
    // The comparison needs no null check, as only roots with a canvas were collected.
    std::stable_sort(out.begin(), out.end(), [](Node* a, Node* b) {
        return a->GetComponent<Canvas>()->SortingOrder() < b->GetComponent<Canvas>()->SortingOrder();
    });
}

}  // namespace

Node* Raycaster::Raycast(Vector2 screen) {
    auto* app = Application::Current();
    Camera* camera = Camera::Main();
    if (!app || !camera) return nullptr;
    Vector2 world = camera->ScreenToWorldPoint(screen);
    std::vector<Node*> roots;
    canvasRoots(*app, roots);
    Node* topmost = nullptr;
    // The same topmost is carried through all roots, so a hit in a later canvas covers one in an
    // earlier canvas.
    for (Node* root : roots) raycastWalk(root, world, topmost);
    return topmost;
}

// The result is not limited to the node's rectangle; a point outside it still gets local
// coordinates.
std::optional<Vector2> Raycaster::ScreenToLocal(const Node* node, Vector2 screen) {
    Camera* camera = Camera::Main();
    if (!camera || !node) return std::nullopt;
    return node->InverseTransformPoint(camera->ScreenToWorldPoint(screen));
}

std::optional<Vector2> Raycaster::RectPointToScreen(const Node* node, Vector2 fraction) {
    Camera* camera = Camera::Main();
    if (!camera || !node) return std::nullopt;
    Rect r = node->LocalRect();
    // With a left edge of -50 and a width of 100, a fraction of 0.75 gives local x 25. Fractions
    // outside 0..1 give points beyond the rectangle.
    Vector2 local{r.x + r.width * fraction.x, r.y + r.height * fraction.y};
    return camera->WorldToScreenPoint(node->TransformPoint(local));
}

bool Raycaster::GroupsBlockRaycasts(const Node* node) {
    for (; node; node = node->Parent()) {
        bool stop = false;
        for (const auto& c : node->Components()) {  // no list made: asked every frame per control
            auto* g = asGroup(c.get());
            if (!g || g->IsDestroying() || !g->Enabled()) continue;
            if (!g->BlocksRaycasts()) return false;
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop) break;
    }
    return true;
}

bool Raycaster::GroupsInteractable(const Node* node) {
    for (; node; node = node->Parent()) {
        bool stop = false;
        for (const auto& c : node->Components()) {  // no list made: asked every frame per control
            auto* g = asGroup(c.get());
            if (!g || g->IsDestroying() || !g->Enabled()) continue;
            if (!g->Interactable()) return false;
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop) break;
    }
    return true;
}

}  // namespace engine
