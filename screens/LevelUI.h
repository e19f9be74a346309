// The level list of one collection: a button per level, passed, current or locked, in a scrolling
// grid. It is shown from the map and when the player backs out of a level, and stays shown under
// the level screen while a level is played. Buttons are pooled: made on demand, reused by every
// later list, never destroyed.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "progress/GameHooks.h"
#include "progress/Singleton.h"
#include "screens/LevelButton.h"

class LevelWarningPopup;

class LevelUI : public Singleton<LevelUI>, public ILevelList {
public:
    // ---- scene content, set by the builder
    float centerY = 0;
    float EffectRange = 10;
    std::shared_ptr<const engine::AnimationCurve> scaleAC;
    engine::Prefab originLB;            // builds one button under `buttonParent`
    engine::Node* buttonParent = nullptr;
    engine::ScrollRect* scroll = nullptr;
    engine::Ref<engine::Text> categoryText, progressText;
    std::function<void(float)> progessSlider;  // 0..1
    LevelWarningPopup* levelWarningPopup = nullptr;
    int columns = 4;
    float cellSize = 232;  // canvas units from one button to the next
    float topMargin = 30;

    // ---- state
    std::vector<LevelButton*> levelButtons;  // the buttons now shown, in level order
    engine::Node* panel = nullptr;           // the first child of this component's node
    std::vector<LevelButton*> buttonsPool;   // every copy made so far

    void Awake() override;
    void ViewLevels(MapData& mapData) override;
    LevelButton* GetLevelButton();
    void _Close();
    // Hides the list and reopens the map at once.
    void InstantClose();
    void LateUpdate() override;

    MapData* shown() const { return map_; }
    const std::vector<LevelButton*>& Buttons() const { return levelButtons; }

private:
    MapData* map_ = nullptr;
};
