/*
 * Forwards the board's sound and vibration requests to the SoundManager, looked up afresh on each
 * call, so no pointer to it is kept here.
 */
#include "board/BoardSounds.h"

#include "progress/SoundManager.h"

namespace BoardSounds {

void Play(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(clip);
}

void Vibrate(int milliseconds) {
    if (SoundManager* sound = SoundManager::instance()) sound->Vibrate(milliseconds);
}

void PlayVictory() {
    if (SoundManager* sound = SoundManager::instance()) sound->PlayVictory();
}

void PlayError() {
    if (SoundManager* sound = SoundManager::instance()) sound->PlayError();
}

// Goes through a static function, so no SoundManager instance is looked up here.
std::shared_ptr<engine::AudioClip> Clip(std::string_view name) { return SoundManager::Clip(name); }

}  // namespace BoardSounds
