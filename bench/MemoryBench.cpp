// Memory over a long session: the whole game, started as `mosivo --headless --autoplay` starts it,
// plays 50 campaign levels in process through the same autoplay player (pointer events on the real
// screens), drawing one frame in six so that everything shown is uploaded as a window would. At 5,
// 10, 20, 30, 40 and 50 wins it reads resident memory, the peak so far, the live heap and the pictures
// alive. Each session runs in a child process of its own (a clean heap and peak), once with the
// game's heap policy and once with the C library's defaults, so both stand side by side in one run.
// Run with SDL_VIDEODRIVER=dummy.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/mosivo/Autoplay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/HeapPolicy.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Texture.h"
#include "engine/storage/Prefs.h"
#include "engine/time/Clock.h"
#include "engine/video/VideoPlayer.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneNames.h"
#include "services/DeploymentSettings.h"

namespace {

constexpr std::array<int, 6> kMarks{5, 10, 20, 30, 40, 50};
constexpr int kDrawEvery = 6;               // frames
constexpr double kSessionLimit = 3 * 3600;  // game seconds; a stuck session ends here

struct Sample {
    double rssMB = 0, peakMB = 0, heapMB = 0, picturesMB = 0;
    double textures = 0;
    double uploadedMB = 0, textsMB = 0;  // the renderer's copies of textures and its text blocks
};
struct Session {
    std::array<Sample, kMarks.size()> at{};
    int wins = 0;
    double seconds = 0;  // game time
};

// A line of /proc/self/status, in MB ("VmRSS", "VmHWM").
double statusMB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::atof(line.c_str() + prefix.size()) / 1024.0;
    return 0;
}

double liveHeapMB() {
#if defined(__GLIBC__)
    struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

// One session, as main() sets up the game (in a child process: SDL and the store start here).
Session play(bool heapPolicy) {
    if (heapPolicy) engine::HeapPolicy::Apply();
    Session result;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char folder[] = "/tmp/mosivo-memory-XXXXXX";
    if (!mkdtemp(folder)) return result;
    const std::filesystem::path data = folder;
    {
        engine::Log::SetQuiet(true);
        engine::DataPaths::SetPersistentDataPath(data);
        engine::Log::OpenFile(data / "log.txt");
        engine::Resources::SetRoot(MOSIVO_BENCH_CONTENT);
        QuarvelMobileAds::DeploymentSettings::Use(
            QuarvelMobileAds::DeploymentSettings::Load(engine::Resources::Root() / "deployment.json"));
        auto store = engine::PrefsStore::Open(data / "prefs.sqlite");
        engine::Prefs::Use(store.get());
        engine::Random::Seed(1);
        engine::UrlOpener::SetHeadless(true);
        engine::VideoPlayer::SetWaitForFrames(true);
        SDL_Init(SDL_INIT_EVENTS);
        auto app = std::make_unique<engine::Application>(std::make_unique<engine::VirtualClock>());
        auto renderer = engine::Renderer::CreateHeadless(540, 960);
        if (renderer) renderer->Attach(*app);
        engine::AudioSystem::Start(false);
        app->AddHook(engine::Application::Phase::endOfFrame, [&] {
            if (renderer && app->GetTime().frameCount() % kDrawEvery == 0) renderer->Render(*app);
            engine::Prefs::Commit();
        });
        scenes::RegisterGameScenes(*app);
        app->LoadScene(scenes::kLoadingScene);
        engine::Node* player = app->ActiveScene()->CreateNode("Autoplay");
        app->DontDestroyOnLoad(player);
        auto* autoplay = player->AddComponent<Autoplay>();
        autoplay->levelsWanted = kMarks.back();
        autoplay->printWins = false;

        size_t next = 0;
        while (!app->QuitRequested() && next < kMarks.size() && app->GetTime().unscaledTime() < kSessionLimit) {
            app->Step();
            if (autoplay->wins() < kMarks[next]) continue;
            Sample& s = result.at[next++];
            s.rssMB = statusMB("VmRSS");
            s.peakMB = statusMB("VmHWM");
            s.heapMB = liveHeapMB();
            s.picturesMB = static_cast<double>(engine::Texture::LiveBytes()) / (1024.0 * 1024.0);
            s.textures = static_cast<double>(engine::Texture::LiveCount());
            if (renderer) {
                s.uploadedMB = static_cast<double>(renderer->Textures().Bytes()) / (1024.0 * 1024.0);
                s.textsMB = static_cast<double>(renderer->Texts().Bytes()) / (1024.0 * 1024.0);
            }
        }
        result.wins = autoplay->wins();
        result.seconds = app->GetTime().unscaledTime();
        engine::Prefs::Commit();
        engine::Prefs::Use(nullptr);
        app.reset();
        renderer.reset();
        engine::AudioSystem::Shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return result;
}

// play() in a child process; its figures come back through a pipe.
bool playInChild(bool heapPolicy, Session& out) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(pipeEnds[0]);
        Session s = play(heapPolicy);
        ssize_t written = write(pipeEnds[1], &s, sizeof s);
        _exit(written == static_cast<ssize_t>(sizeof s) ? 0 : 1);
    }
    close(pipeEnds[1]);
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&out);
    while (got < sizeof out) {
        ssize_t n = read(pipeEnds[0], bytes + got, sizeof out - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == sizeof out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void report(benchmark::State& state, const char* prefix, const Session& s) {
    for (size_t i = 0; i < kMarks.size(); ++i) {
        const std::string at = std::string(prefix) + std::to_string(kMarks[i]);
        state.counters[at + "_rss_MB"] = s.at[i].rssMB;
        state.counters[at + "_peak_MB"] = s.at[i].peakMB;
        state.counters[at + "_heap_MB"] = s.at[i].heapMB;
        state.counters[at + "_pictures_MB"] = s.at[i].picturesMB;
        state.counters[at + "_textures"] = s.at[i].textures;
        state.counters[at + "_uploaded_MB"] = s.at[i].uploadedMB;
        state.counters[at + "_texts_MB"] = s.at[i].textsMB;
    }
    const Sample &first = s.at.front(), &last = s.at.back();
    state.counters[std::string(prefix) + "peak_growth_5_to_50_MB"] = last.peakMB - first.peakMB;
    state.counters[std::string(prefix) + "heap_growth_5_to_50_MB"] = last.heapMB - first.heapMB;
    // The first house advert card (a whole collection picture over the level) comes after about a
    // dozen levels and sets the peak from then on.
    state.counters[std::string(prefix) + "peak_growth_20_to_50_MB"] = last.peakMB - s.at[2].peakMB;
    state.counters[std::string(prefix) + "wins"] = s.wins;
}

// 50 levels with the game's heap policy ("game_") and with the C library's defaults ("libc_").
void BM_FiftyLevelsMemory(benchmark::State& state) {
    for (auto _ : state) {
        Session game, libc;
        if (!playInChild(true, game) || !playInChild(false, libc)) {
            state.SkipWithError("a session did not finish");
            return;
        }
        if (game.wins < kMarks.back() || libc.wins < kMarks.back()) {
            state.SkipWithError("autoplay won fewer than 50 levels");
            return;
        }
        report(state, "game_", game);
        report(state, "libc_", libc);
        state.counters["game_peak_50_over_libc"] = game.at.back().peakMB / libc.at.back().peakMB;
    }
}
BENCHMARK(BM_FiftyLevelsMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
