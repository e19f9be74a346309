// The backend of headless runs and of machines with no sound device: nothing is heard, but a voice
// counts as playing for its clip's length on the game clock, so pools of sources fill and free
// exactly as they would with sound.
#pragma once

#include <functional>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend final : public AudioBackend {
public:
    // The clock in seconds; by default the unscaled time of the current application (0 without
    // one), so pausing the game with the time scale does not stretch sounds.
    using Now = std::function<double()>;
    explicit SilentAudioBackend(Now now = {});

    std::string Name() const override { return "silent"; }
    bool Prepare(AudioClip&) override { return true; }
    int AcquireVoice() override;
    void ReleaseVoice(int voice) override;
    void Play(int voice, AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int, float) override {}

private:
    struct Voice {
        bool inUse = false;
        bool started = false;
        bool loop = false;
        double start = 0;
        double length = 0;
    };
    Voice* voice(int id);
    const Voice* voice(int id) const;

    Now now_;
    std::vector<Voice> voices_;
};

}  // namespace engine
