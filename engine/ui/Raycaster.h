// Which UI target is under a screen point, as the player sees it, and the conversions between screen
// pixels and a node's own units that the controls and autoplay use. All of it goes through the main
// camera; without one nothing is hit and no conversion is made.
#pragma once

#include <optional>

#include "engine/math/Vector2.h"

namespace engine {

class Node;

class Raycaster {
public:
    // The topmost node under the point that takes the pointer: an active node under a Canvas root,
    // with an enabled Graphic whose raycast target flag is on, whose rectangle contains the point
    // (a hexagon picture: its hexagon), not clipped away by a RectMask above it, and whose fade
    // groups all block raycasts. Topmost = drawn last, as the renderer draws: canvases by sorting
    // order, then scene and root order; each depth first, later siblings on top. Opacity does not
    // matter: a faded-out panel that still blocks raycasts still stops the pointer.
    static Node* Raycast(Vector2 screen);

    // Screen pixels (origin lower-left, y up) into the node's local units, and a spot of the node's
    // rectangle, given as fractions of its size, onto the screen.
    static std::optional<Vector2> ScreenToLocal(const Node* node, Vector2 screen);
    static std::optional<Vector2> RectPointToScreen(const Node* node, Vector2 fraction = {0.5f, 0.5f});

    // The fade groups on the node and above it (up to one that ignores its parents): whether they
    // all block raycasts (else the pointer passes through), and whether they are all interactable
    // (else the controls in them refuse input, though their graphics still stop the pointer).
    static bool GroupsBlockRaycasts(const Node* node);
    static bool GroupsInteractable(const Node* node);
};

}  // namespace engine
