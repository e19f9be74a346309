// What actually makes the sound: the sound device through SDL_mixer, or a silent stand-in that
// only keeps time. Sound sources talk to the backend through voices: a voice is one lane of sound
// (a mixer channel) that a source holds from its first Play until it is destroyed.
#pragma once

#include <string>

namespace engine {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // For the log: "SDL_mixer" or "silent".
    virtual std::string Name() const = 0;

    // Called when a clip is loaded; a backend may decode it now so that the first Play does not
    // stall. False with one error line when the clip's file cannot be decoded.
    virtual bool Prepare(AudioClip& clip) = 0;

    // A voice for one source, never negative; the backend grows its lanes as needed.
    virtual int AcquireVoice() = 0;
    // Stops the voice and gives it back; the id must not be used afterwards.
    virtual void ReleaseVoice(int voice) = 0;

    // Starts `clip` on the voice from its beginning, replacing what the voice played.
    // `volume` is 0..1; with `loop` it repeats until stopped.
    virtual void Play(int voice, AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetVolume(int voice, float volume) = 0;
};

}  // namespace engine
