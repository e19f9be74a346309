// Scene content of the settings dialog's comfort rows: reduced motion, high contrast, larger tray
// pieces and the left-handed play row, each a switch with its "On" / "Off" label.
#pragma once

#include "engine/core/Node.h"

namespace scenes {

// Adds the comfort rows to `dialog`, `width` wide, the first centred at `firstY` and each next one
// `step` lower (dialog units).
void AddComfortRows(engine::Node* dialog, float firstY, float step, float width);

}  // namespace scenes
