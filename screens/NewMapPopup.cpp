/*
 * Fills one popup from a card and switches its parts between the locked and the unlocked look.
 * SetData is the way in for both, and _unlock calls it again after a purchase so the same popup
 * turns into the play offer. Closing releases the home screen's queue before the close event is
 * raised.
 */
#include "screens/NewMapPopup.h"

#include "engine/render/TextMeasure.h"
#include "progress/DataManager.h"
#include "progress/MapData.h"
#include "progress/SoundManager.h"
#include "screens/MapButton.h"
#include "screens/MapUI.h"

namespace {
constexpr float kReleaseWait = 0.45f;
}

void NewMapPopup::Awake() {
    // Written once on waking, so a later change of mapPrice does not reach the label.
    if (priceText) priceText->SetPattern("{0}", {engine::i18n::Arg::Num(mapPrice)});
}

void NewMapPopup::SetData(MapButton* card) {
    if (!card || !card->data()) return;
    mapButton = card;
    MapData* map = card->data();
    if (rawImage && card->mapIcon) rawImage->SetTexture(card->mapIcon->GetTexture());
    if (categoryText && card->categoryText) categoryText->SetKey(card->categoryText->Key());
    const bool unlocked = map->unlocked();
    if (playButton) playButton->SetActive(unlocked);
    if (buyBtn) buyBtn->GetNode()->SetActive(!unlocked);
    if (starText) starText->GetNode()->SetActive(!unlocked);
    if (starGroup) starGroup->SetActive(!unlocked);
    if (unlocked) {
        if (contentText) contentText->SetKey(kUnlockedText);
    } else {
        if (contentText) contentText->SetKey(kLockedText);
        if (starText) starText->SetText(engine::i18n::Number(map->starRequirement()));
        placeStars();
        DataManager* dm = DataManager::instance();
        if (buyBtn) buyBtn->SetInteractable(dm && dm->gem() >= mapPrice);
    }
    open();
}

void NewMapPopup::placeStars() {
    if (!starGroup || !contentText) return;
    // The line keeps its run of spaces, so it stays centred where it was; the group goes where the
    // font ends the words before them, whatever the size the screen draws it at.
    const std::string& text = contentText->GetText();
    const std::string line = text.substr(0, text.find('\n'));
    // For a line of spaces only, the search gives npos, and npos + 1 wraps to 0, leaving no words.
    const std::string words = line.substr(0, line.find_last_not_of(' ') + 1);
    const float size = contentText->FontSize();
    const float lineWidth = engine::TextMeasure::LineWidth(contentText->Font(), size, line);
    if (lineWidth <= 0) return;  // no font to measure with: the place the scene gave
    const float wordsWidth = engine::TextMeasure::LineWidth(contentText->Font(), size, words);
    engine::Vector2 at = starGroup->LocalPosition();
    // The line is centred, so it starts half its width left of the text's x. With x = 0, a 600
    // wide line, 400 of words and a lead-in of 74, the group goes to 174.
    at.x = contentText->GetNode()->LocalPosition().x - lineWidth * 0.5f + wordsWidth + starLeadIn;
    starGroup->SetLocalPosition(at);
}

void NewMapPopup::open() {
    GetNode()->SetActive(true);
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(appearClip);
}

void NewMapPopup::_unlock() {
    DataManager* dm = DataManager::instance();
    // The payment is the last condition tested, so a missing card costs nothing and a refused
    // payment unlocks nothing.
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
