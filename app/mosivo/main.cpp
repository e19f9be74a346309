// The game's entry point: reads the command line, sets up the data folder, the log, the store, the
// clocks and the content root, then runs the frame loop until the game quits or the time is up.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>

#include "app/mosivo/Options.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/platform/DataPaths.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/time/LocalClock.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneNames.h"

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
void onSignal(int) { gInterrupted = 1; }

constexpr const char* kStoreFile = "prefs.sqlite";

int dumpPrefs() {
    auto file = engine::DataPaths::PersistentDataPath() / kStoreFile;
    // A fresh data folder has no store yet: that is an empty one, and dumping creates nothing.
    if (!std::filesystem::exists(file)) {
        std::cout << "{}\n";
        return 0;
    }
    engine::Log::SetQuiet(true);
    auto store = engine::PrefsStore::Open(file);
    std::cout << store->Dump().dump() << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto code = ParseOptions(argc, argv, options)) return *code;

    if (!options.dataDir.empty()) engine::DataPaths::SetPersistentDataPath(options.dataDir);
    if (options.prefsDump) return dumpPrefs();

    auto dataDir = engine::DataPaths::PersistentDataPath();
    engine::Log::OpenFile(dataDir / "log.txt");
    engine::Resources::SetRoot(options.content.empty() ? MOSIVO_DEFAULT_CONTENT : options.content);

    auto store = engine::PrefsStore::Open(dataDir / kStoreFile);
    engine::Prefs::Use(store.get());

    engine::Random::Seed(options.seed ? *options.seed : std::random_device{}());

    std::unique_ptr<engine::Clock> clock;
    if (options.headless) clock = std::make_unique<engine::VirtualClock>();
    else clock = std::make_unique<engine::RealClock>();
    engine::Application app(std::move(clock));

    if (!options.now.empty()) {
        auto start = engine::DateTime::Parse(options.now);
        if (!start) {
            std::cerr << "--now wants \"YYYY-MM-DD HH:MM:SS\", not \"" << options.now << "\"\n";
            return 2;
        }
        engine::Time* time = &app.GetTime();
        engine::LocalClock::Use(std::make_shared<engine::FixedStartTime>(*start, [time] { return time->unscaledTime(); }));
    }

    // The frame's writes reach the disk together, once the frame is over.
    app.AddHook(engine::Application::Phase::endOfFrame, [] { engine::Prefs::Commit(); });
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    scenes::RegisterGameScenes(app);
    app.LoadScene(scenes::kMainScene);
    engine::Log::Info("Mosivo started (data: " + dataDir.string() + ")");

    double limit = options.seconds ? *options.seconds : -1;
    while (!app.QuitRequested() && !gInterrupted) {
        if (limit >= 0 && app.GetTime().unscaledTime() + 1e-6 >= limit) break;
        app.Step();
    }

    engine::Prefs::Commit();
    engine::Prefs::Use(nullptr);
    engine::Log::Info("Mosivo stopped after " + std::to_string(app.GetTime().frameCount()) + " frames");
    return 0;
}
