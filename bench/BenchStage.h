// What the benchmarks share: the game's main scene on a headless 540 × 960 renderer with the packaged
// content, a level of columns × rows cells made up for size, a count of heap allocations, and the
// unit every frame is measured against (one full-screen copy, opaque and blended).
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "board/GroupGenerator.h"
#include "board/LevelData.h"
#include "board/PolygonDrag.h"
#include "board/PolygonGroup.h"
#include "board/SlotGenerator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycaster.h"
#include "progress/DataManager.h"
#include "scenes/GameScenes.h"

namespace bench {

// Heap allocations made by this program so far (operator new and malloc, counted in BenchAlloc.cpp).
uint64_t Allocations();
// Call stacks of the allocations made while tracing is on (the first few), printed to stderr: where
// a frame's allocations come from (MOSIVO_BENCH_TRACE_ALLOCATIONS=1 in the frame benchmarks).
void TraceAllocations(bool on);
void PrintAllocationTraces();

// A level of `columns` × `rows` cells cut into pieces of `pieceCells` cells along the columns.
inline LevelData BigLevel(int columns, int rows, int pieceCells) {
    LevelData level;
    level.mapID = 9, level.levelID = 5;  // not the tutorial's level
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

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The game's main scene, built as the game builds it, on the packaged content; headless, or in a
// window (which draws and presents every frame).
struct GameStage {
    explicit GameStage(bool window = false) {
        engine::Log::SetQuiet(true);
        engine::Prefs::Use(store.get());
        engine::AudioSystem::UseSilent();
        engine::Resources::SetRoot(MOSIVO_BENCH_CONTENT);
        renderer = window ? engine::Renderer::CreateWindow("Mosivo", 540, 960) : engine::Renderer::CreateHeadless(540, 960);
        if (renderer) renderer->Attach(app);
        scenes::RegisterGameScenes(app);
        app.CreateScene("Main");
        scenes::BuildMainScene(*app.Scenes().back());
        app.RunFor(1);  // the catalogue is read and the home screen shown
        board = SlotGenerator::instance();
        data = DataManager::instance();
    }
    // Opens a level and lets its opening animations end.
    void Open(const LevelData& level, std::shared_ptr<engine::Texture> picture) {
        board->Generate(level, std::move(picture), "Bench", 10, 1);
        app.RunFor(4);
    }
    // Opens the shipped level with the most cells; returns its cell count.
    size_t OpenLargestShipped() {
        const LevelData* largest = nullptr;
        size_t most = 0;
        for (const auto& map : data->mapDatas())
            for (const LevelData& level : map->levelDatas()) {
                size_t cells = 0;
                for (const GroupData& g : level.groupDatas) cells += g.polygonDatas.size();
                if (cells > most) most = cells, largest = &level;
            }
        if (largest) data->LoadLevel(*largest);
        app.RunFor(4);
        return most;
    }
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
    engine::Application app;
    std::unique_ptr<engine::Renderer> renderer;
    SlotGenerator* board = nullptr;
    DataManager* data = nullptr;
};

// Picks up the first piece showing in the tray where a player would touch it; the finger's screen
// point, or nothing when no piece answers the touch.
inline std::optional<engine::Vector2> PickUpPiece(GameStage& stage, engine::EventSystem& events) {
    for (PolygonGroup* piece : stage.board->groupGenerator->groups) {
        engine::Node* touch = piece->drags.front()->edge->Find("Touch");
        auto at = touch ? engine::Raycaster::RectPointToScreen(touch) : std::nullopt;
        if (!at || engine::Raycaster::Raycast(*at) != touch) continue;
        events.InjectPointerDown(0, *at);
        stage.app.Step();
        events.InjectPointerMove(0, *at + engine::Vector2{0, 40});
        stage.app.Step();
        if (events.DraggedNode(0)) return *at;
        events.InjectPointerUp(0, *at);
    }
    return std::nullopt;
}

// A held finger circling over the middle of the board, one turn in 240 frames (four seconds at 60 Hz):
// each Move() puts it one frame further along.
class CirclingFinger {
public:
    explicit CirclingFinger(engine::EventSystem& events) : events_(events) {}
    void Move() {
        const engine::Vector2 centre{engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.55f};
        const float radius = engine::Screen::Width() * 0.3f;
        const float turn = static_cast<float>(frame_++ % 240) / 240.0f * 6.2831853f;
        events_.InjectPointerMove(0, centre + engine::Vector2{std::cos(turn), std::sin(turn)} * radius);
    }

private:
    engine::EventSystem& events_;
    int64_t frame_ = 0;
};

// The unit every frame is measured against: one full-screen copy of a 540 × 960 picture on
// `renderer`, opaque (SDL_BLENDMODE_NONE, the floor a frame is compared with) and blended (as SDL
// copies a texture made from a surface with an alpha channel), each the median of runs taken in
// turn so that both see the same load.
struct CopyFloors {
    double opaque = 0;   // seconds
    double blended = 0;  // seconds
};

inline CopyFloors FullScreenCopies(engine::Renderer& renderer) {
    SDL_Renderer* sdl = renderer.GetSdlRenderer();
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 540, 960);
    std::vector<uint32_t> pixels(540 * 960);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    SDL_UpdateTexture(t, nullptr, pixels.data(), 540 * 4);
    std::vector<double> opaque, blended;
    const auto once = [&](SDL_BlendMode mode, std::vector<double>& times) {
        SDL_SetTextureBlendMode(t, mode);
        auto start = std::chrono::steady_clock::now();
        SDL_RenderCopy(sdl, t, nullptr, nullptr);
        SDL_RenderFlush(sdl);
        times.push_back(Seconds(std::chrono::steady_clock::now() - start));
    };
    for (int i = 0; i < 101; ++i) {
        once(SDL_BLENDMODE_NONE, opaque);
        once(SDL_BLENDMODE_BLEND, blended);
    }
    SDL_DestroyTexture(t);
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(opaque), median(blended)};
}

// A frame's time against both floors: the counters copy_ms and blend_ms (the floors), x_copy (against
// the opaque copy) and x_blend (against the blended one).
inline void ReportAgainstFloors(benchmark::State& state, const CopyFloors& floors, double frameSeconds) {
    state.counters["copy_ms"] = floors.opaque * 1e3;
    state.counters["blend_ms"] = floors.blended * 1e3;
    state.counters["x_copy"] = floors.opaque > 0 ? frameSeconds / floors.opaque : 0;
    state.counters["x_blend"] = floors.blended > 0 ? frameSeconds / floors.blended : 0;
}

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    auto k = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

}  // namespace bench
