// The level list of one collection: a button per level, passed, current or locked. A passed or the
// current level opens when tapped; a locked one says which level must be passed first. It stays
// shown under the level screen while a level is played.
#pragma once

#include <vector>

#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progress/GameHooks.h"
#include "progress/Singleton.h"

class LevelButton : public engine::Component {
public:
    engine::Text* numberText = nullptr;
    engine::Node* lockObj = nullptr;
    engine::Node* passedObj = nullptr;
    engine::Node* currentObj = nullptr;
    engine::Button* button = nullptr;
    int levelID = 0;
};

class LevelUI : public Singleton<LevelUI>, public ILevelList {
public:
    engine::Node* panel = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* messageText = nullptr;
    engine::Node* content = nullptr;        // holds the level buttons
    engine::Prefab levelButtonPrefab;
    std::vector<LevelButton*> buttonsPool;  // every button made, reused level list after level list
    int columns = 4;
    float cellSize = 230;                   // canvas units from one button to the next

    void ViewLevels(MapData& map) override;
    // Hides the list and reopens the map at once.
    void InstantClose();
    void _Close();
    MapData* shown() const { return map_; }
    std::vector<LevelButton*> Buttons() const;

private:
    void onLevel(int levelID);
    MapData* map_ = nullptr;
};
