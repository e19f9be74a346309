// Start-up as the player waits for it, each measured once in a fresh process state (the interface
// art is made or read once per process): the first frame drawn after the renderer is up, the home
// screen ready (its cards shown and drawn), and, for scale, reading and parsing everything the home
// screen shows with nothing else around. Run with SDL_VIDEODRIVER=dummy, one benchmark per process:
//   startup_bench --benchmark_filter=FirstFrame   (then =MapReady, then =ReadCatalogueBare)
#include <benchmark/benchmark.h>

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

}  // namespace
