// A sound source on a scene object: plays one clip at a volume, once or repeating. The sound
// manager keeps a pool of them and hands out whichever is not playing; a copy of a template
// source starts with the template's clip, volume and repeat setting (CopyFrom).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    // Changing the clip stops what was playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    // 0..1 (clamped); applies at once to a playing sound.
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    // Repeat until stopped; takes effect at the next Play.
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    // Starts the clip from its beginning (again, if it was playing). Does nothing without a clip or
    // while the source is disabled or its object hidden.
    void Play();
    void Stop();
    // True from Play until the clip has played through (never ends while repeating) or Stop.
    bool IsPlaying() const;

    // Takes the clip, volume and repeat setting of `other` (making a copy of a template source).
    void CopyFrom(const AudioSource& other);

    // A hidden or disabled source falls silent, as the sound of a hidden object would.
    void OnDisable() override { Stop(); }

private:
    // The voice of the current backend, acquired on first use.
    int voice();
    bool haveVoice() const;

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    int voice_ = -1;
    uint64_t voiceGeneration_ = 0;
};

}  // namespace engine
