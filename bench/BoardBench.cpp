// The board's costs that a player feels: opening a large level (slots, neighbour pass, tray) and the
// fit test that runs on every move of a dragged piece. Run with SDL_VIDEODRIVER=dummy.
#include <benchmark/benchmark.h>

#include <memory>

#include "board/GroupGenerator.h"
#include "board/PolygonGroup.h"
#include "board/SlotGenerator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "progress/GameManager.h"
#include "scenes/LevelScreen.h"

namespace {

// A level of `columns` × `rows` cells cut into pieces of `pieceCells` cells along the columns.
LevelData bigLevel(int columns, int rows, int pieceCells) {
    LevelData level;
    level.scaleRatio = 0.5f;
    level.pictureSize = {1000, 800};
    level.posOffset = {static_cast<int>(100 * 0.125 * (3 * columns + 1)), static_cast<int>(rows / 2 * 86)};
    GroupData group;
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y) {
            group.polygonDatas.emplace_back(PosID{x, y});
            if (static_cast<int>(group.polygonDatas.size()) == pieceCells) {
                group.groupPos = {0, -300};
                level.groupDatas.push_back(group);
                group.polygonDatas.clear();
            }
        }
    if (!group.polygonDatas.empty()) level.groupDatas.push_back(group);
    return level;
}

struct Stage {
    Stage() {
        engine::Log::SetQuiet(true);
        engine::Prefs::Use(store.get());
        engine::AudioSystem::UseSilent();
        engine::Screen::SetSize(540, 960);
        engine::Scene* scene = app.CreateScene("bench");
        scene->CreateNode("Camera")->AddComponent<engine::Camera>()->SetOrthographicSize(960.0f / 540.0f * 5.4f);
        scene->CreateNode("GameManager")->AddComponent<GameManager>();
        engine::Node* canvas = engine::Canvas::Create(*scene)->GetNode();
        board = scenes::BuildLevelScreen(canvas)->GetComponent<SlotGenerator>();
        picture = std::make_shared<engine::Texture>(1000, 800);
        app.Step();
    }
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
    engine::Application app;
    SlotGenerator* board = nullptr;
    std::shared_ptr<engine::Texture> picture;
};

Stage& stage() {
    static Stage s;
    return s;
}

// Opening a level of 20 × 20 cells in 40 pieces: board slots, neighbour pass and the tray.
void BM_OpenLevel400Cells(benchmark::State& state) {
    static const LevelData level = bigLevel(20, 20, 10);
    Stage& s = stage();
    for (auto _ : state) s.board->Generate(level, s.picture, "Bench", 10, 1);
    state.counters["cells"] = 400;
}
BENCHMARK(BM_OpenLevel400Cells)->Unit(benchmark::kMillisecond);

// The fit test of a 10-cell piece against 400 board slots, as every move of a drag runs it.
void BM_FitTest10CellPieceOn400Slots(benchmark::State& state) {
    static const LevelData level = bigLevel(20, 20, 10);
    Stage& s = stage();
    s.board->Generate(level, s.picture, "Bench", 10, 1);
    PolygonGroup* piece = s.board->groupGenerator->groups.at(17);
    for (auto _ : state) s.board->ScanEquip(piece->drags);
}
BENCHMARK(BM_FitTest10CellPieceOn400Slots)->Unit(benchmark::kMicrosecond);

}  // namespace
