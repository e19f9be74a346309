// Chooses and owns the backend every sound source plays through: the sound device, or silence for
// headless runs and machines without one. The game picks once at start-up; until then (and in
// tests) the silent backend is in place, so sources always have somewhere to play.
#pragma once

#include <cstdint>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioSystem {
public:
    // Call once after SDL_Init and before the first clip is loaded. With `useDevice` false the
    // silent backend is used. Otherwise the device is opened through SDL_mixer; when that fails
    // one line is logged and the game runs silent. Returns whether the device is in use.
    static bool Start(bool useDevice);
    // A fresh silent backend (tests call this first, so that timing follows the virtual clock).
    static void UseSilent();
    // At quit: stops every sound and closes the device; the silent backend takes over.
    static void Shutdown();

    static AudioBackend& Backend();
    static bool IsSilent();
    // Goes up each time the backend is replaced; voices and decoded clips of an older generation
    // are stale, and their holders ask the new backend again.
    static uint64_t Generation();
};

}  // namespace engine
