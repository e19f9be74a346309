/*
 * Playback is simulated with timestamps: Play stamps a voice with the clock and the clip's length,
 * and IsPlaying compares the clock with their sum, so nothing has to tick. An id is an index into
 * voices_, and a released slot is handed out again by a later AcquireVoice.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"

namespace engine {

SilentAudioBackend::SilentAudioBackend(Now now) : now_(std::move(now)) {
    if (!now_)
        now_ = [] {
            auto* app = Application::Current();
            return app ? app->GetTime().unscaledTime() : 0.0;
        };
}

SilentAudioBackend::Voice* SilentAudioBackend::voice(int id) {
    // Negative, out-of-range and released ids all give nullptr, which the callers treat as nothing
    // to do.
    return id >= 0 && id < static_cast<int>(voices_.size()) && voices_[id].inUse ? &voices_[id] : nullptr;
}

const SilentAudioBackend::Voice* SilentAudioBackend::voice(int id) const {
    return const_cast<SilentAudioBackend*>(this)->voice(id);
}

int SilentAudioBackend::AcquireVoice() {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].inUse) {
            // Resetting the whole slot keeps the previous user's start and length from leaking
            // into the new one.
            voices_[i] = Voice{.inUse = true};
            return static_cast<int>(i);
        }
    voices_.push_back(Voice{.inUse = true});
    return static_cast<int>(voices_.size() - 1);
}

void SilentAudioBackend::ReleaseVoice(int id) {
    if (Voice* v = voice(id)) *v = Voice{};
}

void SilentAudioBackend::Play(int id, AudioClip& clip, float, bool loop) {
    Voice* v = voice(id);
    if (!v) return;
    v->started = true;
    v->loop = loop;
    v->start = now_();
    v->length = clip.Length();
}

void SilentAudioBackend::Stop(int id) {
    if (Voice* v = voice(id)) v->started = false;
}

bool SilentAudioBackend::IsPlaying(int id) const {
    const Voice* v = voice(id);
    if (!v || !v->started) return false;
    // A looping clip of no length would never be heard, so it does not hold its voice either.
    if (v->loop) return v->length > 0;
    // With start 10 and length 2.5 the voice plays at 12.4 and has ended at 12.5.
    return now_() < v->start + v->length;
}

}  // namespace engine
