#include "progress/ButtonClick.h"

#include "engine/ui/Selectable.h"
#include "progress/SoundManager.h"

void ButtonClick::OnPointerClick(const engine::PointerEventData&) {
    // A control shown disabled stays silent: it does nothing, so it must not sound as if it did.
    if (auto* control = GetNode()->GetComponent<engine::Selectable>(); control && !control->IsInteractable()) return;
    SoundManager* manager = SoundManager::instance();
    if (!manager) return;
    if (sfxClip) manager->PlaySfx(sfxClip);
    else manager->PlayBtnClick();
}
