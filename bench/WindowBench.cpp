// The game in a real window with SDL's software renderer, as a machine without a GPU shows it: the
// first frame after launch and the frames of play on the 400-cell level, presenting included. Needs a
// display; run under Xvfb:
//   xvfb-run -s "-screen 0 1280x1024x24" window_bench
// (SDL_VIDEODRIVER=dummy, as the other benchmarks run, is overridden here when a display is set.)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "bench/BenchStage.h"
#include "scenes/SceneNames.h"
#include "scenes/ThemePreview.h"

namespace {

// Whether a window can be opened: a display is named. SDL is then told to use it and to draw in
// software.
bool UseDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run under xvfb-run -s \"-screen 0 1280x1024x24\"");
        return false;
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    return true;
}

// From opening the window to the loading screen's first frame presented in it, as the game launches.
void BM_WindowFirstFrame(benchmark::State& state) {
    if (!UseDisplay(state)) return;
    engine::Log::SetQuiet(true);
    auto store = engine::PrefsStore::OpenInMemory();
    engine::Prefs::Use(store.get());
    engine::AudioSystem::UseSilent();
    engine::Resources::SetRoot(MOSIVO_BENCH_CONTENT);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine::Application app;
        auto renderer = engine::Renderer::CreateWindow("Mosivo", 540, 960);
        if (!renderer) {
            state.SkipWithError("no window could be opened");
            break;
        }
        renderer->Attach(app);
        scenes::RegisterGameScenes(app);
        app.LoadScene(scenes::kLoadingScene);
        app.Step();  // drawn and presented at its render phase
        state.SetIterationTime(bench::Seconds(std::chrono::steady_clock::now() - start));
    }
    engine::Prefs::Use(nullptr);
}
BENCHMARK(BM_WindowFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Frames of play in the window on the 400-cell level: a piece dragged round over the board, the
// finger moving every frame (as BM_PlayFrame/0/1 headless). Each frame is the update, the drawing
// and the present. Counters: its 99th percentile, the frame against one full-screen copy in the same
// window, opaque (x_copy) and blended (x_blend), and the present alone.
void BM_WindowPlayFrame(benchmark::State& state) {
    if (!UseDisplay(state)) return;
    static bench::GameStage stage(true);
    if (!stage.renderer || !stage.board || stage.renderer->IsHeadless()) {
        state.SkipWithError("no window or no level screen");
        return;
    }
    static const LevelData big = bench::BigLevel(20, 20, 10);
    stage.Open(big, scenes::MakePreviewPicture(1000));
    auto* events = stage.app.FindObjectOfType<engine::EventSystem>();
    const auto finger = events ? bench::PickUpPiece(stage, *events) : std::nullopt;
    if (!finger) {
        state.SkipWithError("no piece picked up");
        return;
    }
    bench::CirclingFinger circling(*events);
    auto moveFinger = [&] { circling.Move(); };
    const bench::CopyFloors floors = bench::FullScreenCopies(*stage.renderer);
    for (int i = 0; i < 240; ++i) moveFinger(), stage.app.Step();
    std::vector<double> frames, presents;
    frames.reserve(4096);
    presents.reserve(128);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        moveFinger();
        stage.app.Step();
        frames.push_back(bench::Seconds(std::chrono::steady_clock::now() - start));
    }
    for (int i = 0; i < 100; ++i) {  // the present alone, of a frame already drawn
        auto start = std::chrono::steady_clock::now();
        stage.renderer->Present();
        presents.push_back(bench::Seconds(std::chrono::steady_clock::now() - start));
    }
    events->InjectPointerUp(0, *finger);
    stage.app.RunFor(2);
    double mean = 0;
    for (double f : frames) mean += f;
    mean /= static_cast<double>(std::max<size_t>(1, frames.size()));
    bench::ReportAgainstFloors(state, floors, mean);
    state.counters["p99_ms"] = bench::Percentile(frames, 0.99) * 1e3;
    state.counters["present_ms"] = bench::Percentile(presents, 0.5) * 1e3;
}
BENCHMARK(BM_WindowPlayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
