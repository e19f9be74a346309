// Start-up as the player waits for it, each measured once in a fresh process state (the interface
// art is made or read once per process): the first frame drawn after the renderer is up, the home
// screen ready (its cards shown and drawn), and, for scale, reading and parsing everything the home
// screen shows with nothing else around. Run with SDL_VIDEODRIVER=dummy, one benchmark per process:
//   startup_bench --benchmark_filter=BM_FirstFrame/   (then =BM_MapReady/, then =BM_ReadCatalogueBare/)
// bench/startup-runs.sh runs the map's readiness and the bare read so, many times, and prints the ratios.
// From the outside, the game binary launched headless to draw its first frame and quit, against the
// same binary printing its help (what loading the program costs before main does anything):
//   startup_bench --benchmark_filter=Launch
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "bench/BenchStage.h"
#include "engine/json/Json.h"
#include "progress/MapData.h"
#include "scenes/SceneNames.h"
#include "screens/MapUI.h"

namespace {

struct Launch {
    Launch() {
        engine::Log::SetQuiet(true);
        engine::Prefs::Use(store.get());
        engine::AudioSystem::UseSilent();
        engine::Resources::SetRoot(MOSIVO_BENCH_CONTENT);
    }
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
};

// From creating the renderer to the loading screen's first frame drawn.
void BM_FirstFrame(benchmark::State& state) {
    Launch launch;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine::Application app;
        auto renderer = engine::Renderer::CreateHeadless(540, 960);
        renderer->Attach(app);
        scenes::RegisterGameScenes(app);
        app.LoadScene(scenes::kLoadingScene);
        app.Step();
        renderer->Render(app);
        state.SetIterationTime(bench::Seconds(std::chrono::steady_clock::now() - start));
    }
}
BENCHMARK(BM_FirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// From creating the renderer to the home screen's collection cards on screen, drawing every frame
// as a window would, on the real clock a window runs on (the catalogue reads as much a frame as
// the frame's time allows).
void BM_MapReady(benchmark::State& state) {
    Launch launch;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine::Application app(std::make_unique<engine::RealClock>());
        auto renderer = engine::Renderer::CreateHeadless(540, 960);
        renderer->Attach(app);
        scenes::RegisterGameScenes(app);
        app.LoadScene(scenes::kLoadingScene);
        int frames = 0;
        for (; frames < 600; ++frames) {
            app.Step();
            renderer->Render(app);
            DataManager* data = DataManager::instance();
            if (data && data->loaded()) break;
        }
        state.SetIterationTime(bench::Seconds(std::chrono::steady_clock::now() - start));
        state.counters["frames"] = frames + 1;
    }
}
BENCHMARK(BM_MapReady)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reading and parsing what the home screen shows, bare: every collection header, icon and level file.
void BM_ReadCatalogueBare(benchmark::State& state) {
    Launch launch;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::vector<MapData> maps;
        for (int n = 0;; ++n) {
            auto text = engine::Resources::LoadText(MapData::Folder(n) + "/Map Content");
            if (!text) break;
            auto header = engine::Json::Parse(*text, "header");
            maps.emplace_back(header ? std::optional<std::string>(header->GetString("category")) : std::nullopt, n, 0);
        }
        benchmark::DoNotOptimize(maps.data());
        state.SetIterationTime(bench::Seconds(std::chrono::steady_clock::now() - start));
    }
}
BENCHMARK(BM_ReadCatalogueBare)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs the game binary with `args` to its exit (output to /dev/null); false if it failed.
bool runGame(std::vector<std::string> args) {
    args.insert(args.begin(), MOSIVO_GAME_BINARY);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Launch, the loading screen's first frame drawn (every frame is drawn, as in a window), quit.
void BM_LaunchFirstFrame(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / ("mosivo-launch-bench-" + std::to_string(getpid()));
    runGame({"--headless", "--data-dir", data.string(), "--seconds", "0.001"});  // the first run makes the store
    for (auto _ : state)
        if (!runGame({"--headless", "--draw-every-frame", "--data-dir", data.string(), "--seconds", "0.001"}))
            state.SkipWithError("the game did not run");
    std::error_code error;
    std::filesystem::remove_all(data, error);
}
BENCHMARK(BM_LaunchFirstFrame)->Repetitions(5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Launch, print the help, quit: the cost of loading the program and its libraries.
void BM_LaunchHelp(benchmark::State& state) {
    for (auto _ : state)
        if (!runGame({"--help"})) state.SkipWithError("the game did not run");
}
BENCHMARK(BM_LaunchHelp)->Repetitions(5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
