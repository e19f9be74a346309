// Plays the background music and every sound effect, gives the short vibrations on piece contact,
// and owns the three player settings: music, sound effects and vibration. One lives in the main
// scene; everything else reaches it through SoundManager::instance().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/routine/Routine.h"
#include "progress/Events.h"
#include "progress/Singleton.h"

class SoundManager : public Singleton<SoundManager> {
public:
    using ClipPtr = std::shared_ptr<engine::AudioClip>;

    // ---- scene content (set by the scene builder before the object wakes)
    // The template source; its copies fill the pool, so its settings (repeat off) are every
    // source's. When none is set, Awake makes a plain one under this object.
    engine::Ref<engine::AudioSource> originAS;
    std::vector<ClipPtr> bgClips;       // background tracks, one picked at random each time
    ClipPtr errorClip;
    ClipPtr btnClickClip;
    std::vector<ClipPtr> victoryClips;  // one picked at random
    // The whole sound set by name ("touch", "land", "fit", ...) for screens that play their own.
    std::map<std::string, ClipPtr, std::less<>> clips;

    // Raised after the matching setting has changed through SetMusic / SetSfx / SetVibration.
    OnOff musicOnOff, sfxOnOff, vibrationOnOff;

    // The source of the current background track; empty until music first plays.
    engine::Ref<engine::AudioSource> bgAS;
    // Every source made so far, originAS first. It only grows.
    std::vector<engine::Ref<engine::AudioSource>> asPool;

    // ---- effects: nothing happens while effects are off or without a clip (a missing file)
    // Plays `clip` once at full volume on a free source; returns that source, or nullptr.
    engine::AudioSource* PlaySfx(const ClipPtr& clip);
    // PlaySfx of a clip drawn uniformly from `list`.
    engine::AudioSource* PlayRndSfx(const std::vector<ClipPtr>& list);
    engine::AudioSource* PlayBtnClick() { return PlaySfx(btnClickClip); }
    engine::AudioSource* PlayError() { return PlaySfx(errorClip); }
    engine::AudioSource* PlayVictory() { return PlayRndSfx(victoryClips); }
    // Asks the vibration service for `miliseconds` of vibration while vibration is on.
    void Vibrate(int miliseconds);

    // ---- the settings switches: each acts and notifies only when the value really changes.
    // Music on starts a random track at once; off stops the current one at once.
    void SetMusic(bool value);
    // Sounds already playing go on either way.
    void SetSfx(bool value);
    void SetVibration(bool value);

    // The stored settings (a missing key or 0 means on, 2020 off; any other value reads as off).
    // Writing through these raises nothing; the switches use SetMusic and friends.
    static bool music();
    static void music(bool on);
    static bool sfx();
    static void sfx(bool on);
    static bool vibration();
    static void vibration(bool on);

    // The first source of the pool that is not playing; when all are busy, a new copy of originAS
    // (same settings, same parent) joins the end of the pool.
    engine::AudioSource* GetAudioSource();
    // While music is on, starts the music routine: a random track on a free source at volume 0.25,
    // then, once it has stopped playing, the next random track (only if music is still on).
    void playRandomBgMusic();

    // A clip of the running manager's set by name; nullptr when there is no manager or no such
    // clip, which PlaySfx takes as silence.
    static ClipPtr Clip(std::string_view name);

    void Awake() override;
    void Start() override;

private:
    engine::Routine musicRoutine();
    bool musicPlaying() const;

    engine::RoutineHandle musicHandle_;
};
