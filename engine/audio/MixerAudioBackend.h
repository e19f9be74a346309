// The backend that plays through the sound device with SDL_mixer. Every sound source gets a mixer
// channel of its own on its first Play (channels are added as sources appear). Ogg Vorbis clips (the
// music) are streamed from their file through SDL_mixer's one music stream instead of being decoded
// whole: a voice that plays one holds the stream until it stops or plays something else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class MixerAudioBackend final : public AudioBackend {
public:
    // Opens the audio subsystem and the device (44.1 kHz stereo). Nullptr with `reason` set when
    // there is no usable device; nothing is left open then. `generation` tags the decoded clips.
    static std::unique_ptr<MixerAudioBackend> Open(uint64_t generation, std::string& reason);
    // Stops every channel and closes the device.
    ~MixerAudioBackend() override;

    std::string Name() const override { return "SDL_mixer"; }
    bool Prepare(AudioClip& clip) override;
    int AcquireVoice() override;
    void ReleaseVoice(int voice) override;
    void Play(int voice, AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;

private:
    explicit MixerAudioBackend(uint64_t generation, int frequency, int channels);
    bool valid(int voice) const { return voice >= 0 && voice < static_cast<int>(lanes_.size()) && lanes_[voice].inUse; }

    struct Lane {
        bool inUse = false;
        std::shared_ptr<void> playing;  // keeps the chunk (or the music stream) alive while it may be read
        bool streaming = false;         // `playing` is the music stream
    };
    static bool streamed(const AudioClip& clip);
    void stopStream(int voice);
    uint64_t generation_;
    int frequency_;
    int deviceChannels_;
    int allocated_ = 0;  // mixer channels allocated so far
    std::vector<Lane> lanes_;
    int streamVoice_ = -1;  // the voice that holds the music stream, if any
};

}  // namespace engine
