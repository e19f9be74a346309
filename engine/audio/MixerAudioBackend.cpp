/*
 * Plays clips in two ways: decoded chunks on mixer channels, and .ogg files through the single
 * music stream. A voice number is both the index of a lane and the number of its mixer channel. At
 * most one lane is streaming, and streamVoice_ names it; stopStream clears both together. Decoded
 * chunks are stored on the clip under this backend's generation, and a lane holds its own
 * reference to what it plays.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <cstring>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;  // about 23 ms of latency at 44.1 kHz

// Maps 0..1 to SDL_mixer's 0..128, rounding to the nearest step: 0.3 gives 38.4, then 38. Values
// outside the range are clamped first.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// A chunk of silence in the device's format, for clips that have no file.
// Decoded samples converted to the device's rate and channels, in a chunk that owns its bytes.
std::shared_ptr<void> sampleChunk(const std::vector<int16_t>& samples, int frequency, int channels, int deviceFrequency,
                                  int deviceChannels) {
    // Mix_QuickLoad_RAW does not copy the samples, so the chunk and its bytes must live and die
    // together. The destructor body frees the chunk before the members, and so the bytes, are
    // destroyed.
    struct Owned {
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
        ~Owned() { if (chunk) Mix_FreeChunk(chunk); }
    };
    auto s = std::make_shared<Owned>();
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), frequency, AUDIO_S16SYS,
                          static_cast<Uint8>(deviceChannels), deviceFrequency) < 0)
        return nullptr;
    const size_t length = std::max<size_t>(samples.size(), 1) * sizeof(int16_t);
    // SDL_ConvertAudio works in place, so the buffer is sized for the largest intermediate result,
    // len_mult times the input. 100 mono samples at 22050 Hz are 200 bytes and become about 800
    // for 44100 Hz stereo; len_cvt then gives the size to keep.
    s->bytes.assign(length * static_cast<size_t>(std::max(cvt.len_mult, 1)), 0);
    std::memcpy(s->bytes.data(), samples.data(), samples.size() * sizeof(int16_t));
    if (cvt.needed) {
        cvt.len = static_cast<int>(length);
        cvt.buf = s->bytes.data();
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        s->bytes.resize(static_cast<size_t>(cvt.len_cvt));
    } else {
        s->bytes.resize(length);
    }
    s->chunk = Mix_QuickLoad_RAW(s->bytes.data(), static_cast<Uint32>(s->bytes.size()));
    if (!s->chunk) return nullptr;
    // Points at the chunk but shares ownership of the whole struct, so callers can cast it to
    // Mix_Chunk while the bytes stay alive.
    return std::shared_ptr<void>(s, s->chunk);
}

std::shared_ptr<void> silentChunk(double seconds, int frequency, int channels) {
    struct Silence {
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
        ~Silence() { if (chunk) Mix_FreeChunk(chunk); }
    };
    auto s = std::make_shared<Silence>();
    size_t frames = static_cast<size_t>(std::max(0.0, seconds) * frequency);
    // Two bytes per 16-bit sample: half a second at 44100 Hz stereo is 22050 frames, 88200 bytes.
    // A zero length still gets one frame, so the chunk is not empty.
    s->bytes.assign(std::max<size_t>(frames, 1) * channels * 2, 0);
    s->chunk = Mix_QuickLoad_RAW(s->bytes.data(), static_cast<Uint32>(s->bytes.size()));
    if (!s->chunk) return nullptr;
    return std::shared_ptr<void>(s, s->chunk);
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(uint64_t generation, std::string& reason) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = std::string("no audio subsystem: ") + SDL_GetError();
        return nullptr;
    }
    // Ogg Vorbis is what the music is stored in; a build without it still plays the WAV effects.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) Log::Error(std::string("no Ogg Vorbis support: ") + Mix_GetError());
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkSize) != 0) {
        reason = std::string("cannot open the sound device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = kFrequency, channels = 2;
    Uint16 format = 0;
    // The device may have opened with another rate or channel count than asked for, and chunks
    // have to be made in what it really uses.
    Mix_QuerySpec(&frequency, &format, &channels);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(generation, frequency, channels));
}

MixerAudioBackend::MixerAudioBackend(uint64_t generation, int frequency, int channels)
    : generation_(generation), frequency_(frequency), deviceChannels_(channels) {
    allocated_ = Mix_AllocateChannels(-1);
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    // After the halts nothing reads the sounds any more, and music has to be freed while the mixer
    // is still open.
    lanes_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::streamed(const AudioClip& clip) {
    if (clip.Samples() || clip.File().empty()) return false;
    std::string ext = clip.File().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".ogg";
}

bool MixerAudioBackend::Prepare(AudioClip& clip) {
    if (clip.BackendData(generation_)) return true;
    // Music is opened when it plays and read as it plays: nothing is decoded ahead.
    if (streamed(clip)) return true;
    std::shared_ptr<void> data;
    if (clip.Samples()) {
        data = sampleChunk(*clip.Samples(), clip.Frequency(), clip.Channels(), frequency_, deviceChannels_);
    } else if (clip.File().empty()) {
        data = silentChunk(clip.Length(), frequency_, deviceChannels_);
    } else if (Mix_Chunk* chunk = Mix_LoadWAV(clip.File().string().c_str())) {
        data = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
    }
    if (!data) {
        Log::Error("cannot decode sound '" + clip.File().string() + "': " + Mix_GetError());
        return false;
    }
    clip.SetBackendData(generation_, std::move(data));
    return true;
}

int MixerAudioBackend::AcquireVoice() {
    for (size_t i = 0; i < lanes_.size(); ++i)
        if (!lanes_[i].inUse) {
            lanes_[i].inUse = true;
            return static_cast<int>(i);
        }
    lanes_.emplace_back();
    lanes_.back().inUse = true;
    int voice = static_cast<int>(lanes_.size() - 1);
    // A channel must exist under the voice's number. Voices grow by one at a time, so one doubling
    // is enough: with 8 channels, voice 8 raises the count to 16.
    if (voice >= allocated_) allocated_ = Mix_AllocateChannels(std::max(8, allocated_ * 2));
    return voice;
}

void MixerAudioBackend::stopStream(int voice) {
    if (voice < 0 || voice != streamVoice_) return;
    Mix_HaltMusic();
    streamVoice_ = -1;
    if (valid(voice)) {
        lanes_[voice].playing.reset();
        lanes_[voice].streaming = false;
    }
}

void MixerAudioBackend::ReleaseVoice(int voice) {
    if (!valid(voice)) return;
    // Must run before the lane is reset: stopStream works only on a lane in use, and the music has
    // to halt before its stream is freed.
    stopStream(voice);
    Mix_HaltChannel(voice);
    lanes_[voice] = Lane{};
}

void MixerAudioBackend::Play(int voice, AudioClip& clip, float volume, bool loop) {
    if (!valid(voice)) return;
    if (streamed(clip)) {
        // One music stream at a time: a voice that starts one takes it over from any other.
        stopStream(streamVoice_);
        Mix_HaltChannel(voice);
        lanes_[voice].playing.reset();
        Mix_Music* music = Mix_LoadMUS(clip.File().string().c_str());
        if (!music) {
            Log::Error("cannot open music '" + clip.File().string() + "': " + Mix_GetError());
            return;
        }
        std::shared_ptr<void> stream(music, [](void* m) { Mix_FreeMusic(static_cast<Mix_Music*>(m)); });
        Mix_VolumeMusic(mixerVolume(volume));
        if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) return;  // the stream is freed with `stream`
        lanes_[voice].playing = std::move(stream);
        lanes_[voice].streaming = true;
        streamVoice_ = voice;
        return;
    }
    if (!Prepare(clip)) return;
    stopStream(voice);
    auto data = clip.BackendData(generation_);
    Mix_HaltChannel(voice);
    Mix_Volume(voice, mixerVolume(volume));
    // Here the count is of extra repeats, so 0 plays once, while Mix_PlayMusic above counts whole
    // plays and takes 1.
    if (Mix_PlayChannel(voice, static_cast<Mix_Chunk*>(data.get()), loop ? -1 : 0) < 0) {
        // A full or broken device loses this one sound; the next Play tries again.
        lanes_[voice].playing.reset();
        return;
    }
    lanes_[voice].playing = std::move(data);
}

void MixerAudioBackend::Stop(int voice) {
    if (!valid(voice)) return;
    stopStream(voice);
    Mix_HaltChannel(voice);
    lanes_[voice].playing.reset();
}

bool MixerAudioBackend::IsPlaying(int voice) const {
    // A sound that runs out by itself leaves `playing` set until the next Play, Stop or release,
    // so the mixer is asked as well.
    if (!valid(voice) || !lanes_[voice].playing) return false;
    if (lanes_[voice].streaming) return voice == streamVoice_ && Mix_PlayingMusic() != 0;
    return Mix_Playing(voice) != 0;
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    if (!valid(voice)) return;
    // Music has its own volume control; the lane's channel is idle while it streams.
    if (lanes_[voice].streaming)
        Mix_VolumeMusic(mixerVolume(volume));
    else
        Mix_Volume(voice, mixerVolume(volume));
}

}  // namespace engine
