// The game's entry point: reads the command line, sets up the data folder, the log, the store, the
// clocks and the content root, then runs the frame loop until the game quits or the time is up.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/mosivo/Autoplay.h"
#include "app/mosivo/Options.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/net/Downloader.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/HeapPolicy.h"
#include "engine/platform/InstalledContent.h"
#include "engine/platform/MotionPreference.h"
#include "engine/platform/SystemLanguages.h"
#include "engine/render/TextMeasure.h"
#include "engine/text/Translate.h"
#include "progress/GameLanguage.h"
#include "engine/platform/PageAddress.h"
#include "engine/platform/UrlOpener.h"
#include "engine/video/VideoPlayer.h"
#include "engine/platform/WebStorage.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/time/FramePacer.h"
#include "engine/time/FrameScheduler.h"
#include "engine/time/LocalClock.h"
#include "progress/CollectionKeys.h"
#include "progress/ComfortSettings.h"
#include "progress/DataManager.h"
#include "progress/OwnPuzzles.h"
#include "scenes/GameScenes.h"
#include "services/DeploymentSettings.h"
#include "services/FeedRunner.h"
#include "scenes/SceneNames.h"
#include "scenes/Theme.h"
#include "screens/PuzzleMaker.h"

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
void onSignal(int) { gInterrupted = 1; }
// SIGUSR1 asks a window's loop for one log line of its frames so far (bench/idle-cpu.sh reads it).
volatile std::sig_atomic_t gReportFrames = 0;
void onReportSignal(int) { gReportFrames = 1; }

constexpr const char* kStoreFile = engine::PrefsStore::kFileName;

// The layout needs room for its controls, and a larger surface only costs memory (8192 x 8192 is
// 256 MB of pixels): a window or headless surface outside these sides is refused.
constexpr int kMinWindowSide = 160;
constexpr int kMaxWindowSide = 8192;

bool parseWindow(const std::string& text, int& w, int& h) {
    char x = 0;
    std::istringstream in(text);
    return (in >> w >> x >> h) && (x == 'x' || x == 'X') && w >= kMinWindowSide && h >= kMinWindowSide &&
           w <= kMaxWindowSide && h <= kMaxWindowSide && in.peek() == EOF;
}

// Why `folder` cannot be the content folder, or "" when it holds a collection: the catalogue starts
// at Maps/Map 000, so without it there is nothing to play (a wrong path, "/", /proc, a device).
std::string contentRefusal(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return "is not a folder";
    if (!std::filesystem::is_directory(folder / "Maps", error)) return "holds no Maps folder, so no collection";
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder / "Maps" / "Map 000", error)))
        return "holds no collection (Maps/Map 000 is missing)";
    return {};
}

// SDL's events go to the UI; closing the window quits. What the frame has written so far reaches
// the disk at once when the system warns that it may suspend or end the game (a phone kills a game in
// the background without a further word), and when the window closes.
// Returns how many events came.
int pumpEvents(engine::Application& app, engine::Renderer* renderer) {
    SDL_Event e;
    int events = 0;
    while (SDL_PollEvent(&e)) {
        ++events;
        switch (e.type) {
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The GPU lost what was drawn into textures (the kept start of the frame among them).
                engine::Painter::NoteTextureChange();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                engine::Prefs::Commit();
                break;
            case SDL_APP_TERMINATING:
            case SDL_QUIT:
                engine::Prefs::Commit();
                app.Quit();
                break;
            case SDL_DROPFILE:
                // A picture (or a shared puzzle) dropped onto the window opens the creation panel,
                // on whatever screen is up.
                if (e.drop.file) {
                    PuzzleMaker::OpenLater(e.drop.file);
                    SDL_free(e.drop.file);
                    e.drop.file = nullptr;
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    engine::Prefs::Commit();
                    app.Quit();
                }
                // A window shown again may have lost what it showed: the next frame is presented
                // even if nothing in it changed.
                if (renderer && (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                                 e.window.event == SDL_WINDOWEVENT_RESTORED))
                    renderer->RequestPresent();
                break;
            default:
                break;
        }
        auto* input = engine::EventSystem::Current();
        if (input && renderer) input->HandleSdlEvent(e, renderer->InputViewport());
    }
    return events;
}

// Parses the words into `options`, with --now read as a date; an exit code when the program should
// stop at once (help, a bad option).
std::optional<int> parseCommandLine(std::vector<std::string> words, Options& options) {
    std::vector<char*> wordPointers;
    for (auto& word : words) wordPointers.push_back(word.data());
    if (auto code = ParseOptions(static_cast<int>(wordPointers.size()), wordPointers.data(), options)) return code;
    if (!options.now.empty() && !engine::DateTime::Parse(options.now)) {
        std::cerr << "--now wants \"YYYY-MM-DD HH:MM:SS\", not \"" << options.now << "\"\n";
        return 2;
    }
    return std::nullopt;
}

// The store's values, read only: a damaged store is reported (after `command`) and left where it
// is, and a data folder without a store gets nothing created in it.
std::optional<nlohmann::ordered_json> readStoreOnly(const char* command) {
    engine::Log::SetQuiet(true);
    std::string error;
    std::optional<nlohmann::ordered_json> values;
    try {
        values = engine::PrefsStore::DumpFile(engine::DataPaths::PersistentDataPath() / kStoreFile, error);
    } catch (const std::exception& e) {
        error = std::string("cannot find the data folder (") + e.what() + ")";
    }
    if (!values) std::cerr << "mosivo " << command << ": " << error << '\n';
    return values;
}

int dumpPrefs() {
    const auto values = readStoreOnly("prefs dump");
    if (!values) return 1;
    std::cout << values->dump() << '\n';
    return 0;
}

int listPuzzles() {
    // Only reads, as the store dump does: the puzzles' progress comes from a copy of the store.
    const auto values = readStoreOnly("puzzles list");
    if (!values) return 1;
    auto copy = engine::PrefsStore::OpenInMemory();
    engine::Prefs::Use(copy.get());
    for (const auto& [key, value] : values->items()) {
        if (key.rfind("OwnPuzzle", 0) != 0) continue;
        if (value.is_number_integer()) engine::Prefs::SetInt(key, value.get<int>());
        else if (value.is_string()) engine::Prefs::SetString(key, value.get<std::string>());
    }
    for (const OwnPuzzleInfo& info : OwnPuzzles::ForDataFolder().List()) std::cout << OwnPuzzles::ListLine(info) << '\n';
    engine::Prefs::Use(nullptr);
    return 0;
}

// The language catalogues: beside the content read, else (a content folder of the level tool's,
// which has none) those of the installed content.
std::filesystem::path languageFolder() {
    std::error_code ec;
    const std::filesystem::path beside = engine::Resources::Root() / "lang";
    if (std::filesystem::is_directory(beside, ec)) return beside;
    return engine::InstalledContent::Find(MOSIVO_DEFAULT_CONTENT) / "lang";
}

}  // namespace

int main(int argc, char** argv) {
    engine::HeapPolicy::Apply();
    // In a browser the test tools' options come from the page's address; a link whose test options
    // cannot be read starts the game as a plain link does, never a page that stops on a refusal.
    std::vector<std::string> words = engine::PageAddress::CommandLine(argc, argv);
    Options options;
    if (auto code = parseCommandLine(words, options)) {
        if (static_cast<int>(words.size()) == std::max(argc, 1)) return *code;
        std::cerr << "the page's test options were refused; starting without them\n";
        words.resize(static_cast<size_t>(std::max(argc, 1)));
        options = Options{};
        if (auto again = parseCommandLine(words, options)) return *again;
    }

    if (!options.dataDir.empty()) engine::DataPaths::SetPersistentDataPath(options.dataDir);
    if (options.prefsDump) return dumpPrefs();
    if (options.puzzlesList) return listPuzzles();

    int width = 540, height = 960;
    if (!parseWindow(options.window, width, height)) {
        std::cerr << "--window wants WxH, e.g. 540x960, " << kMinWindowSide << " to " << kMaxWindowSide
                  << " on a side, not \"" << engine::Log::Printable(options.window) << "\"\n";
        return 2;
    }
    if (!options.content.empty())
        if (std::string why = contentRefusal(options.content); !why.empty()) {
            std::cerr << "--content: \"" << engine::Log::Printable(options.content) << "\" " << why << "\n";
            return 2;
        }

    auto dataDir = engine::DataPaths::PersistentDataPath();
    engine::Log::OpenFile(dataDir / "log.txt");
    engine::Resources::SetRoot(options.content.empty() ? engine::InstalledContent::Find(MOSIVO_DEFAULT_CONTENT)
                                                       : std::filesystem::path(options.content));
    QuarvelMobileAds::DeploymentSettings::Use(QuarvelMobileAds::DeploymentSettings::Load(
        options.settings.empty() ? engine::Resources::Root() / "deployment.json" : std::filesystem::path(options.settings)));

    auto store = engine::PrefsStore::Open(dataDir / kStoreFile);
    engine::Prefs::Use(store.get());
    // A player who has not chosen gets the system's wish for less motion.
    ComfortSettings::SetSystemReducedMotion(engine::MotionPreference::SystemPrefersReduced());
    // A page's test language that cannot be spoken starts the game in its own language, as other
    // refused test options do; on the command line it is refused.
    const bool langFromPage = static_cast<int>(words.size()) != std::max(argc, 1);
    if (!options.lang.empty() && !GameLanguage::LooksLikeCode(options.lang)) {
        std::cerr << "--lang wants a language code such as de or pt-BR, not \"" << engine::Log::Printable(options.lang) << "\"\n";
        if (!langFromPage) return 2;
        options.lang.clear();
    }
    // A catalogue in a script the game's fonts do not cover is not offered: its texts would be boxes.
    engine::i18n::LoadCatalogues(languageFolder(), [](std::string_view text) {
        return engine::TextMeasure::CanDraw("regular", text) && engine::TextMeasure::CanDraw("bold", text);
    });
    if (!options.lang.empty() && engine::i18n::Nearest(options.lang).empty()) {
        std::string offered;
        for (const std::string& code : engine::i18n::Available()) offered += (offered.empty() ? "" : ", ") + code;
        std::cerr << "--lang: the game has no catalogue near \"" << options.lang << "\" (it has " << offered << ")\n";
        if (!langFromPage) return 2;
        options.lang.clear();
    }
    GameLanguage::Start(options.lang, engine::SystemLanguages::Preferred());

    engine::Random::Seed(options.seed ? *options.seed : std::random_device{}());

    if (options.headless) {
        // No display needed: SDL draws into memory and the mixer is not opened.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Nothing opens a browser or a mail program from a run without a window; the log says what would.
        engine::UrlOpener::SetHeadless(true);
        engine::VideoPlayer::SetWaitForFrames(true);
        // Fetches and downloads end at the same frame however fast the server answers.
        engine::Downloader::SetWaitForCompletions(true);
    }
    if (SDL_Init(SDL_INIT_EVENTS) != 0) engine::Log::Error(std::string("SDL_Init: ") + SDL_GetError());

    std::unique_ptr<engine::Clock> clock;
    // Autoplay in a browser keeps the virtual clock too, so that its runs are the desktop's frame for frame.
    if (options.headless || (options.autoplay && engine::FrameLoop::DrivenByBrowser()))
        clock = std::make_unique<engine::VirtualClock>();
    else clock = std::make_unique<engine::RealClock>();
    // Made before the application and gone after it: the frame hook below steps it.
    std::unique_ptr<Quarvel::Content::FeedRunner> feedRunner;
    auto appOwner = std::make_unique<engine::Application>(std::move(clock));
    engine::Application& app = *appOwner;

    if (!options.now.empty()) {
        auto start = engine::DateTime::Parse(options.now);  // read once already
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
        renderer->Attach(app, options.drawEveryFrame);
    }
    engine::AudioSystem::Start(!options.headless);

    int eventsThisFrame = 0;
    app.AddHook(engine::Application::Phase::input,
                [&app, &eventsThisFrame, r = renderer.get()] { eventsThisFrame = pumpEvents(app, r); });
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
#ifdef SIGUSR1
    std::signal(SIGUSR1, onReportSignal);
#endif

    // The delivered content is known before the loading scene reads the catalogue; its checks run
    // in the background from the first frame on.
    const auto& deployment = QuarvelMobileAds::DeploymentSettings::Current();
    feedRunner = Quarvel::Content::FeedRunner::ForDeployment(deployment.contentUrl, deployment.contentPublicKey, dataDir);
    // A collection the player has started stays installed when the catalogue drops it.
    feedRunner->Feed().started = [](const std::string& id) { return CollectionKeys::Started(id); };
    app.AddHook(engine::Application::Phase::input, [&app, runner = feedRunner.get()] {
        const double next = runner->Step(app.GetTime().unscaledTime(), engine::LocalClock::Now());
        if (next < std::numeric_limits<double>::infinity()) app.WakeAt(next);
    });

    DataManager::SetPlayTest(options.playTest);
    if (!options.picture.empty()) PuzzleMaker::OpenLater(options.picture);
    scenes::RegisterGameScenes(app);
    app.LoadScene(scenes::kLoadingScene);
    if (options.autoplay) {
        engine::Node* player = app.ActiveScene()->CreateNode("Autoplay");
        app.DontDestroyOnLoad(player);
        auto* autoplay = player->AddComponent<Autoplay>();
        autoplay->levelsWanted = options.levels;
        autoplay->watchAds = options.watchAds;
        autoplay->picture = options.picture;
        autoplay->pieces = options.pieces;
        autoplay->shareTo = options.shareTo;
        autoplay->mode = options.mode == "daily-puzzle"      ? EGameMode::daily_puzzle
                         : options.mode == "daily-challenge" ? EGameMode::daily_challenge
                                                             : EGameMode::campaign;
    }
    engine::Log::Info("Mosivo " MOSIVO_VERSION " started (data: " + dataDir.string() + ", content: " +
                      engine::Resources::Root().string() + ")");

    double limit = options.seconds ? *options.seconds : -1;
    auto over = [&] {
        return app.QuitRequested() || gInterrupted || (limit >= 0 && app.GetTime().unscaledTime() + 1e-6 >= limit);
    };
    // Autoplay in a browser steps a few frames per animation frame and shows the last, as a headless
    // run skips drawing, so that it does not wait on the page's drawing for every frame.
    const int framesPerShown = options.autoplay && engine::FrameLoop::DrivenByBrowser() ? 4 : 1;
    // A window without vsync is held to the game's frame rate; headless runs go as fast as they can,
    // and in a browser the page's animation frames set the pace.
    const bool paced = !options.headless && renderer && !renderer->IsHeadless() && !renderer->PacedByDisplay() &&
                       !engine::FrameLoop::DrivenByBrowser();
    engine::FramePacer pacer;
    // A window draws frames on demand: while nothing needs one, the loop waits for input or the next
    // timer (in a browser, its animation frames return at once). Autoplay keeps every frame, as it
    // plays by the frame.
    const bool onDemand = !options.headless && renderer && !renderer->IsHeadless() && !options.autoplay;
    engine::FrameScheduler scheduler;
    const auto frameCounts = [&] {
        return std::to_string(app.GetTime().frameCount()) + " frames stepped, " +
               std::to_string(renderer ? renderer->PresentedFrames() : 0) + " presented, waited " +
               std::to_string(scheduler.IdleWaits()) + " times for input or a timer";
    };
    auto frame = [&] {
        if (gReportFrames) {
            gReportFrames = 0;
            engine::Log::Info("frames so far: " + frameCounts());
        }
        if (onDemand && engine::FrameLoop::DrivenByBrowser() &&
            !scheduler.DueNow(app, SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE))
            return !over();
        for (int i = 0; i < framesPerShown; ++i) {
            if (over()) {
                if (renderer && i > 0) renderer->Draw(app);  // the moment the run ends on stays on show
                return false;
            }
            if (renderer) renderer->SetDrawing(i == framesPerShown - 1);
            const long presented = renderer ? renderer->PresentedFrames() : 0;
            app.Step();
            if (onDemand) {
                const bool shown = renderer->PresentedFrames() != presented;
                const engine::FrameScheduler::Frame done{renderer->LastFrameChanged(), eventsThisFrame > 0,
                                                         shown && renderer->PacedByDisplay()};
                if (engine::FrameLoop::DrivenByBrowser()) scheduler.Plan(app, done, app.TargetFrameRate());
                else scheduler.AfterFrame(app, done, app.TargetFrameRate());
            } else if (paced) {
                pacer.EndFrame(app.TargetFrameRate());
            }
        }
        if (onDemand && engine::FrameLoop::DrivenByBrowser()) engine::FrameLoop::Rest(scheduler.PlannedWait());
        return !over();
    };
    int exitCode = 0;
    auto finish = [&] {
        engine::Prefs::Commit();
        exitCode = app.ExitCode();
        int64_t frames = app.GetTime().frameCount();
        if (onDemand) engine::Log::Info("frames in the window: " + frameCounts());
        // In a browser the page stays with its last frame on show: nothing is torn down, and the run
        // is over once the store has reached the browser's storage.
        if (engine::FrameLoop::DrivenByBrowser()) {
            engine::WebStorage::RequestSync(
                [frames] { engine::Log::Info("Mosivo stopped after " + std::to_string(frames) + " frames"); });
            return;
        }
        engine::Prefs::Use(nullptr);
        engine::Log::Info("Mosivo stopped after " + std::to_string(frames) + " frames");
        // Scenes go before the sound system and the renderer they use.
        appOwner.reset();
        renderer.reset();
        engine::AudioSystem::Shutdown();
    };
    engine::FrameLoop::Run(frame, finish, [&] { return "so far " + frameCounts(); });
    return exitCode;
}
