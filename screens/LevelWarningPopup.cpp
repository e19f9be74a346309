/*
 * Fills the popup for a locked level and starts the level before it when that one is open to play.
 */
#include "screens/LevelWarningPopup.h"

#include "progress/DataManager.h"
#include "progress/GameManager.h"

void LevelWarningPopup::View(const LevelData& level) {
    GetNode()->SetActive(true);
    data = &level;
    const int id = level.levelID;
    DataManager* dm = DataManager::instance();
    MapData* map = dm ? dm->GetMapData(level.mapID) : nullptr;
    const int current = map ? map->currentLevel() : 0;
    if (levelText) levelText->SetText("Level " + std::to_string(id + 1));
    if (contentText) contentText->SetText("You have to pass level " + std::to_string(id) + " before able to play this level.");
    // IDs count from 0 and the texts from 1. With current at 4, id 5 shows as level 6 and gives 5
    // < 6, so "Play level 5" is offered, which is ID 4; id 6 fails the test and gets "Ok".
    canPlayRL = id < current + 2;  // for a locked level: the one right after the current one
    if (playText) playText->SetText(canPlayRL ? "Play level " + std::to_string(id) : "Ok");
}

void LevelWarningPopup::_playRecommendLevel() {
    if (canPlayRL && data) {
        if (GameManager* gm = GameManager::instance()) gm->SetPlayMode(EGameMode::campaign);
        if (DataManager* dm = DataManager::instance()) dm->LoadLevel(data->mapID, data->levelID - 1);
    }
    if (closeBtn) closeBtn->onClick.Invoke();
}
