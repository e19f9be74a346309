/*
 * Fills the level grid for one collection and runs its scrolling effect. ViewLevels puts the old
 * buttons back in the pool, takes one per level through GetLevelButton, and sizes the content to
 * the rows. LateUpdate then scales the shown buttons by height on screen, and _Close returns to
 * the map under the screen cover.
 */
#include "screens/LevelUI.h"

#include <cmath>

#include "progress/MapData.h"
#include "screens/ChangeSceneEffect.h"
#include "screens/MapUI.h"

namespace {
constexpr float kCloseDelay = 0.25f;
}

void LevelUI::Awake() {
    if (!panel && GetNode()->ChildCount() > 0) panel = GetNode()->Child(0);
}

void LevelUI::ViewLevels(MapData& mapData) {
    map_ = &mapData;
    const int done = mapData.currentLevel();
    const int all = mapData.levelCount();
    if (panel) panel->SetActive(true);
    if (categoryText) categoryText->SetKey(mapData.categoryText());
    if (progressText) progressText->SetPattern("{0}/{1}", {engine::i18n::Arg::Num(done), engine::i18n::Arg::Num(all)});
    if (progessSlider) progessSlider(all > 0 ? static_cast<float>(done) / static_cast<float>(all) : 0);

    // An inactive node is what marks a button as free for GetLevelButton; SetData activates it
    // again, so the next call cannot hand out the same one.
    for (LevelButton* b : levelButtons) b->GetNode()->SetActive(false);
    levelButtons.clear();
    for (int i = 0; i < all; ++i) {
        LevelButton* b = GetLevelButton();
        if (!b) break;
        b->SetData(mapData.levelDatas()[static_cast<size_t>(i)], i < done, i == done);
        // Columns are centred on x = 0: with 4 columns of 232 they stand at -348, -116, 116 and
        // 348, and the first row at y = -146.
        const int col = i % columns, row = i / columns;
        b->GetNode()->SetLocalPosition({cellSize * (static_cast<float>(col) - static_cast<float>(columns - 1) / 2),
                                        -(topMargin + cellSize * (0.5f + static_cast<float>(row)))});
        levelButtons.push_back(b);
    }
    if (buttonParent) {
        // Rounds up, so 10 levels in 4 columns take 3 rows.
        const int rows = (all + columns - 1) / columns;
        buttonParent->SetRectSize({1080, topMargin * 2 + cellSize * static_cast<float>(rows)});
    }
    if (scroll) {
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(1);
    }
}

LevelButton* LevelUI::GetLevelButton() {
    for (LevelButton* b : buttonsPool)
        if (!b->GetNode()->ActiveSelf()) return b;
    if (!originLB || !buttonParent) return nullptr;
    LevelButton* made = originLB.Instantiate<LevelButton>(buttonParent);
    if (made) buttonsPool.push_back(made);
    return made;
}

void LevelUI::_Close() {
    // The change may run the action later, so it holds a checked reference, not a bare pointer.
    engine::Ref<LevelUI> self(this);
    auto close = [self] { if (self) self->InstantClose(); };
    // No interstitial on the way home: a level list is looked at, not played.
    if (ChangeSceneEffect* cover = ChangeSceneEffect::instance()) cover->Change("", kCloseDelay, close, false);
    else close();
}

void LevelUI::InstantClose() {
    if (panel) panel->SetActive(false);
    if (MapUI* map = MapUI::instance()) map->_Open();
}

void LevelUI::LateUpdate() {
    if (!scaleAC || EffectRange <= 0 || !panel || !panel->ActiveInHierarchy()) return;
    for (LevelButton* b : levelButtons) {
        engine::Node* n = b->GetNode();
        // The curve is read at 0 on centerY and at 1 a distance of EffectRange away.
        n->SetLocalScale(scaleAC->Evaluate(std::fabs(n->Position().y - centerY) / EffectRange));
    }
}
