// The sound manager's scene content: its object, the template sound source and the game's whole
// sound set loaded from "sounds/…" (a missing file leaves that one sound silent).
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

class SoundManager;

namespace scenes {

// Every clip of the sound set, by the name it is loaded and looked up by (SoundManager::Clip).
const std::vector<std::string_view>& SoundClipNames();

// Starts reading the sound set in the background (the loading scene does, as the game starts), for
// the next AddSoundManager of the same content folder and audio backend to take.
void StartLoadingSounds();
// Waits for a read StartLoadingSounds began and drops it, unless AddSoundManager took it: the
// loading scene calls it as it goes, so no read is left touching the audio backend at quit.
void DropStartedSounds();

// Builds the SoundManager object as the last child of `parent` (or as a root of `scene`), with its
// template source as a child (volume 1, repeat off), and fills its clips: bgClips = music_1,
// music_2; errorClip = error; btnClickClip = click; victoryClips = victory_1..3; and `clips` by name.
// Call while building the main scene, after the audio backend has been chosen.
SoundManager* AddSoundManager(engine::Node* parent);
SoundManager* AddSoundManager(engine::Scene& scene);

}  // namespace scenes
