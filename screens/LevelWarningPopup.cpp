/*
 * Explains why a level is locked and can start the level before it; View decides which, and the
 * play button acts on that.
 */
#include "screens/LevelWarningPopup.h"

#include "progress/DataManager.h"
#include "progress/GameManager.h"

void LevelWarningPopup::View(const LevelData& level) {
    GetNode()->SetActive(true);
    // Only the address is kept, so the level data must outlive the popup.
    data = &level;
    const int id = level.levelID;
    DataManager* dm = DataManager::instance();
    MapData* map = dm ? dm->GetMapData(level.mapID) : nullptr;
    const int current = map ? map->currentLevel() : 0;
    using engine::i18n::Arg;
    if (levelText) levelText->SetPattern("Level {0}", {Arg::Num(id + 1)});
    if (contentText) contentText->SetPattern("You have to pass level {0} before able to play this level.", {Arg::Num(id)});
    // IDs count from 0 and the texts from 1. With current 4, tapping ID 5 gives 5 < 6, so the
    // button offers "Play level 5", which is ID 4.
    canPlayRL = id < current + 2;  // for a locked level: the one right after the current one
    if (playText) {
        if (canPlayRL) playText->SetPattern("Play level {0}", {Arg::Num(id)});
        else playText->SetKey("Ok");
    }
}

void LevelWarningPopup::_playRecommendLevel() {
    if (canPlayRL && data) {
        if (GameManager* gm = GameManager::instance()) gm->SetPlayMode(EGameMode::campaign);
        if (DataManager* dm = DataManager::instance()) dm->LoadLevel(data->mapID, data->levelID - 1);
    }
    if (closeBtn) closeBtn->onClick.Invoke();
}
