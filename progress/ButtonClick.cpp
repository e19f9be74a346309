#include "progress/ButtonClick.h"

#include "progress/SoundManager.h"

void ButtonClick::OnPointerClick(const engine::PointerEventData&) {
    SoundManager* manager = SoundManager::instance();
    if (!manager) return;
    if (sfxClip) manager->PlaySfx(sfxClip);
    else manager->PlayBtnClick();
}
