// The board's way to the sound manager and the vibration motor. Every call is quiet when the game has
// no sound manager (tests that build only the board) or the clip is empty.
#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace BoardSounds {

void Play(const std::shared_ptr<engine::AudioClip>& clip);
// Milliseconds; the player's vibration setting decides whether the motor runs.
void Vibrate(int milliseconds);
void PlayVictory();
void PlayError();
// A clip of the game's sound set by its short name ("touch", "land", "fit"...), or empty.
std::shared_ptr<engine::AudioClip> Clip(std::string_view name);

}  // namespace BoardSounds
