/*
 * Turns the calls on a scene object into calls on the current backend through one voice number.
 * Play acquires that voice if needed; Stop, SetVolume and IsPlaying reach the backend only when
 * one is already held, and a volume set earlier is handed over by Play.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSource::~AudioSource() {
    if (haveVoice()) AudioSystem::Backend().ReleaseVoice(voice_);
}

// After a backend change the old number may belong to another source, so it counts as no voice.
bool AudioSource::haveVoice() const { return voice_ >= 0 && voiceGeneration_ == AudioSystem::Generation(); }

int AudioSource::voice() {
    if (!haveVoice()) {
        voice_ = AudioSystem::Backend().AcquireVoice();
        voiceGeneration_ = AudioSystem::Generation();
    }
    return voice_;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (haveVoice()) AudioSystem::Backend().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    if (!clip_ || !IsActiveAndEnabled()) return;
    AudioSystem::Backend().Play(voice(), *clip_, volume_, loop_);
}

void AudioSource::Stop() {
    if (haveVoice()) AudioSystem::Backend().Stop(voice_);
}

bool AudioSource::IsPlaying() const { return haveVoice() && AudioSystem::Backend().IsPlaying(voice_); }

void AudioSource::CopyFrom(const AudioSource& other) {
    SetClip(other.clip_);
    SetVolume(other.volume_);
    loop_ = other.loop_;
}

}  // namespace engine
