// Scene content of the home screen (the collection map with its cards, top bar and opening
// curtain), the level list of one collection, and the settings dialog.
#pragma once

#include "engine/core/Node.h"

class MapUI;
class LevelUI;

namespace scenes {

// Each builds its screen under `canvas` and returns the screen's controller; the controller's node
// stays active, its `panel` child is what shows and hides.
MapUI* BuildMapScreen(engine::Node* canvas);
LevelUI* BuildLevelList(engine::Node* canvas);
// The settings dialog, hidden until `opener` (a button node) is tapped.
engine::Node* BuildSettingsDialog(engine::Node* canvas, engine::Node* opener);

}  // namespace scenes
