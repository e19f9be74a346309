// Scene content of the language choice: the "Language" row of the settings dialog and the list of
// languages it opens over the dialog.
#pragma once

#include "engine/core/Node.h"

class LanguagePanel;

namespace scenes {

// The row at height `y` of the settings `dialog` and its list (hidden) as the last child of
// `overlayParent`, so that it covers the dialog.
LanguagePanel* BuildLanguageRow(engine::Node* dialog, float y, engine::Node* overlayParent, float rowWidth = 720);

}  // namespace scenes
