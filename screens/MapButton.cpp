#include "screens/MapButton.h"

#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/MapData.h"
#include "screens/ChangeSceneEffect.h"
#include "screens/MapUI.h"
#include "screens/NewMapPopup.h"

namespace {

constexpr float kChangeDelay = 0.5f;

// The middle of a node's rectangle, in the space of `space`.
engine::Vector2 middleIn(const engine::Node* node, const engine::Node* space) {
    const engine::Rect r = node->LocalRect();
    return space->InverseTransformPoint(node->TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f}));
}

// The covered screen change, or the action at once where the scene has no cover (tests of one screen).
// No interstitial: the player only looked at the map.
void underCover(float delay, std::function<void()> action) {
    if (ChangeSceneEffect* cover = ChangeSceneEffect::instance()) cover->Change("", delay, std::move(action), false);
    else action();
}

}  // namespace

void MapButton::SetData(MapData* data, std::shared_ptr<engine::Texture> styledIcon) {
    data_ = data;
    if (!data_) return;
    if (categoryText) categoryText->SetKey(data_->categoryText());
    if (starText) starText->SetText(engine::i18n::Number(data_->starRequirement()));
    if (mapIcon && !styledIcon)
        styledIcon = iconStyle && data_->texture() ? iconStyle(data_->texture()) : data_->texture();
    if (mapIcon) mapIcon->SetTexture(std::move(styledIcon));
    Refresh();
    if (data_->finished()) IsLast(true);
    GetNode()->SetActive(true);
}

void MapButton::Refresh() {
    if (!data_) return;
    const bool unlocked = data_->unlocked();
    const int done = data_->currentLevel();
    const int all = data_->levelCount();
    if (progessSlider) progessSlider(all > 0 ? static_cast<float>(done) / static_cast<float>(all) : 0);
    if (progressText) {
        progressText->SetPattern("{0}/{1}", {engine::i18n::Arg::Num(done), engine::i18n::Arg::Num(all)});
        progressText->GetNode()->SetActive(unlocked);
    }
    if (lockObj) lockObj->SetActive(!unlocked);
    if (starText) starText->GetNode()->SetActive(!unlocked);
    if (rewardObj) rewardObj->SetActive(unlocked && !data_->finished());
    if (imageStackIcon) imageStackIcon->SetActive(done > 0);
    if (levelListBtn) levelListBtn->SetActive(unlocked);
    if (newObj) newObj->SetActive(data_->isNew());
}

void MapButton::opened() {
    if (!data_ || !data_->isNew()) return;
    data_->MarkOpened();
    Refresh();
}

void MapButton::IsLast(bool last) {
    if (lastObj) lastObj->SetActive(last);
}

void MapButton::_click() {
    if (!data_) return;
    MapUI* map = MapUI::instance();
    if (locked()) {
        if (map && map->newMapPopup) map->newMapPopup->SetData(this);
        return;
    }
    if (onTutorial) {
        onTutorial = false;
        engine::Event<> follow = followTutorialAct;
        followTutorialAct.Clear();
        follow.Invoke();
    }
    opened();
    if (GameManager* gm = GameManager::instance()) gm->SetPlayMode(EGameMode::campaign);
    engine::Ref<MapButton> self(this);
    underCover(kChangeDelay, [self] {
        DataManager* dm = DataManager::instance();
        MapUI* screen = MapUI::instance();
        if (!self || !dm || !self->data_) return;
        MapData* map = self->data_;
        if (map->finished()) {
            dm->LoadMapLevels(map->mapID());
        } else {
            dm->LoadLevel(map->mapID(), map->currentLevel());
            if (screen) screen->MapOpen(self.get());
        }
        if (screen) screen->Close();
    });
}

void MapButton::_openLevelList() {
    if (!data_) return;
    if (data_->currentLevel() <= 0) {
        _click();
        return;
    }
    opened();
    const int mapID = data_->mapID();
    underCover(kChangeDelay, [mapID] {
        if (DataManager* dm = DataManager::instance()) dm->LoadMapLevels(mapID);
    });
}

void MapButton::OnTutorial(engine::Node* tutorialTrfm) {
    if (!tutorialTrfm) return;
    onTutorial = true;
    // The hand lives on the map's panel between pointings.
    MapUI* map = MapUI::instance();
    engine::Node* home = map && map->panel ? map->panel : tutorialTrfm->Parent();
    tutorialTrfm->SetParent(GetNode());
    GetNode()->SetAsLastSibling();  // the hand reaches over the next card: draw this card after it
    // The fingertip (the hand's origin) goes on the card's play mark as the card is laid out,
    // whatever the screen's shape; on the card's middle when the card has none showing.
    engine::Node* target = tutorialTarget && tutorialTarget->ActiveInHierarchy() ? tutorialTarget.get() : GetNode();
    tutorialTrfm->SetLocalPosition(middleIn(target, GetNode()));
    tutorialTrfm->SetLocalScale(1);
    tutorialTrfm->SetActive(true);
    engine::Ref<engine::Node> hand(tutorialTrfm), back(home);
    // The hand goes back where it lived, so that it survives the card and can point elsewhere.
    followTutorialAct.Add([hand, back] {
        if (hand) {
            if (back) hand->SetParent(back.get());
            hand->SetActive(false);
        }
        if (MapUI* map = MapUI::instance()) map->PopNext(0);
    });
}

void MapButton::Unlock() {
    if (!data_) return;
    data_->Unlock();
    // Takes the lock off the card; until this runs, locked() would still be true and a tap would
    // open the popup.
    Refresh();
}
