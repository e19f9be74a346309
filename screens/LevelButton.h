// One button of the level list: a passed level shows its finished picture, the level to play next
// is marked as current, the levels after it are locked (dimmed, with a lock). Tapping it plays the
// level, or for a locked one opens the warning popup.
#pragma once

#include "board/LevelData.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

class LevelButton : public engine::Component {
public:
    // ---- scene content, set by the builder
    engine::Ref<engine::RawImage> levelImage;
    engine::Ref<engine::Node> currentLevelObj;
    engine::Ref<engine::Node> lockedObj;
    engine::Ref<engine::Text> numberText;  // the level's number as the player sees it
    engine::Ref<engine::Button> button;
    engine::Vector2 thumbnailSize{190, 190};  // pixels of the picture area (one canvas unit each)
    float thumbnailRadius = 0;

    const LevelData* levelData = nullptr;
    int levelID() const { return levelData ? levelData->levelID : -1; }

    void SetData(const LevelData& data, bool passed, bool isCurrent);
    void _openLevel();
    bool locked() const { return lockedObj && lockedObj->ActiveSelf(); }
};
