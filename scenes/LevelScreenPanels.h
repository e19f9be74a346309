// The panels around the level screen's board, in the game's look: the two button rows, the coin
// collection, the lost panel, the coin offer and the full-screen cover. Each builder
// makes its node tree, wires its component and returns it; the level screen's builder binds the
// buttons to the level-play controller.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

class ChangeSceneEffect;
class CoinCollect;
class InGameOffer;
class LostPanel;
class OptionButtonsPanel;

namespace scenes {

// A row standing on `bottom` (a node at the screen's bottom edge), `height` high, with its buttons
// in a child "Buttons" pinned `buttonsBelowTop` under its top edge. Starts closed (see-through).
OptionButtonsPanel* MakeOptionRow(engine::Node* bottom, const char* name, float height, float buttonsBelowTop);

// The coin collection panel under `parent`; `coinTarget` is where its coins fly (the coin counter).
CoinCollect* MakeCoinCollect(engine::Node* parent, engine::Node* coinTarget);

// The lost panel over the whole screen (hidden); its continue and close buttons are returned through
// `closeButtons` for the caller to bind (both leave the level).
struct LostPanelButtons {
    engine::Button* continueBtn = nullptr;
    engine::Button* closeBtn = nullptr;
};
LostPanel* MakeLostPanel(engine::Node* parent, LostPanelButtons& closeButtons);

// The coin offer (hidden); `coinTarget` as above.
InGameOffer* MakeInGameOffer(engine::Node* parent, engine::Node* coinTarget);

// The full-screen cover as its own canvas, drawn over every other canvas.
ChangeSceneEffect* MakeScreenCover(engine::Scene& scene);

}  // namespace scenes
