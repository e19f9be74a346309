// Frame time of the headless renderer on a board-like screen: the background, a panel and a board of
// hexagon cells each showing its window of a level picture, with borders, plus the screen's buttons
// and labels. Run with SDL_VIDEODRIVER=dummy.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/BenchStage.h"
#include "board/GroupGenerator.h"
#include "board/PolygonGroup.h"
#include "scenes/ThemePreview.h"

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HexagonMask.h"
#include "engine/ui/Raycaster.h"
#include "engine/platform/Screen.h"
#include "board/PolygonDrag.h"
#include "scenes/Theme.h"
#include "scenes/ThemePreview.h"

namespace {

using engine::Node;

// A board of columns × rows flat-topped cells filling about 1000 canvas units across.
void buildBoard(Node* parent, int columns, int rows, bool borders) {
    auto picture = scenes::MakePreviewPicture(1024);
    const float w = 1000.0f / (0.75f * (columns - 1) + 1), h = w * 0.8660254f;
    const float boardW = 1000, boardH = h * rows + h * 0.5f;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            Node* cell = parent->AddChild("Cell");
            float x = -boardW * 0.5f + w * 0.5f + c * w * 0.75f;
            float y = boardH * 0.5f - h * 0.5f - r * h - (c % 2 ? h * 0.5f : 0);
            cell->SetLocalPosition({x, y});
            cell->SetRectSize({w - 3, h - 3});
            auto* hex = cell->AddComponent<engine::HexagonMask>();
            hex->SetTexture(picture);
            hex->SetUvRect({(x - w * 0.5f) / boardW + 0.5f, (y - h * 0.5f) / boardH + 0.5f, w / boardW, h / boardH});
            if (borders) {
                hex->SetBorderWidth(3);
                hex->SetBorderColor(engine::Color::Hex(0xffffff, 0.5f));
            }
        }
}

// Arguments: viewport width (height is 16:9 portrait), cell borders on or off. 20 × 15 = 300 cells.
void BM_Board300Cells(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = width * 16 / 9;
    engine::Application app;
    auto renderer = engine::Renderer::CreateHeadless(width, height);
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    engine::Scene* scene = app.CreateScene("Bench");
    scene->CreateNode("Camera")->AddComponent<engine::Camera>()->SetOrthographicSize(height / static_cast<float>(width) * 5.4f);
    Node* canvas = engine::Canvas::Create(*scene)->GetNode();
    scenes::Theme::MakeBackground(canvas);
    Node* panel = scenes::Theme::MakePanel(canvas, {1040, 960});
    buildBoard(panel, 20, 15, state.range(1) != 0);
    Node* top = canvas->AddChild("Top");
    top->SetLocalPosition({0, 800});
    scenes::Theme::MakeCounter(top, scenes::EIcon::coin, "1,250")->SetLocalPosition({-300, 0});
    scenes::Theme::MakeTitle(canvas, "Level 12")->SetLocalPosition({0, 640});
    scenes::Theme::MakeButton(canvas, "Hint", scenes::EButtonStyle::gold)->SetLocalPosition({0, -700});
    renderer->Render(app);  // uploads and first text renders stay out of the timing
    for (auto _ : state) renderer->Render(app);
    state.counters["draws"] = renderer->LastFrameStats().draws;
}
BENCHMARK(BM_Board300Cells)->Args({540, 1})->Args({540, 0})->Args({1080, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame of play on the game's level screen at 540 × 960: update (Application::Step) plus the
// software render, the level open and its opening animations over. Arguments: the level (0 = a
// made-up level of 20 × 20 cells (400), 1 = the largest shipped level) and what the player does
// (0 = nothing, 1 = drags a piece round and round over the board, the finger moving every frame, so
// the piece follows it and the places it would fit light up and fade as in play). Counters: the frame
// against one full-screen copy measured in the same run, opaque (x_copy, the floor) and blended
// (x_blend), with both copies' times (copy_ms, blend_ms), its 99th percentile, the draw
// calls, the primitives copied from the last frame, the pixels drawn again, the primitives under the
// change copied from the kept floor, those under a dragged piece copied from the kept board layer and
// the allocations a frame.
void BM_PlayFrame(benchmark::State& state) {
    static bench::GameStage stage;
    if (!stage.renderer || !stage.board) {
        state.SkipWithError("no renderer or no level screen");
        return;
    }
    static const LevelData big = bench::BigLevel(20, 20, 10);
    if (state.range(0) == 0) stage.Open(big, scenes::MakePreviewPicture(1000));
    else stage.OpenLargestShipped();
    auto* events = stage.app.FindObjectOfType<engine::EventSystem>();
    std::optional<engine::Vector2> finger;
    if (state.range(1) != 0 && (!events || !(finger = bench::PickUpPiece(stage, *events)))) {
        state.SkipWithError("no piece picked up");
        return;
    }
    std::optional<bench::CirclingFinger> circling;
    if (finger) circling.emplace(*events);
    auto moveFinger = [&] {
        if (circling) circling->Move();
    };
    const bench::CopyFloors floors = bench::FullScreenCopies(*stage.renderer);
    for (int i = 0; i < 240; ++i) {  // warm: one whole turn
        moveFinger();
        stage.app.Step();
        stage.renderer->Render(stage.app);
    }
    std::vector<double> frames;
    frames.reserve(4096);
    uint64_t allocations = 0;
    double update = 0, draws = 0, reused = 0, redrawn = 0, floored = 0, layered = 0;
    const bool trace = std::getenv("MOSIVO_BENCH_TRACE_ALLOCATIONS") != nullptr;
    if (trace) bench::TraceAllocations(true);
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        auto start = std::chrono::steady_clock::now();
        moveFinger();
        stage.app.Step();
        auto stepped = std::chrono::steady_clock::now();
        stage.renderer->Render(stage.app);
        update += bench::Seconds(stepped - start);
        frames.push_back(bench::Seconds(std::chrono::steady_clock::now() - start));
        allocations += bench::Allocations() - before;
        draws += stage.renderer->LastFrameStats().draws;
        reused += stage.renderer->LastFrameStats().reused;
        redrawn += stage.renderer->LastFrameStats().redrawn;
        floored += stage.renderer->LastFrameStats().floored;
        layered += stage.renderer->LastFrameStats().layered;
    }
    if (trace) {
        bench::TraceAllocations(false);
        bench::PrintAllocationTraces();
    }
    if (finger) {
        events->InjectPointerUp(0, *finger);
        stage.app.RunFor(2);
    }
    const double n = static_cast<double>(std::max<size_t>(1, frames.size()));
    double mean = 0;
    for (double f : frames) mean += f;
    mean /= n;
    bench::ReportAgainstFloors(state, floors, mean);
    state.counters["update_ms"] = update * 1e3 / n;
    state.counters["cells"] = static_cast<double>(stage.board->slots.size());
    state.counters["p99_ms"] = bench::Percentile(frames, 0.99) * 1e3;
    state.counters["draws"] = draws / n;
    state.counters["reused"] = reused / n;
    state.counters["redrawn_px"] = redrawn / n;
    state.counters["floored"] = floored / n;
    state.counters["layered"] = layered / n;
    state.counters["nodes"] = stage.renderer->LastFrameStats().nodes;
    state.counters["allocs"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_PlayFrame)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
