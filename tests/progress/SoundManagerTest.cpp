// The sound manager on the silent backend and the virtual clock: the stored settings, the music
// routine, the pool of sources, the settings switches, click sounds, vibration, and the scene
// content that loads the game's sound set.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/platform/Vibration.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "progress/ButtonClick.h"
#include "progress/SettingToggle.h"
#include "progress/SoundManager.h"
#include "scenes/SoundContent.h"

using namespace engine;
using ClipPtr = SoundManager::ClipPtr;

namespace {

// Plays clips of known length on a clock the tests step themselves, so a test can tell on which
// frame a source should be busy or free. The first fixture works in two stages: build makes and
// activates the manager, and start also runs the first frame, in which the music begins. A setting
// that the manager must find at its start therefore has to be stored before start is called.
// Settings go through the global Prefs, which each fixture points at its own in-memory store and
// detaches again afterwards. The second fixture replaces the handmade clips with the content
// folder and collects logged errors, so missing files can be counted.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioSystem::UseSilent();
        Prefs::Use(store.get());
        // A fixed seed makes the random draws repeat from run to run, so the tests that expect to
        // hear each clip do not depend on luck.
        Random::Seed(7);
    }
    // Prefs holds a raw pointer to the store, and the fixture's members are destroyed after
    // TearDown, so the pointer is withdrawn first.
    void TearDown() override { Prefs::Use(nullptr); }

    // The manager as the scene builder makes it, with clips of known lengths. Not started yet.
    SoundManager* build() {
        Node* node = scene->CreateNode("SoundManager");
        // Keeping the node inactive puts off the manager's activation until its fields and
        // listeners are in place. Activating it at the end is enough to put the template source in
        // the pool, without a frame.
        node->SetActive(false);
        origin = node->AddChild("AudioSource")->AddComponent<AudioSource>();
        manager = node->AddComponent<SoundManager>();
        manager->originAS = origin;
        manager->bgClips = {track1, track2};
        manager->errorClip = error;
        manager->btnClickClip = click;
        manager->victoryClips = victories;
        manager->clips = {{"touch", touch}};
        musicEvents = sfxEvents = vibrationEvents = 0;
        manager->musicOnOff.Add([this] { ++musicEvents; });
        manager->sfxOnOff.Add([this] { ++sfxEvents; });
        manager->vibrationOnOff.Add([this] { ++vibrationEvents; });
        node->SetActive(true);
        return manager;
    }
    SoundManager* start() {
        build();
        app.Step();
        return manager;
    }
    bool isTrack(const ClipPtr& clip) const { return clip == track1 || clip == track2; }
    // Searches the whole pool and not just bgAS, so a second track started on another source is
    // counted too.
    int musicSourcesPlaying() const {
        int n = 0;
        for (auto& s : manager->asPool)
            if (s && s->IsPlaying() && isTrack(s->Clip())) ++n;
        return n;
    }

    // Declared before app, so it is destroyed after app and everything the scene owns.
    std::unique_ptr<PrefsStore> store = PrefsStore::OpenInMemory();
    Application app;
    Scene* scene = app.CreateScene("main");
    ClipPtr track1 = AudioClip::CreateSilent("music_1", 3.0);
    ClipPtr track2 = AudioClip::CreateSilent("music_2", 4.0);
    ClipPtr touch = AudioClip::CreateSilent("touch", 0.5);
    ClipPtr error = AudioClip::CreateSilent("error", 0.4);
    ClipPtr click = AudioClip::CreateSilent("click", 0.1);
    std::vector<ClipPtr> victories = {AudioClip::CreateSilent("victory_1", 1), AudioClip::CreateSilent("victory_2", 1),
                                      AudioClip::CreateSilent("victory_3", 1)};
    AudioSource* origin = nullptr;
    SoundManager* manager = nullptr;
    int musicEvents = 0, sfxEvents = 0, vibrationEvents = 0;
};

TEST_F(SoundManagerTest, SettingsAreStoredInvertedAndAFreshInstallIsAllOn) {
    EXPECT_TRUE(SoundManager::music());
    EXPECT_TRUE(SoundManager::sfx());
    EXPECT_TRUE(SoundManager::vibration());
    // Zero means on and any other number means off, whatever its sign, even though the setters
    // write just 0 and 2020.
    struct Case {
        int stored;
        bool on;
    } cases[] = {{0, true}, {2020, false}, {1, false}, {-5, false}, {2021, false}};
    for (const Case& c : cases) {
        Prefs::SetInt("music", c.stored);
        Prefs::SetInt("sfx", c.stored);
        Prefs::SetInt("vibration", c.stored);
        EXPECT_EQ(SoundManager::music(), c.on) << c.stored;
        EXPECT_EQ(SoundManager::sfx(), c.on) << c.stored;
        EXPECT_EQ(SoundManager::vibration(), c.on) << c.stored;
    }
    SoundManager::music(false);
    SoundManager::sfx(true);
    SoundManager::vibration(false);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(Prefs::GetInt("music", -1), 2020);
    EXPECT_EQ(Prefs::GetInt("sfx", -1), 0);
    EXPECT_EQ(Prefs::GetInt("vibration", -1), 2020);
}

TEST_F(SoundManagerTest, MusicStartsOnTheFirstFrameAtAQuarterVolume) {
    build();
    ASSERT_EQ(manager->asPool.size(), 1u);
    EXPECT_EQ(manager->asPool[0], origin) << "the template is the pool's first member";
    EXPECT_FALSE(manager->bgAS) << "nothing plays before the manager's first frame";
    app.Step();
    ASSERT_TRUE(manager->bgAS);
    EXPECT_TRUE(manager->bgAS->IsPlaying());
    EXPECT_TRUE(isTrack(manager->bgAS->Clip()));
    EXPECT_FLOAT_EQ(manager->bgAS->Volume(), 0.25f);
}

TEST_F(SoundManagerTest, StoredMusicOffPlaysNothing) {
    SoundManager::music(false);
    start();
    app.RunFor(5);
    EXPECT_FALSE(manager->bgAS);
    EXPECT_EQ(musicSourcesPlaying(), 0);
}

TEST_F(SoundManagerTest, MusicOffStopsAtOnceAndOnStartsANewRandomTrack) {
    start();
    // The source is held directly, so the check below does not depend on what bgAS refers to after
    // the switch.
    AudioSource* first = manager->bgAS.get();
    manager->SetMusic(false);
    EXPECT_FALSE(first->IsPlaying()) << "stopped in the same call";
    EXPECT_EQ(Prefs::GetInt("music", -1), 2020);
    EXPECT_EQ(musicEvents, 1);
    // Ten seconds outlast either track (3 and 4 seconds), so a routine still waiting for its track
    // to end would have come round again by now.
    app.RunFor(10);
    EXPECT_EQ(musicSourcesPlaying(), 0) << "a finished routine does not restart the music while it is off";

    std::set<ClipPtr> heard;
    // Twelve even draws from two tracks would miss one of them about once in 2048 runs, and the
    // seed settles the outcome. Each round switches on and off, giving the 24 events added to the
    // first switch-off below.
    for (int i = 0; i < 12; ++i) {
        manager->SetMusic(true);
        ASSERT_TRUE(manager->bgAS->IsPlaying()) << "started in the same call";
        EXPECT_FLOAT_EQ(manager->bgAS->Volume(), 0.25f);
        heard.insert(manager->bgAS->Clip());
        manager->SetMusic(false);
        // Letting a frame pass keeps the rounds apart; off and on within one frame is tested
        // separately.
        app.Step();
    }
    EXPECT_EQ(heard, (std::set<ClipPtr>{track1, track2})) << "the track is drawn at random";
    EXPECT_EQ(musicEvents, 1 + 24);
}

TEST_F(SoundManagerTest, OffAndOnWithinOneFrameLeavesOneTrackPlaying) {
    start();
    manager->SetMusic(false);
    manager->SetMusic(true);
    // Twelve seconds cover several track endings, so a routine left over from before the switch
    // would show up as a second track when it picked its next one.
    for (int frame = 0; frame < 60 * 12; ++frame) {
        app.Step();
        ASSERT_EQ(musicSourcesPlaying(), 1) << "frame " << frame;
    }
}

TEST_F(SoundManagerTest, AFinishedTrackIsFollowedByAnother) {
    start();
    // Both tracks are short here; a non-repeating source ends and the routine picks the next.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        app.Step();
        // Twenty seconds of tracks lasting at most four seconds include at least four changes, and
        // the count is checked on each frame, so neither a silent gap nor an overlap of one frame
        // goes unnoticed.
        ASSERT_EQ(musicSourcesPlaying(), 1) << "frame " << frame;
    }
    EXPECT_EQ(manager->asPool.size(), 1u) << "the music reuses the free source rather than making new ones";
}

TEST_F(SoundManagerTest, SettingTheValueAlreadyStoredChangesNothing) {
    start();
    manager->SetSfx(true);
    manager->SetMusic(true);
    manager->SetVibration(true);
    EXPECT_EQ(sfxEvents + musicEvents + vibrationEvents, 0);
    // Without a key the setting already reads as on, so setting it to on must return before
    // anything is written.
    EXPECT_FALSE(Prefs::HasKey("sfx"));
    EXPECT_EQ(musicSourcesPlaying(), 1) << "no second track";

    manager->SetSfx(false);
    manager->SetVibration(false);
    // Repeating the value just stored must not raise a second event.
    manager->SetSfx(false);
    manager->SetVibration(false);
    EXPECT_EQ(sfxEvents, 1);
    EXPECT_EQ(vibrationEvents, 1);
    EXPECT_EQ(Prefs::GetInt("sfx", -1), 2020);
    EXPECT_EQ(Prefs::GetInt("vibration", -1), 2020);
}

TEST_F(SoundManagerTest, EffectsInOneFrameEachTakeTheirOwnSourceBesideTheMusic) {
    start();
    AudioSource* music = manager->bgAS.get();
    // No frame passes between these calls, so each source is still busy when the next is asked
    // for. The pool must then hold at least four: one for the music and three for the effects.
    std::vector<AudioSource*> played = {manager->PlaySfx(touch), manager->PlaySfx(touch), manager->PlayError()};
    std::set<AudioSource*> distinct(played.begin(), played.end());
    EXPECT_EQ(distinct.size(), 3u);
    EXPECT_EQ(distinct.count(music), 0u);
    EXPECT_EQ(distinct.count(nullptr), 0u);
    EXPECT_GE(manager->asPool.size(), 4u);
    for (AudioSource* s : played) {
        EXPECT_TRUE(s->IsPlaying());
        EXPECT_FLOAT_EQ(s->Volume(), 1.0f);
        EXPECT_FALSE(s->Loop());
        EXPECT_EQ(s->GetNode()->Parent(), origin->GetNode()->Parent()) << "copies sit beside the template";
    }
    EXPECT_EQ(played[2]->Clip(), error);
    EXPECT_TRUE(music->IsPlaying()) << "effects never take the music's source";
}

TEST_F(SoundManagerTest, ASourceIsFreeAgainOnceItsClipHasPlayed) {
    start();
    AudioSource* s = manager->PlaySfx(touch);
    size_t poolSize = manager->asPool.size();
    // The clip lasts 30 frames at 60 a second. Running 28 stops two frames short of its end, and
    // the three further frames below go one past it.
    app.RunFor(0.5 - 2.0 / 60);
    // Asking for a source while this one is busy may add another to the pool, which is why one
    // extra member is allowed at the end.
    EXPECT_NE(manager->GetAudioSource(), s) << "still busy";
    app.RunFor(3.0 / 60);
    EXPECT_EQ(manager->PlaySfx(touch), s) << "reused once its clip is over";
    EXPECT_LE(manager->asPool.size(), poolSize + 1);
}

TEST_F(SoundManagerTest, WithEffectsOffNothingPlaysAndNoSourceIsMade) {
    SoundManager::sfx(false);
    start();
    size_t poolSize = manager->asPool.size();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(manager->PlaySfx(touch), nullptr);
    manager->PlayBtnClick();
    manager->PlayVictory();
    EXPECT_EQ(manager->asPool.size(), poolSize);
    // The effects setting does not touch the music, so the source in bgAS is the one allowed to be
    // playing.
    for (auto& s : manager->asPool) EXPECT_TRUE(!s->IsPlaying() || s == manager->bgAS);
    EXPECT_EQ(manager->PlaySfx(nullptr), nullptr);
}

TEST_F(SoundManagerTest, VictoryIsDrawnFromAllItsClips) {
    start();
    std::set<ClipPtr> heard;
    // Forty draws leave a negligible chance of missing one of three clips. No frame passes, so
    // earlier clips are still playing and each result can be read without its source being reused.
    for (int i = 0; i < 40; ++i) heard.insert(manager->PlayVictory()->Clip());
    EXPECT_EQ(heard, std::set<ClipPtr>(victories.begin(), victories.end()));
    // An empty list gives null and must not reach the draw, which would have no clip to choose.
    EXPECT_EQ(manager->PlayRndSfx({}), nullptr);
}

TEST_F(SoundManagerTest, VibrateFollowsTheSetting) {
    start();
    std::vector<int> calls;
    Vibration::SetListener([&](int ms) { calls.push_back(ms); });
    manager->Vibrate(5);
    manager->SetVibration(false);
    manager->Vibrate(10);
    manager->SetVibration(true);
    manager->Vibrate(10);
    // The listener holds a reference to the local vector, so it is removed before the vector goes
    // out of scope.
    Vibration::SetListener(nullptr);
    EXPECT_EQ(calls, (std::vector<int>{5, 10}));
}

TEST_F(SoundManagerTest, ClipsAreFoundByName) {
    start();
    EXPECT_EQ(SoundManager::Clip("touch"), touch);
    EXPECT_EQ(SoundManager::Clip("no such sound"), nullptr);
}

TEST_F(SoundManagerTest, SettingToggleShowsAndStoresItsSetting) {
    struct Case {
        ESetting setting;
        const char* key;
    } cases[] = {{ESetting::music, "music"}, {ESetting::sfx, "sfx"}, {ESetting::vibration, "vibration"}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Written straight to Prefs, past the manager, so the setting is off without an event
        // having been raised.
        Prefs::SetInt(c.key, 2020);
        int eventsBefore = musicEvents + sfxEvents + vibrationEvents;
        Node* row = scene->CreateNode(c.key);
        row->SetActive(false);
        auto* toggle = row->AddComponent<Toggle>();
        // The switch starts with the opposite of the stored value, set without notifying anyone.
        // It can read off after activation only if the setting was copied into it.
        toggle->SetIsOn(true, false);
        auto* label = row->AddChild("status")->AddComponent<Text>();
        auto* setting = row->AddComponent<SettingToggle>();
        setting->eSetting = c.setting;
        setting->statusText = label;
        row->SetActive(true);

        EXPECT_FALSE(toggle->IsOn()) << "the switch shows the stored value";
        EXPECT_EQ(label->GetText(), "Off");
        EXPECT_EQ(musicEvents + sfxEvents + vibrationEvents, eventsBefore) << "showing it changes nothing";

        // This change does notify, so it travels from the switch through SettingToggle to the
        // manager, which stores 0 and raises one event.
        toggle->SetIsOn(true);
        EXPECT_EQ(Prefs::GetInt(c.key, -1), 0);
        EXPECT_EQ(label->GetText(), "On");
        EXPECT_EQ(musicEvents + sfxEvents + vibrationEvents, eventsBefore + 1) << "through the manager";
        toggle->SetIsOn(false);
        EXPECT_EQ(Prefs::GetInt(c.key, -1), 2020);
        EXPECT_EQ(label->GetText(), "Off");
    }
    EXPECT_EQ(musicSourcesPlaying(), 0) << "the music switch turned the music off";
}

TEST_F(SoundManagerTest, ButtonClickPlaysItsOwnClipOrTheDefault) {
    start();
    Node* button = scene->CreateNode("button");
    auto* plain = button->AddComponent<ButtonClick>();
    plain->OnPointerClick({});
    auto* special = scene->CreateNode("special")->AddComponent<ButtonClick>();
    special->sfxClip = touch;
    special->OnPointerClick({});
    std::vector<ClipPtr> playing;
    for (auto& s : manager->asPool)
        if (s->IsPlaying() && s != manager->bgAS) playing.push_back(s->Clip());
    // The comparison follows pool order: the default click was played first and its source comes
    // before the one added for the second button.
    EXPECT_EQ(playing, (std::vector<ClipPtr>{click, touch}));
}

// The game's own sound content, silent, with the error lines the loading logs.
class SoundContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioSystem::UseSilent();
        Prefs::Use(store.get());
        Resources::SetRoot(std::filesystem::path(MOSIVO_FIXTURES) / ".." / ".." / "content");
        Log::SetQuiet(true);
        Log::SetListener([this](bool isError, const std::string& line) {
            if (isError) errors.push_back(line);
        });
    }
    void TearDown() override {
        // The listener captures the fixture and writes to its error list, so it is removed before
        // the fixture is destroyed.
        Log::SetListener(nullptr);
        Log::SetQuiet(false);
        Resources::SetRoot({});
        Prefs::Use(nullptr);
    }
    std::unique_ptr<PrefsStore> store = PrefsStore::OpenInMemory();
    std::vector<std::string> errors;
};

// The real scene content: every file of the sound set is there and loads.
TEST_F(SoundContentTest, LoadsTheWholeSoundSet) {
    {
        Application app;
        SoundManager* manager = scenes::AddSoundManager(*app.CreateScene("main"));
        EXPECT_TRUE(errors.empty()) << errors.front();
        for (std::string_view name : scenes::SoundClipNames()) {
            ClipPtr clip = SoundManager::Clip(name);
            ASSERT_NE(clip, nullptr) << name;
            bool music = name.starts_with("music");
            // Names beginning with "music" must last 60 to 90 seconds; the rest must fall between
            // 0.04 and 2.5, so an empty or badly cut file fails here.
            EXPECT_TRUE(music ? clip->Length() >= 60 && clip->Length() <= 90 : clip->Length() > 0.04 && clip->Length() < 2.5)
                << name << " lasts " << clip->Length() << " s";
        }
        EXPECT_EQ(manager->bgClips.size(), 2u);
        EXPECT_EQ(manager->victoryClips.size(), 3u);
        EXPECT_EQ(manager->btnClickClip, SoundManager::Clip("click"));
        EXPECT_EQ(manager->errorClip, SoundManager::Clip("error"));
        app.Step();
        EXPECT_TRUE(manager->bgAS && manager->bgAS->IsPlaying());
    }
    // Without the files the game carries on silent, one line per missing sound.
    errors.clear();
    Resources::SetRoot(std::filesystem::temp_directory_path() / "mosivo-no-sounds-here");
    {
        Application app;
        SoundManager* manager = scenes::AddSoundManager(*app.CreateScene("main"));
        EXPECT_EQ(errors.size(), scenes::SoundClipNames().size());
        app.RunFor(1);
        // With no tracks loaded the routine has nothing to play, so bgAS stays empty, and the null
        // clip below must not make the pool grow beyond its template.
        EXPECT_FALSE(manager->bgAS);
        EXPECT_EQ(manager->PlaySfx(SoundManager::Clip("touch")), nullptr);
        EXPECT_EQ(manager->asPool.size(), 1u);
    }
}

// The sound set read behind the loading screen is what the main scene's manager gets, each clip
// under its own name; it is taken once, and the next manager reads the set again.
TEST_F(SoundContentTest, TheSetReadAtTheLoadingSceneIsTakenByTheMainScene) {
    // The order of the passes matters: the second starts no read of its own, so it passes only if
    // the manager can still load the set after the first pass has used up the prepared one.
    for (bool readBefore : {true, false}) {
        SCOPED_TRACE(readBefore ? "read at the loading scene" : "read by the manager");
        if (readBefore) scenes::StartLoadingSounds();
        Application app;
        scenes::AddSoundManager(*app.CreateScene("main"));
        EXPECT_TRUE(errors.empty()) << errors.front();
        for (std::string_view name : scenes::SoundClipNames()) {
            ClipPtr clip = SoundManager::Clip(name);
            // A separate load serves as the reference. Comparing file and length shows that no
            // clip was stored under another's name, without requiring both loads to return the
            // same object.
            auto direct = AudioClip::Load("sounds/" + std::string(name));
            ASSERT_NE(clip, nullptr) << name;
            ASSERT_NE(direct, nullptr) << name;
            EXPECT_EQ(clip->File(), direct->File()) << name;
            EXPECT_EQ(clip->Length(), direct->Length()) << name;
        }
    }

    // A read the loading scene leaves behind is finished and dropped as that scene goes: the next
    // manager reads the content as it is then (here: none).
    scenes::StartLoadingSounds();
    scenes::DropStartedSounds();
    // Cleared after the drop has finished the read, so nothing logged by that read can enter the
    // count below.
    errors.clear();
    Resources::SetRoot(std::filesystem::temp_directory_path() / "mosivo-no-sounds-here");
    {
        Application app;
        scenes::AddSoundManager(*app.CreateScene("main"));
        EXPECT_EQ(errors.size(), scenes::SoundClipNames().size()) << "one line per missing sound, none left from the dropped read";
        EXPECT_EQ(SoundManager::Clip("click"), nullptr);
    }
}

}  // namespace
