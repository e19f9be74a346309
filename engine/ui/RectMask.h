// Clips everything drawn under a node (its own graphics and the whole subtree) to the node's
// rectangle on screen: the viewport of a scrolling list. Nested masks clip to their overlap.
// A rotated node clips to the screen-aligned box around its rectangle.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
