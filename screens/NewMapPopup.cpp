/*
 * Fills the popup from a collection card and carries out its buttons' actions. SetData picks the
 * locked or unlocked look from the card's data and then opens the popup. _unlock pays, unlocks the
 * card and goes through SetData again, so the popup turns into its play form without closing.
 * _playNow clicks the card and ends in _close, which releases the map's popup queue before raising
 * the close event.
 */
#include "screens/NewMapPopup.h"

#include "progress/DataManager.h"
#include "progress/MapData.h"
#include "progress/SoundManager.h"
#include "screens/MapButton.h"
#include "screens/MapUI.h"

namespace {
constexpr float kReleaseWait = 0.45f;
}

void NewMapPopup::Awake() {
    if (priceText) priceText->SetText(std::to_string(mapPrice));
}

void NewMapPopup::SetData(MapButton* card) {
    // A null card, or one without data, leaves the old contents in place and does not open the
    // popup.
    if (!card || !card->data()) return;
    mapButton = card;
    MapData* map = card->data();
    if (rawImage && card->mapIcon) rawImage->SetTexture(card->mapIcon->GetTexture());
    if (categoryText && card->categoryText) categoryText->SetText(card->categoryText->GetText());
    const bool unlocked = map->unlocked();
    if (playButton) playButton->SetActive(unlocked);
    if (buyBtn) buyBtn->GetNode()->SetActive(!unlocked);
    if (starText) starText->GetNode()->SetActive(!unlocked);
    if (starGroup) starGroup->SetActive(!unlocked);
    if (unlocked) {
        if (contentText) contentText->SetText(kUnlockedText);
    } else {
        if (contentText) contentText->SetText(kLockedText);
        if (starText) starText->SetText(std::to_string(map->starRequirement()));
        DataManager* dm = DataManager::instance();
        if (buyBtn) buyBtn->SetInteractable(dm && dm->gem() >= mapPrice);
    }
    open();
}

void NewMapPopup::open() {
    GetNode()->SetActive(true);
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(appearClip);
}

void NewMapPopup::_unlock() {
    DataManager* dm = DataManager::instance();
    // The charge is tested last, so a missing wallet or card costs no gems, and a refused charge
    // leaves the card locked.
    if (!dm || !mapButton || !dm->AddGem(-mapPrice)) return;
    mapButton->Unlock();
    SetData(mapButton.get());
}

void NewMapPopup::_playNow() {
    if (mapButton) mapButton->_click();
    _close();
}

void NewMapPopup::_close() {
    if (MapUI* map = MapUI::instance()) map->PopNext(kReleaseWait);
    closeEvt.Invoke();
}
