#include "screens/LevelButton.h"

#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "screens/LevelThumbnails.h"
#include "screens/LevelUI.h"
#include "screens/LevelWarningPopup.h"

void LevelButton::SetData(const LevelData& data, bool passed, bool isCurrent) {
    levelData = &data;
    if (levelImage) {
        // Only a passed level shows its picture; the markers cover the picture area of the others.
        levelImage->SetTexture(passed ? LevelThumbnails::Get(data.mapID, data.folder(),
                                                             static_cast<int>(thumbnailSize.x),
                                                             static_cast<int>(thumbnailSize.y), thumbnailRadius)
                                      : nullptr);
        levelImage->GetNode()->SetActive(passed && levelImage->GetTexture());
    }
    if (numberText) numberText->SetText(engine::i18n::Number(data.levelID + 1));
    if (currentLevelObj) currentLevelObj->SetActive(isCurrent);
    if (lockedObj) lockedObj->SetActive(!passed && !isCurrent);
    GetNode()->SetActive(true);
}

void LevelButton::_openLevel() {
    if (!levelData) return;
    if (locked()) {
        if (LevelUI* list = LevelUI::instance(); list && list->levelWarningPopup) list->levelWarningPopup->View(*levelData);
        return;
    }
    // Straight in, with no interstitial: the list was only looked at (a played level's advert
    // came as the player left it).
    if (GameManager* gm = GameManager::instance()) gm->SetPlayMode(EGameMode::campaign);
    if (DataManager* dm = DataManager::instance()) dm->LoadLevel(*levelData);
}
