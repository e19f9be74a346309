#include "progress/SoundManager.h"

#include <algorithm>

#include "engine/math/Random.h"
#include "engine/platform/Vibration.h"
#include "engine/storage/Prefs.h"

namespace {

constexpr int kOff = 2020;
constexpr float kMusicVolume = 0.25f;
// Seconds before a track's end from which the music routine looks each frame for the next one.
constexpr double kTrackEndLookout = 0.5;

// Settings are stored inverted, so that a fresh install (no key) reads as on.
bool readOn(std::string_view key) { return engine::Prefs::GetInt(key, 0) == 0; }
void writeOn(std::string_view key, bool on) { engine::Prefs::SetInt(key, on ? 0 : kOff); }

}  // namespace

bool SoundManager::music() { return readOn("music"); }
void SoundManager::music(bool on) { writeOn("music", on); }
bool SoundManager::sfx() { return readOn("sfx"); }
void SoundManager::sfx(bool on) { writeOn("sfx", on); }
bool SoundManager::vibration() { return readOn("vibration"); }
void SoundManager::vibration(bool on) { writeOn("vibration", on); }

void SoundManager::Awake() {
    if (!originAS) originAS = GetNode()->AddChild("AudioSource")->AddComponent<engine::AudioSource>();
    asPool.push_back(originAS);
}

void SoundManager::Start() { playRandomBgMusic(); }

// A source counts as free until it is playing, so the caller must start it before asking for
// another, or the same one comes back.
engine::AudioSource* SoundManager::GetAudioSource() {
    for (auto& source : asPool)
        if (source && !source->IsPlaying()) return source.get();
    engine::AudioSource* origin = originAS.get();
    if (!origin) return nullptr;
    engine::Node* templateNode = origin->GetNode();
    engine::Node* parent = templateNode->Parent();
    engine::Node* node = parent ? parent->AddChild(templateNode->Name())
                                : templateNode->GetScene()->CreateNode(templateNode->Name());
    auto* copy = node->AddComponent<engine::AudioSource>();
    copy->CopyFrom(*origin);
    asPool.emplace_back(copy);
    return copy;
}

engine::AudioSource* SoundManager::PlaySfx(const ClipPtr& clip) {
    if (!clip || !sfx()) return nullptr;
    engine::AudioSource* source = GetAudioSource();
    if (!source) return nullptr;
    source->SetClip(clip);
    // A pooled source may last have carried a music track at 0.25, so loop and volume are set
    // again for each effect.
    source->SetLoop(false);
    source->SetVolume(1.0f);
    source->Play();
    return source;
}

engine::AudioSource* SoundManager::PlayRndSfx(const std::vector<ClipPtr>& list) {
    if (list.empty()) return nullptr;
    return PlaySfx(list[engine::Random::Range(0, static_cast<int>(list.size()))]);
}

void SoundManager::Vibrate(int miliseconds) {
    if (vibration()) engine::Vibration::Vibrate(miliseconds);
}

void SoundManager::SetMusic(bool value) {
    if (value == music()) return;
    music(value);
    if (value) {
        playRandomBgMusic();
    } else if (bgAS) {
        // The routine sees the stopped source on a later frame and asks for another track, which
        // playRandomBgMusic refuses while music is off.
        bgAS->Stop();
    }
    musicOnOff.Invoke();
}

void SoundManager::SetSfx(bool value) {
    if (value == sfx()) return;
    sfx(value);
    sfxOnOff.Invoke();
}

void SoundManager::SetVibration(bool value) {
    if (value == vibration()) return;
    vibration(value);
    vibrationOnOff.Invoke();
}

bool SoundManager::musicPlaying() const {
    // The pool may have lent this source to an effect after its track ended, so its clip must be a
    // background track too.
    return bgAS && bgAS->IsPlaying() && std::find(bgClips.begin(), bgClips.end(), bgAS->Clip()) != bgClips.end();
}

void SoundManager::playRandomBgMusic() {
    if (!music()) return;
    // One track at a time: switching music off and on within a frame, or on before the first
    // frame, must not leave two routines each starting tracks.
    if (musicPlaying()) return;
    StopRoutine(musicHandle_);
    musicHandle_ = StartRoutine(musicRoutine());
}

engine::Routine SoundManager::musicRoutine() {
    std::vector<ClipPtr> tracks;
    for (auto& clip : bgClips)
        if (clip) tracks.push_back(clip);
    if (tracks.empty()) co_return;
    ClipPtr track = tracks[engine::Random::Range(0, static_cast<int>(tracks.size()))];
    engine::AudioSource* source = GetAudioSource();
    bgAS = source;
    if (!source) co_return;
    source->SetClip(track);
    source->SetVolume(kMusicVolume);
    source->Play();
    // The track plays on its own: the routine looks for its end only once it is near, so a still
    // screen with music on needs no frames meanwhile.
    co_await engine::WaitSeconds{std::max(0.0, track->Length() - kTrackEndLookout), true};
    while (true) {
        co_await engine::NextFrame{};
        if (!bgAS || !bgAS->IsPlaying()) {
            // This routine is ending: the next one must not try to stop it from inside it.
            musicHandle_ = {};
            playRandomBgMusic();
            co_return;
        }
    }
}

SoundManager::ClipPtr SoundManager::Clip(std::string_view name) {
    SoundManager* manager = instance();
    if (!manager) return nullptr;
    // The map's transparent comparison looks up a string_view without building a string.
    auto it = manager->clips.find(name);
    return it == manager->clips.end() ? nullptr : it->second;
}
