#include "scenes/BackKey.h"

#include "board/SlotGenerator.h"
#include "engine/ui/EventSystem.h"
#include "scenes/AdOverlay.h"
#include "screens/LevelUI.h"

namespace scenes {

void BackKey::OnEnable() {
    engine::Ref<BackKey> self(this);
    listener_ = engine::EventSystem::backPressed.Add([self] { if (self) self->Back(); });
}

void BackKey::OnDisable() {
    engine::EventSystem::backPressed.Remove(listener_);
    listener_ = 0;
}

void BackKey::Back() {
    // Over an advert the back key is the advert's: it closes it where its close button would.
    if (auto* advert = AdOverlay::Current(); advert && advert->FullScreenShowing()) {
        advert->Close();
        return;
    }
    if (settingsPanel && settingsPanel->ActiveSelf()) {
        settingsPanel->SetActive(false);
        return;
    }
    if (board && board->playing && board->panel && board->panel->ActiveInHierarchy()) {
        board->_Back();
        return;
    }
    if (levelList && levelList->panel && levelList->panel->ActiveInHierarchy()) levelList->_Close();
}

}  // namespace scenes
