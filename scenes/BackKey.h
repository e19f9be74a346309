// The phone's back button (Escape on a desktop): closes what is on top — the settings dialog, the
// shop, the level being played, the locked-level popup, the level list, the unlock popup — waits
// while a reward panel is up, and lets the key go on the bare home screen (in a browser the page
// then goes back, out of the game).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

class SlotGenerator;
class LevelUI;
class MapUI;

namespace scenes {

class BackKey : public engine::Component {
public:
    engine::Ref<engine::Node> settingsPanel;
    engine::Ref<SlotGenerator> board;
    engine::Ref<LevelUI> levelList;
    engine::Ref<MapUI> map;

    void OnEnable() override;
    void OnDisable() override;
    // False when nothing took the key (the bare home screen).
    bool Back();

private:
    uint64_t listener_ = 0;
};

}  // namespace scenes
