// The popup of a locked level in the level list: it names the level to pass first and, when that
// level is the one to play now, offers to play it. Its close button's handlers (set on the scene)
// are what hide it.
#pragma once

#include "board/LevelData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class LevelWarningPopup : public engine::Component {
public:
    engine::Ref<engine::Text> levelText, contentText, playText;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> playBtn;  // bound on the scene to _playRecommendLevel

    const LevelData* data = nullptr;
    bool canPlayRL = false;

    void View(const LevelData& level);
    void _playRecommendLevel();
};
