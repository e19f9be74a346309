// Sound clips, sources and the two backends: loading and its failures, the silent backend's
// timing on the virtual clock, copies of a template source, the device backend under SDL's dummy
// driver, the fall-back to silence, and the vibration service.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Vibration.h"
#include "engine/resources/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Reaches the packaged sounds by going two levels up from the fixtures directory, so the tests
// that use them depend on where the content directory lies in the source tree.
const fs::path kContent = fs::path(MOSIVO_FIXTURES) / ".." / ".." / "content";

// Collects log lines for one test and restores the log afterwards.
class LogCapture {
public:
    // The listener holds a pointer to this object, so the capture has to stay where it was built
    // until its destructor takes the listener away. One capture at a time is in use, since the log
    // is shared by the whole process.
    LogCapture() {
        Log::SetQuiet(true);
        Log::SetListener([this](bool isError, const std::string& line) { (isError ? errors : infos).push_back(line); });
    }
    ~LogCapture() {
        Log::SetListener(nullptr);
        Log::SetQuiet(false);
    }
    std::vector<std::string> errors, infos;
};

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Least significant byte first, as WAV headers need it: 22050 is 0x5622 and becomes the bytes 22
// 56 00 00. The braces build the string from a list of characters, so zero bytes are kept instead
// of ending the text.
std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string le16(uint16_t v) { return {char(v), char(v >> 8)}; }

// A PCM WAV of `frames` silent frames.
std::string wav(int frames, int rate = 22050, int channels = 1, int bits = 16) {
    // Bytes of one frame over all channels: 2 channels of 16 bits give 4. The same number sizes
    // the data and fills the header's block size and byte rate, so the three cannot disagree.
    int block = channels * bits / 8;
    std::string data(static_cast<size_t>(frames) * block, '\0');
    // The RIFF size counts what follows its own field: 36 bytes of header plus the samples. The
    // whole header is therefore 44 bytes, and wav(100) is 244 bytes long.
    return "RIFF" + le32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + le32(16) + le16(1) +
           le16(static_cast<uint16_t>(channels)) + le32(rate) + le32(rate * block) + le16(static_cast<uint16_t>(block)) +
           le16(static_cast<uint16_t>(bits)) + "data" + le32(static_cast<uint32_t>(data.size())) + data;
}

// Every test starts on the silent backend with its resources read from an empty temporary
// directory. The backend and the resource root are shared by the process, so a test that changes
// them relies on SetUp and TearDown to put them back for the next one.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioSystem::UseSilent();
        // The process id keeps test programs running side by side out of each other's files. Tests
        // of one process share the name, which works because TearDown removes the directory after
        // each.
        dir = fs::temp_directory_path() / ("mosivo-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir / "sounds");
        Resources::SetRoot(dir);
    }
    void TearDown() override {
        Resources::SetRoot({});
        fs::remove_all(dir);
    }
    // Each source gets a node of its own, so hiding or stopping one leaves the others alone.
    // Callers use the pointer while the node lives and do not delete it.
    AudioSource* source(const std::shared_ptr<AudioClip>& clip, bool loop = false) {
        auto* s = scene->CreateNode("source")->AddComponent<AudioSource>();
        s->SetClip(clip);
        s->SetLoop(loop);
        return s;
    }

    fs::path dir;
    Application app;
    // Built from app, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    Scene* scene = app.CreateScene("test");
};

TEST_F(AudioTest, MissingOrBrokenFilesGiveNoClipAndOneLogLine) {
    writeBytes(dir / "sounds/garbage.wav", "this is not a sound");
    // 30 bytes end inside the format block: 20 bytes lead up to it, which leaves 10 of its 16. The
    // file starts like a real WAV, so a check of the first bytes alone would accept it.
    writeBytes(dir / "sounds/cut.wav", wav(100).substr(0, 30));
    // The header is complete and consistent here; only the 24-bit sample depth makes the file
    // unusable.
    writeBytes(dir / "sounds/deep.wav", wav(100, 22050, 1, 24));
    // The right first four bytes with nothing valid behind them, so the loader has to look further
    // than the Ogg signature.
    writeBytes(dir / "sounds/fake.ogg", "OggS" + std::string(60, '\0'));
    struct Case {
        const char* path;
        // A missing sound has no file to name, so its line must carry the resource path asked for;
        // the others must name the file that failed.
        const char* mentions;
    } cases[] = {
        {"sounds/absent", "sounds/absent"},   {"sounds/garbage", "garbage.wav"}, {"sounds/cut", "cut.wav"},
        {"sounds/deep", "deep.wav"},          {"sounds/fake", "fake.ogg"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the count below belongs to this one load.
        LogCapture log;
        EXPECT_EQ(AudioClip::Load(c.path), nullptr) << c.path;
        // An assertion that ends the test, because the next line reads the first entry.
        ASSERT_EQ(log.errors.size(), 1u) << c.path;
        EXPECT_NE(log.errors[0].find(c.mentions), std::string::npos) << log.errors[0];
    }
    // A source without a clip simply stays silent.
    AudioSource* s = source(nullptr);
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, LengthComesFromTheFileAndOggIsPreferred) {
    // 11025 frames at 22050 a second last 0.5 s.
    writeBytes(dir / "sounds/half.wav", wav(11025));
    // Length goes by frames and not by samples: 44100 frames at 44100 a second last 1 s, though
    // the two channels hold 88200 samples.
    writeBytes(dir / "sounds/stereo.wav", wav(44100, 44100, 2));
    auto half = AudioClip::Load("sounds/half");
    ASSERT_NE(half, nullptr);
    EXPECT_DOUBLE_EQ(half->Length(), 0.5);
    EXPECT_EQ(half->Frequency(), 22050);
    auto stereo = AudioClip::Load("sounds/stereo");
    ASSERT_NE(stereo, nullptr);
    EXPECT_DOUBLE_EQ(stereo->Length(), 1.0);
    EXPECT_EQ(stereo->Channels(), 2);

    // The packaged music is Ogg Vorbis; a WAV of the same name beside it is not chosen.
    fs::copy_file(kContent / "sounds/music_1.ogg", dir / "sounds/track.ogg");
    // 100 frames last under 5 ms, so the length check below would also show it if this file were
    // chosen.
    writeBytes(dir / "sounds/track.wav", wav(100));
    auto music = AudioClip::Load("sounds/track");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->File().extension(), ".ogg");
    EXPECT_GT(music->Length(), 60.0);
    EXPECT_LT(music->Length(), 90.0);
    EXPECT_EQ(music->Frequency(), 44100);
}

TEST_F(AudioTest, SilentBackendPlaysForTheClipLengthOnTheUnscaledClock) {
    auto clip = AudioClip::CreateSilent("half", 0.5);
    AudioSource* once = source(clip);
    AudioSource* looping = source(clip, true);
    app.Step();
    app.GetTime().SetTimeScale(0);  // a paused game does not stretch its sounds
    once->Play();
    looping->Play();
    EXPECT_TRUE(once->IsPlaying()) << "playing from the moment Play is called";
    // Two frames short of the 0.5 s. The three frames that follow bring the total to about 0.517
    // s, so the end is checked from both sides with a frame or more to spare.
    app.RunFor(0.5 - 2.0 / 60);
    EXPECT_TRUE(once->IsPlaying());
    app.RunFor(3.0 / 60);
    EXPECT_FALSE(once->IsPlaying()) << "free once its clip has played through";
    app.RunFor(2.0);
    EXPECT_TRUE(looping->IsPlaying()) << "a repeating source never runs out";
    looping->Stop();
    EXPECT_FALSE(looping->IsPlaying());

    once->Play();
    app.RunFor(0.25);
    once->Play();  // starting again counts from the new start
    // 0.65 s after the first start but 0.4 s after the second. Counted from the first start, the
    // 0.5 s clip would be over by now.
    app.RunFor(0.4);
    EXPECT_TRUE(once->IsPlaying());
    // About 0.1 s of the clip is left, so the source falls silent because it is hidden and not
    // because its time ran out.
    once->GetNode()->SetActive(false);
    EXPECT_FALSE(once->IsPlaying()) << "hiding the object silences it";
    once->Play();
    EXPECT_FALSE(once->IsPlaying()) << "a hidden source does not start";
}

TEST_F(AudioTest, CopyFromTakesClipVolumeAndRepeat) {
    auto clip = AudioClip::CreateSilent("c", 1);
    AudioSource* original = source(clip, true);
    original->SetVolume(1.7f);
    EXPECT_FLOAT_EQ(original->Volume(), 1.0f) << "volume is clamped to 0..1";
    original->SetVolume(0.4f);
    // Starts with no clip and no repeat, so what is found on it below can only have come from the
    // copying.
    AudioSource* copy = source(nullptr);
    copy->CopyFrom(*original);
    EXPECT_EQ(copy->Clip(), clip);
    EXPECT_FLOAT_EQ(copy->Volume(), 0.4f);
    EXPECT_TRUE(copy->Loop());
    original->Play();
    EXPECT_FALSE(copy->IsPlaying()) << "copies have voices of their own";
}

TEST_F(AudioTest, DeviceBackendPlaysTheWholeSoundSetThroughTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogCapture log;
    // SDL picks its driver when audio is opened, so the environment variable has to be set before
    // this call. A start can fail without a log line, hence the guard before reading the first
    // entry.
    ASSERT_TRUE(AudioSystem::Start(true)) << (log.errors.empty() ? "" : log.errors[0]);
    EXPECT_FALSE(AudioSystem::IsSilent());
    Resources::SetRoot(kContent);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Asks for the format the device was really opened with. SDL_mixer converts loaded chunks to
    // it, so their byte counts mean nothing without these numbers.
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    // Bytes divided by bytes per second. With 44100 Hz, 2 channels and 16 bits a second takes
    // 176400 bytes, so a chunk of 88200 bytes would last 0.5 s.
    auto seconds = [&](const Mix_Chunk* chunk) {
        return static_cast<double>(chunk->alen) / (frequency * channels * SDL_AUDIO_BITSIZE(format) / 8);
    };
    for (const char* name : {"touch", "land", "click", "victory_3"}) {
        auto clip = AudioClip::Load(std::string("sounds/") + name);
        ASSERT_NE(clip, nullptr) << name;
        // The decoded data is asked for under the current generation of the audio system, before
        // any source has played the clip, so a chunk found here was made by the load.
        auto* chunk = static_cast<Mix_Chunk*>(clip->BackendData(AudioSystem::Generation()).get());
        ASSERT_NE(chunk, nullptr) << "decoded when loaded: " << name;
        EXPECT_NEAR(seconds(chunk), clip->Length(), 0.01) << "the length read from the header matches the samples: " << name;
    }
    // The music is streamed from its file as it plays: nothing is decoded when it loads.
    std::vector<std::shared_ptr<AudioClip>> music;
    for (const char* name : {"music_1", "music_2"}) {
        auto clip = AudioClip::Load(std::string("sounds/") + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->BackendData(AudioSystem::Generation()), nullptr) << "not decoded ahead: " << name;
        // The test decodes the whole track itself, only to have a length to compare with, and so
        // frees the chunk itself.
        Mix_Chunk* whole = Mix_LoadWAV(clip->File().string().c_str());
        ASSERT_NE(whole, nullptr) << name;
        EXPECT_NEAR(seconds(whole), clip->Length(), 0.01) << "the length read from the header matches the samples: " << name;
        Mix_FreeChunk(whole);
        music.push_back(clip);
    }
    AudioSource* first = source(music[0]);
    AudioSource* second = source(music[1]);
    first->Play();
    EXPECT_TRUE(first->IsPlaying());
    second->Play();
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_FALSE(first->IsPlaying()) << "one music stream at a time: the new track takes it over";
    second->Stop();
    EXPECT_FALSE(second->IsPlaying());
    auto clip = AudioClip::Load("sounds/fit");
    std::vector<AudioSource*> sources;
    // Twelve is more than the 8 channels SDL_mixer starts with, so they can play together only if
    // more are allocated.
    for (int i = 0; i < 12; ++i) sources.push_back(source(clip));
    for (auto* s : sources) s->Play();
    for (auto* s : sources) EXPECT_TRUE(s->IsPlaying()) << "mixer channels grow with the sources";
    sources[3]->Stop();
    EXPECT_FALSE(sources[3]->IsPlaying());
    EXPECT_TRUE(sources[4]->IsPlaying());
    // The first entry is read only when the check fails, which is when there is one.
    EXPECT_TRUE(log.errors.empty()) << log.errors[0];

    // The sources outlive the device they were started on. What they remember of it must no longer
    // count as playing, and the next Play must start afresh on the backend now in use.
    AudioSystem::Shutdown();
    EXPECT_TRUE(AudioSystem::IsSilent());
    EXPECT_FALSE(sources[4]->IsPlaying()) << "a source of the closed device is not playing";
    sources[4]->Play();
    EXPECT_TRUE(sources[4]->IsPlaying()) << "and plays on through the silent backend";
}

TEST_F(AudioTest, NoUsableDeviceRunsSilentWithOneLogLine) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the pointer from getenv may not survive the setenv below. The
    // pointer itself is later only tested for null, so a variable that was not set is removed
    // again instead of being left empty.
    std::string saved = before ? before : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    EXPECT_FALSE(AudioSystem::Start(true));
    EXPECT_TRUE(AudioSystem::IsSilent());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("silent"), std::string::npos) << log.errors[0];
    AudioSource* s = source(AudioClip::CreateSilent("c", 1));
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    if (before) ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(AudioSystem::Start(false)) << "headless runs ask for no device";
    EXPECT_TRUE(log.errors.size() == 1u) << "choosing silence on purpose is not an error";
}

TEST(VibrationTest, DesktopVibrationIsObservableAndNotAndroid) {
    std::vector<int> calls;
    // The listener is shared by the process and writes to a local vector, so it has to be removed
    // before the test returns. The call with 7 comes after that and leaves no trace; 0 and -3 are
    // dropped before they reach the listener.
    Vibration::SetListener([&](int ms) { calls.push_back(ms); });
    Vibration::Vibrate(5);
    Vibration::Vibrate(0);
    Vibration::Vibrate(-3);
    Vibration::Vibrate(10);
    Vibration::SetListener(nullptr);
    Vibration::Vibrate(7);
    EXPECT_EQ(calls, (std::vector<int>{5, 10}));
    EXPECT_FALSE(Vibration::IsAndroid());
}

}  // namespace
