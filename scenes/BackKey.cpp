#include "scenes/BackKey.h"

#include "board/SlotGenerator.h"
#include "engine/platform/BrowserBack.h"
#include "engine/ui/EventSystem.h"
#include "rewards/ClaimCoinUI.h"
#include "rewards/ClaimGemUI.h"
#include "rewards/ShopPanel.h"
#include "scenes/AdOverlay.h"
#include "screens/LevelUI.h"
#include "screens/LevelWarningPopup.h"
#include "screens/MapUI.h"
#include "screens/NewMapPopup.h"
#include "screens/OwnPuzzleList.h"
#include "screens/PuzzleMaker.h"

namespace scenes {

void BackKey::OnEnable() {
    engine::Ref<BackKey> self(this);
    listener_ = engine::EventSystem::backPressed.Add([self] { if (self) engine::BrowserBack::Answer(self->Back()); });
}

void BackKey::OnDisable() {
    engine::EventSystem::backPressed.Remove(listener_);
    listener_ = 0;
}

bool BackKey::Back() {
    // Over an advert the back key is the advert's: it closes it where its close button would.
    if (auto* advert = AdOverlay::Current(); advert && advert->FullScreenShowing()) {
        advert->Close();
        return true;
    }
    if (settingsPanel && settingsPanel->ActiveSelf()) {
        settingsPanel->SetActive(false);
        return true;
    }
    if (ShopPanel* shop = ShopPanel::instance(); shop && shop->IsOpen()) {
        shop->Close();
        return true;
    }
    // A reward panel is always taken: back leaves nothing under it.
    for (ClaimPanel* claim : {static_cast<ClaimPanel*>(ClaimCoinUI::instance()),
                              static_cast<ClaimPanel*>(ClaimGemUI::instance())})
        if (claim && claim->isOpen()) return true;
    // The creation panel lies over every screen: back closes it, keeping nothing.
    if (PuzzleMaker* maker = PuzzleMaker::instance(); maker && maker->shown()) {
        maker->_close();
        return true;
    }
    if (board && board->playing && board->panel && board->panel->ActiveInHierarchy()) {
        board->_Back();
        return true;
    }
    if (levelList && levelList->panel && levelList->panel->ActiveInHierarchy()) {
        LevelWarningPopup* warning = levelList->levelWarningPopup;
        if (warning && warning->GetNode()->ActiveInHierarchy()) {
            if (warning->closeBtn) warning->closeBtn->onClick.Invoke();
            return true;
        }
        levelList->_Close();
        return true;
    }
    if (OwnPuzzleList* own = OwnPuzzleList::instance(); own && own->shown()) {
        if (own->confirm && own->confirm->ActiveInHierarchy()) own->_cancelDelete();  // "keep", as its close
        else own->_close();
        return true;
    }
    if (map && map->newMapPopup && map->newMapPopup->GetNode()->ActiveInHierarchy()) {
        map->newMapPopup->_close();
        return true;
    }
    // A level on screen keeps the key (its opening, its win); only the bare home screen lets it go.
    return board && board->panel && board->panel->ActiveInHierarchy();
}

}  // namespace scenes
