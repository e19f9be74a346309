// The game's entry point: reads the command line, sets up the data folder, the log, the store, the
// clocks and the content root, then runs the frame loop until the game quits or the time is up.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>

#include <SDL.h>

#include "app/mosivo/Autoplay.h"
#include "app/mosivo/Options.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/platform/DataPaths.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/time/LocalClock.h"
#include "scenes/GameScenes.h"
#include "services/DeploymentSettings.h"
#include "scenes/SceneNames.h"
#include "scenes/Theme.h"

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
void onSignal(int) { gInterrupted = 1; }

constexpr const char* kStoreFile = "prefs.sqlite";

bool parseWindow(const std::string& text, int& w, int& h) {
    char x = 0;
    std::istringstream in(text);
    return (in >> w >> x >> h) && (x == 'x' || x == 'X') && w > 0 && h > 0 && in.peek() == EOF;
}

// SDL's events go to the UI; closing the window quits.
void pumpEvents(engine::Application& app, engine::Renderer* renderer) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) app.Quit();
        auto* input = engine::EventSystem::Current();
        if (input && renderer) input->HandleSdlEvent(e, renderer->InputViewport());
    }
}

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
    QuarvelMobileAds::DeploymentSettings::Use(QuarvelMobileAds::DeploymentSettings::Load(
        options.settings.empty() ? engine::Resources::Root() / "deployment.json" : std::filesystem::path(options.settings)));

    auto store = engine::PrefsStore::Open(dataDir / kStoreFile);
    engine::Prefs::Use(store.get());

    engine::Random::Seed(options.seed ? *options.seed : std::random_device{}());

    int width = 540, height = 960;
    if (!parseWindow(options.window, width, height)) {
        std::cerr << "--window wants WxH, e.g. 540x960, not \"" << options.window << "\"\n";
        return 2;
    }
    if (options.headless) {
        // No display needed: SDL draws into memory and the mixer is not opened.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (SDL_Init(SDL_INIT_EVENTS) != 0) engine::Log::Error(std::string("SDL_Init: ") + SDL_GetError());

    std::unique_ptr<engine::Clock> clock;
    if (options.headless) clock = std::make_unique<engine::VirtualClock>();
    else clock = std::make_unique<engine::RealClock>();
    auto appOwner = std::make_unique<engine::Application>(std::move(clock));
    engine::Application& app = *appOwner;

    if (!options.now.empty()) {
        auto start = engine::DateTime::Parse(options.now);
        if (!start) {
            std::cerr << "--now wants \"YYYY-MM-DD HH:MM:SS\", not \"" << options.now << "\"\n";
            return 2;
        }
        engine::Time* time = &app.GetTime();
        engine::LocalClock::Use(std::make_shared<engine::FixedStartTime>(*start, [time] { return time->unscaledTime(); }));
    }

    // The renderer comes first: it measures the screen the layout is made for.
    auto renderer = options.headless ? engine::Renderer::CreateHeadless(width, height)
                                     : engine::Renderer::CreateWindow("Mosivo", width, height);
    if (!renderer && !options.headless) {
        engine::Log::Error("no window could be opened; running headless");
        renderer = engine::Renderer::CreateHeadless(width, height);
    }
    if (renderer) {
        renderer->SetBarColor(scenes::Palette::bars);
        renderer->Attach(app);
    }
    engine::AudioSystem::Start(!options.headless);

    app.AddHook(engine::Application::Phase::input, [&app, r = renderer.get()] { pumpEvents(app, r); });
    bool shotTaken = options.screenshot.empty();
    app.AddHook(engine::Application::Phase::endOfFrame, [&] {
        if (shotTaken || app.GetTime().unscaledTime() + 1e-6 < options.screenshotAt || !renderer) return;
        shotTaken = true;
        renderer->CaptureScreenshot(app, options.screenshot);  // logs where it went, or why not
    });
    // The frame's writes reach the disk together, once the frame is over.
    app.AddHook(engine::Application::Phase::endOfFrame, [] { engine::Prefs::Commit(); });
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    scenes::RegisterGameScenes(app);
    app.LoadScene(scenes::kLoadingScene);
    if (options.autoplay) {
        engine::Node* player = app.ActiveScene()->CreateNode("Autoplay");
        app.DontDestroyOnLoad(player);
        player->AddComponent<Autoplay>()->levelsWanted = options.levels;
    }
    engine::Log::Info("Mosivo started (data: " + dataDir.string() + ")");

    double limit = options.seconds ? *options.seconds : -1;
    while (!app.QuitRequested() && !gInterrupted) {
        if (limit >= 0 && app.GetTime().unscaledTime() + 1e-6 >= limit) break;
        app.Step();
    }

    engine::Prefs::Commit();
    engine::Prefs::Use(nullptr);
    int64_t frames = app.GetTime().frameCount();
    engine::Log::Info("Mosivo stopped after " + std::to_string(frames) + " frames");
    // Scenes go before the sound system and the renderer they use.
    appOwner.reset();
    renderer.reset();
    engine::AudioSystem::Shutdown();
    return 0;
}
