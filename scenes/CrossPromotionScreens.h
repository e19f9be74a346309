// Scene content of the cross-promotion: the two video panels over every screen (the video, the
// promoted app's icon, "Play now" and a close button), the banner card under the settings dialog,
// and the manager that shows them, wired to the events that call it.
#pragma once

#include "engine/core/Node.h"

namespace Quarvel::CrossPromotion {
class CrossPromotionManager;
}

namespace scenes {

// `settingsPanel` and `settingsOpener`: the settings dialog's root and the button that opens it;
// `levelScreen`: its finish row's opening asks for the end-of-level video. Any may be null.
Quarvel::CrossPromotion::CrossPromotionManager* BuildCrossPromotion(engine::Node* canvas, engine::Node* settingsPanel,
                                                                  engine::Node* settingsOpener,
                                                                  engine::Node* levelScreen);

}  // namespace scenes
