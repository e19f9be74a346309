// The board's costs that a player feels: opening a large level (slots, neighbour pass, tray) and the
// fit test that runs on every move of a dragged piece. Run with SDL_VIDEODRIVER=dummy.
#include <benchmark/benchmark.h>

#include "bench/BenchStage.h"
#include "board/PolygonDrag.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycaster.h"

#include <memory>

#include "board/GroupGenerator.h"
#include "board/PolygonGroup.h"
#include "board/SlotGenerator.h"
#include "board/TrayReach.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/SoundManager.h"
#include "scenes/LevelScreen.h"

namespace {

struct Stage {
    Stage() {
        engine::Log::SetQuiet(true);
        engine::Prefs::Use(store.get());
        engine::AudioSystem::UseSilent();
        engine::Screen::SetSize(540, 960);
        engine::Scene* scene = app.CreateScene("bench");
        scene->CreateNode("Camera")->AddComponent<engine::Camera>()->SetOrthographicSize(960.0f / 540.0f * 5.4f);
        scene->CreateNode("GameManager")->AddComponent<GameManager>();
        // The managers the level screen asks for, as in the game: missing, each lookup would walk
        // the scene again after every change to it.
        scene->CreateNode("SoundManager")->AddComponent<SoundManager>();
        scene->CreateNode("DataManager")->AddComponent<DataManager>();
        events = scene->CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
        engine::Node* canvas = engine::Canvas::Create(*scene)->GetNode();
        board = scenes::BuildLevelScreen(canvas)->GetComponent<SlotGenerator>();
        picture = std::make_shared<engine::Texture>(1000, 800);
        app.Step();
    }
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
    engine::Application app;
    SlotGenerator* board = nullptr;
    engine::EventSystem* events = nullptr;
    std::shared_ptr<engine::Texture> picture;
};

Stage& stage() {
    static Stage s;
    return s;
}

// Opening a level of 20 × 20 cells in 40 pieces: board slots, neighbour pass and the tray.
void BM_OpenLevel400Cells(benchmark::State& state) {
    static const LevelData level = bench::BigLevel(20, 20, 10);
    Stage& s = stage();
    for (auto _ : state) s.board->Generate(level, s.picture, "Bench", 10, 1);
    state.counters["cells"] = 400;
}
BENCHMARK(BM_OpenLevel400Cells)->Unit(benchmark::kMillisecond);

// The fit test of a 10-cell piece against 400 board slots, as every move of a drag runs it.
void BM_FitTest10CellPieceOn400Slots(benchmark::State& state) {
    static const LevelData level = bench::BigLevel(20, 20, 10);
    Stage& s = stage();
    s.board->Generate(level, s.picture, "Bench", 10, 1);
    PolygonGroup* piece = s.board->groupGenerator->groups.at(17);
    for (auto _ : state) s.board->ScanEquip(piece->drags);
}
BENCHMARK(BM_FitTest10CellPieceOn400Slots)->Unit(benchmark::kMicrosecond);

// The board alone (slots and the neighbour pass that hides inner borders) for 10 × 10, 20 × 20 and
// 40 × 40 cells.
void BM_BuildBoard(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const LevelData level = bench::BigLevel(side, side, 10);
    Stage& s = stage();
    s.board->Generate(level, s.picture, "Bench", 10, 1);
    for (auto _ : state) s.board->BuildBoard(level);
    state.counters["cells"] = side * side;
}
BENCHMARK(BM_BuildBoard)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

// One move of a dragged 10-cell piece over the 400-cell board, end to end: the pointer event through
// the event system, the piece following the finger and the fit test. Counts heap allocations a move.
void BM_DragMove400Cells(benchmark::State& state) {
    static const LevelData level = bench::BigLevel(20, 20, 10);
    Stage& s = stage();
    s.board->Generate(level, s.picture, "Bench", 10, 1);
    s.app.RunFor(4);
    engine::Camera* camera = engine::Camera::Main();
    // The first piece showing in the tray, touched where a player would.
    engine::Vector2 finger;
    PolygonGroup* held = nullptr;
    for (PolygonGroup* piece : s.board->groupGenerator->groups) {
        engine::Node* touch = piece->drags.front()->edge->Find("Touch");
        auto at = touch ? engine::Raycaster::RectPointToScreen(touch) : std::nullopt;
        if (at && engine::Raycaster::Raycast(*at) == touch) {
            finger = *at;
            held = piece;
            break;
        }
    }
    s.events->InjectPointerDown(0, finger);
    s.app.RunFor(0.5);
    s.events->InjectPointerMove(0, finger + engine::Vector2{0, 40});
    if (!held || !s.events->DraggedNode(0)) {
        state.SkipWithError("no piece picked up");
        return;
    }
    // The finger where the piece's first cell lies over its own slot: the piece fits, its places lit.
    PolygonDrag* first = held->drags.front();
    const engine::Vector2 over = finger + engine::Vector2{0, 40} +
                                 camera->WorldToScreenPoint(s.board->FindSlot(first->posID)->GetNode()->Position()) -
                                 camera->WorldToScreenPoint(first->GetNode()->Position());
    // Warm: the first moves grow the buffers the later ones reuse.
    for (int i = 0; i < 64; ++i) s.events->InjectPointerMove(0, over + engine::Vector2{static_cast<float>(i % 8), 0});
    const uint64_t before = bench::Allocations();
    int64_t moves = 0;
    for (auto _ : state) {
        s.events->InjectPointerMove(0, over + engine::Vector2{static_cast<float>(moves % 4), static_cast<float>(moves % 3)});
        ++moves;
    }
    state.counters["allocs"] = static_cast<double>(bench::Allocations() - before) / static_cast<double>(std::max<int64_t>(1, moves));
    state.counters["lit"] = static_cast<double>(s.board->viewSlots.size());
    s.events->InjectPointerUp(0, over);
    s.app.RunFor(1);
}
BENCHMARK(BM_DragMove400Cells)->Unit(benchmark::kMicrosecond);

// The wider grip of the tray on a touch that misses every cell: the nearest of 40 resting pieces
// (400 cells) within reach, as a pointer-down runs it. Counts heap allocations a touch.
void BM_TrayGrip40Pieces(benchmark::State& state) {
    static const LevelData level = bench::BigLevel(20, 20, 10);
    Stage& s = stage();
    s.board->Generate(level, s.picture, "Bench", 10, 1);
    s.app.RunFor(4);
    auto* reach = s.board->GetNode()->GetComponentInChildren<TrayReach>();
    if (!reach) {
        state.SkipWithError("no tray reach");
        return;
    }
    PolygonDrag* cell = s.board->groupGenerator->groups.at(17)->drags.front();
    const engine::Vector2 beside = cell->maskImage->Position() + engine::Vector2{0.45f, 0};
    const uint64_t before = bench::Allocations();
    int64_t touches = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reach->PieceAt(beside));
        ++touches;
    }
    state.counters["allocs"] = static_cast<double>(bench::Allocations() - before) / static_cast<double>(std::max<int64_t>(1, touches));
}
BENCHMARK(BM_TrayGrip40Pieces)->Unit(benchmark::kMicrosecond);

}  // namespace
