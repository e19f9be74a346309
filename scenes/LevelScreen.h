// The level screen's scene content: the board with its finished picture, frame and shine, the tray,
// the title, the counters, the button rows, the coin collection and the panels of a lost play, all
// wired to the level-play controller. The main scene's builder calls BuildLevelScreen once.
#pragma once

#include "engine/core/Node.h"
#include "engine/ui/Button.h"

class SlotGenerator;

namespace scenes {

// The buttons of the level screen in one place, for autoplay and tests (on the screen's root node).
class LevelScreenControls : public engine::Component {
public:
    engine::Ref<SlotGenerator> board;
    engine::Ref<engine::Button> backBtn, hintBtn, restartBtn, peekBtn;  // play
    engine::Ref<engine::Button> homeBtn, continueBtn, replayBtn;   // finish row
    engine::Ref<engine::Button> claimCoinsBtn;                     // coin collection, full bar
    engine::Ref<engine::Button> reviveBtn, lostContinueBtn;        // lost panel
};

// Builds the level screen under `canvas` (a Canvas root, already fitted to the screen) and returns
// its root, which carries the SlotGenerator and the LevelScreenControls. The screen itself starts
// hidden; Generate shows it. Also makes, when the game has none yet, the gem reward panel (under
// `canvas`), the full-screen cover (a canvas of its own drawn over all others) and the services
// facade. Works while a scene is being built and in a scene that is already running.
engine::Node* BuildLevelScreen(engine::Node* canvas);

}  // namespace scenes
