/*
 * Holds the one audio backend and a counter that identifies it. Start, UseSilent and a first call
 * to Backend raise the counter before install swaps the backend, so a voice or decoded clip tagged
 * with an older number can be told from a current one.
 */
#include "engine/audio/AudioSystem.h"

#include <memory>
#include <string>

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct State {
    std::unique_ptr<AudioBackend> backend;
    bool silent = true;
    uint64_t generation = 0;
};

State& state() {
    static State s;
    return s;
}

void install(std::unique_ptr<AudioBackend> backend, bool silent) {
    State& s = state();
    // The old backend goes first: the mixer must be closed before it could be opened again.
    s.backend.reset();
    s.backend = std::move(backend);
    s.silent = silent;
}

}  // namespace

bool AudioSystem::Start(bool useDevice) {
    // Raised before Open because the mixer backend takes the number at construction and tags its
    // decoded clips with it.
    uint64_t generation = ++state().generation;
    if (useDevice) {
        state().backend.reset();
        std::string reason;
        if (auto mixer = MixerAudioBackend::Open(generation, reason)) {
            install(std::move(mixer), false);
            Log::Info("sound: playing through SDL_mixer");
            return true;
        }
        Log::Error("sound: " + reason + "; the game runs silent");
    }
    install(std::make_unique<SilentAudioBackend>(), true);
    return false;
}

void AudioSystem::UseSilent() {
    ++state().generation;
    install(std::make_unique<SilentAudioBackend>(), true);
}

void AudioSystem::Shutdown() { UseSilent(); }

AudioBackend& AudioSystem::Backend() {
    if (!state().backend) {
        ++state().generation;
        install(std::make_unique<SilentAudioBackend>(), true);
    }
    return *state().backend;
}

bool AudioSystem::IsSilent() { return state().silent; }

uint64_t AudioSystem::Generation() {
    // May create the first backend and raise the counter, so it must run before the counter is
    // read.
    Backend();
    return state().generation;
}

}  // namespace engine
