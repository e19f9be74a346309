// One card of the collection map: the collection's icon, name and progress, or while it is locked
// the number of stars it asks for. Tapping it plays the collection's next level (or lists the levels
// of a finished one); its list button opens the level list; a locked card opens the unlock popup.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/resources/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

class MapData;

class MapButton : public engine::Component {
public:
    // ---- scene content, set by the builder
    engine::Ref<engine::RawImage> mapIcon;
    engine::Ref<engine::Node> lastObj;         // marks the collection played last (and a finished one)
    engine::Ref<engine::Node> imageStackIcon;  // shown once a level of the collection is done
    engine::Ref<engine::Text> categoryText, progressText, starText;
    std::function<void(float)> progessSlider;  // fills the progress bar, 0..1 of the collection
    engine::Ref<engine::Node> lockObj;
    engine::Ref<engine::Node> rewardObj;       // on open collections still to finish
    engine::Ref<engine::Node> levelListBtn;    // the card's list button (hidden while locked)
    engine::Ref<engine::Node> newObj;          // "New" on a delivered collection not opened yet
    engine::Ref<engine::Node> tutorialTarget;  // where the tutorial hand's fingertip touches the card
    // How the card shows an icon (the look rounds its corners); empty shows it as it is.
    std::function<std::shared_ptr<engine::Texture>(const std::shared_ptr<engine::Texture>&)> iconStyle;

    MapData* data() const { return data_; }
    bool onTutorial = false;
    // What runs when the card the tutorial hand points at is played; emptied once it has run.
    engine::Event<> followTutorialAct;

    // Shows `data`; `styledIcon`, when given, is its icon already made in iconStyle (else it is
    // styled here).
    void SetData(MapData* data, std::shared_ptr<engine::Texture> styledIcon = nullptr);
    void Refresh();
    void IsLast(bool last);
    // The card's play action: a locked card opens the unlock popup; an open one plays its next level,
    // or lists the levels once it is finished.
    void _click();
    void _openLevelList();
    // Makes the hand a child of this card, its fingertip (the hand node's origin) on the card's
    // tutorial target, until the card is played.
    void OnTutorial(engine::Node* tutorialTrfm);
    void Unlock();
    bool locked() const { return lockObj && lockObj->ActiveSelf(); }

private:
    // The player opens the collection (plays it or lists its levels): it is not new any more.
    void opened();
public:

private:
    MapData* data_ = nullptr;
};
