// The home screen and the level list at the sizes a long-lived game reaches: opening the level list
// of a 50-level collection (thumbnails made from the pictures, read from their cache files, or kept
// from an earlier list) with the memory it adds, and one frame of the map's card size effect with
// 100 collections. Run with SDL_VIDEODRIVER=dummy; the content is made up in a temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchStage.h"
#include "engine/platform/DataPaths.h"
#include "engine/resources/Texture.h"
#include "progress/Extension.h"
#include "progress/MapData.h"
#include "screens/LevelThumbnails.h"
#include "screens/LevelUI.h"
#include "screens/MapUI.h"

namespace fs = std::filesystem;

namespace {

constexpr int kListLevels = 50;
constexpr int kCollections = 100;

const char* const kOneCellLevel =
    R"({"scale_ratio":1,"picture_size_x":100,"picture_size_y":86,"offset_x":50,"offset_y":43,)"
    R"("groups":[{"group_pos_x":0,"group_pos_y":-300,"hexagons":[{"pos_x":0,"pos_y":0}]}]})";

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Collection 0 has 50 levels with 1000 × 800 pictures (the largest the game ships); collections 1
// to 99 have one level each.
fs::path makeContent() {
    fs::path root = fs::temp_directory_path() / "mosivo-screens-bench";
    fs::remove_all(root);
    engine::Texture picture(1000, 800);
    std::vector<engine::Color32> px(1000 * 800);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1000; ++x)
            px[static_cast<size_t>(y) * 1000 + static_cast<size_t>(x)] = {static_cast<uint8_t>(x / 4),
                                                                            static_cast<uint8_t>(y / 4), 120, 255};
    picture.SetPixels(px);
    const auto jpeg = picture.EncodeToJPG();
    for (int m = 0; m < kCollections; ++m) {
        const fs::path map = root / ("Maps/Map " + Extension::ConvertToStt(m, 3));
        writeText(map / "Map Content.txt", "{\"category\":\"Bench " + std::to_string(m) + "\",\"star_requirement\":0}");
        const int levels = m == 0 ? kListLevels : 1;
        for (int l = 0; l < levels; ++l) {
            const fs::path level = map / ("Level " + Extension::ConvertToStt(l, 3));
            writeText(level / "level content.txt", kOneCellLevel);
            if (m == 0) std::ofstream(level / "picture.jpg", std::ios::binary)
                            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        }
    }
    return root;
}

long residentKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return 0;
}

struct ScreensStage {
    ScreensStage() {
        engine::Log::SetQuiet(true);
        engine::Prefs::Use(store.get());
        engine::AudioSystem::UseSilent();
        content = makeContent();
        engine::Resources::SetRoot(content);
        engine::DataPaths::SetPersistentDataPath(content / "data");
        engine::Prefs::SetInt("Tutorial", 2020);
        engine::Prefs::SetInt("notANewbie", 2020);
        engine::Prefs::SetInt("Map0CurrentLevel", kListLevels);  // every level passed: all 50 thumbnails
        renderer = engine::Renderer::CreateHeadless(540, 960);
        if (renderer) renderer->Attach(app, true);  // draw every frame, as a phone does
        scenes::RegisterGameScenes(app);
        app.CreateScene("Main");
        scenes::BuildMainScene(*app.Scenes().back());
        app.RunFor(7);  // the catalogue, the curtain
        list = LevelUI::instance();
        map = MapUI::instance();
        data = DataManager::instance();
    }
    ~ScreensStage() {
        renderer.reset();
        engine::Prefs::Use(nullptr);
        fs::remove_all(content);
    }
    // Opens the list and draws the frame that shows it.
    void openList() {
        list->ViewLevels(*data->GetMapData(0));
        app.RunFrames(1);
    }
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
    fs::path content;
    engine::Application app;
    std::unique_ptr<engine::Renderer> renderer;
    LevelUI* list = nullptr;
    MapUI* map = nullptr;
    DataManager* data = nullptr;
};

ScreensStage& stage() {
    static ScreensStage s;
    return s;
}

// kind 0: thumbnails made from the pictures; 1: read from their cache files; 2: kept in memory.
void BM_LevelListOpen50(benchmark::State& state) {
    ScreensStage& s = stage();
    const int kind = static_cast<int>(state.range(0));
    const long before = residentKb("VmRSS:");
    long added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (kind < 2) LevelThumbnails::Clear();
        if (kind == 0) fs::remove_all(s.content / "data" / "thumbnails");
        s.list->InstantClose();
        s.app.RunFrames(1);
        const long rss = residentKb("VmRSS:");
        state.ResumeTiming();
        s.openList();
        state.PauseTiming();
        added = std::max(added, residentKb("VmRSS:") - rss);
        state.ResumeTiming();
    }
    state.counters["list_MB"] = static_cast<double>(added) / 1024.0;
    state.counters["rss_from_start_MB"] = static_cast<double>(residentKb("VmRSS:") - before) / 1024.0;
    state.counters["peak_rss_MB"] = static_cast<double>(residentKb("VmHWM:")) / 1024.0;
    state.counters["buttons"] = static_cast<double>(s.list->Buttons().size());
}
BENCHMARK(BM_LevelListOpen50)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame's size effect over the unfinished cards, and the whole frame it is part of while the
// list glides.
void BM_MapSizeEffect100(benchmark::State& state) {
    ScreensStage& s = stage();
    s.list->InstantClose();
    s.app.RunFrames(2);
    const bool wholeFrame = state.range(0) == 1;
    float y = 0;
    for (auto _ : state) {
        y = y > 20000 ? 0 : y + 37;
        if (s.map->scrollContent) s.map->scrollContent->SetLocalPosition({0, y});
        if (wholeFrame) s.app.RunFrames(1);
        else s.map->LateUpdate();
    }
    state.counters["cards"] = static_cast<double>(s.map->unfinishesMapButtons.size());
}
BENCHMARK(BM_MapSizeEffect100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
