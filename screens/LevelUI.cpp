#include "screens/LevelUI.h"

#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/MapData.h"
#include "screens/MapUI.h"

void LevelUI::ViewLevels(MapData& map) {
    map_ = &map;
    if (panel) panel->SetActive(true);
    if (titleText) titleText->SetText(map.categoryText());
    if (messageText) messageText->SetText("");
    for (LevelButton* b : buttonsPool) b->GetNode()->SetActive(false);
    int current = map.currentLevel();
    engine::Ref<LevelUI> self(this);
    for (int i = 0; i < map.levelCount(); ++i) {
        LevelButton* b = engine::TakeFromPool(buttonsPool, [&]() -> LevelButton* {
            LevelButton* made = levelButtonPrefab.Instantiate<LevelButton>(content);
            if (made && made->button)
                made->button->onClick.Add([self, made] { if (self) self->onLevel(made->levelID); });
            return made;
        });
        if (!b) break;
        b->GetNode()->SetActive(true);
        b->GetNode()->SetAsLastSibling();
        b->levelID = i;
        float top = content ? content->RectSize().y / 2 : 0;
        float left = -cellSize * static_cast<float>(columns - 1) / 2;
        b->GetNode()->SetLocalPosition({left + cellSize * static_cast<float>(i % columns),
                                        top - cellSize * (0.5f + static_cast<float>(i / columns))});
        if (b->numberText) b->numberText->SetText(std::to_string(i + 1));
        if (b->passedObj) b->passedObj->SetActive(i < current);
        if (b->currentObj) b->currentObj->SetActive(i == current);
        if (b->lockObj) b->lockObj->SetActive(i > current);
    }
}

std::vector<LevelButton*> LevelUI::Buttons() const {
    std::vector<LevelButton*> shownButtons;
    for (LevelButton* b : buttonsPool)
        if (b->GetNode()->ActiveSelf()) shownButtons.push_back(b);
    return shownButtons;
}

void LevelUI::onLevel(int levelID) {
    auto* dm = DataManager::instance();
    if (!map_ || !dm) return;
    if (levelID > map_->currentLevel()) {
        if (messageText) messageText->SetText("Pass level " + std::to_string(levelID) + " first");
        return;
    }
    if (auto* gm = GameManager::instance()) gm->SetPlayMode(EGameMode::campaign);
    dm->LoadLevel(map_->mapID(), levelID);
}

void LevelUI::InstantClose() {
    if (panel) panel->SetActive(false);
    if (auto* map = MapUI::instance()) map->_Open();
}

void LevelUI::_Close() { InstantClose(); }
