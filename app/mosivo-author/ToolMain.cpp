/*
 * Runs the interactive tool from start-up to exit code. It settles the window size and the data
 * folder, opens the log, then builds the clock, the application, the renderer and the ToolApp that
 * works on both. Two hooks do the work of a frame: one passes SDL events to the tool at the input
 * phase, the other takes the screenshot at the end of the frame once its time has come. The loop
 * steps the application until it is asked to quit or the time limit is reached with no screenshot
 * pending.
 */
#include "app/mosivo-author/ToolMain.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <system_error>

#include "authoring/AuthoringTool.h"
#include "authoring/ToolApp.h"
#include "engine/platform/InstalledContent.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/time/Clock.h"

namespace fs = std::filesystem;

namespace {

// Reads a number, one character and a number, so "1280x800" gives 1280, 'x' and 800. The peek
// refuses trailing text such as "1280x800px". On false, w and h may already have been overwritten.
bool parseWindow(const std::string& text, int& w, int& h) {
    char x = 0;
    std::istringstream in(text);
    return (in >> w >> x >> h) && (x == 'x' || x == 'X') && w > 0 && h > 0 && in.peek() == EOF;
}

// A variable that is set but empty counts as unset; without HOME the path starts at the current
// folder.
fs::path defaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return fs::path(xdg) / "mosivo-author";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local/share/mosivo-author";
}

// The game sits beside the tool in the build and in an installation.
fs::path gameBeside(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Without /proc the path comes from argv0, taken relative to the current folder.
    if (ec) self = fs::absolute(argv0, ec);
    return self.parent_path() / "mosivo";
}

}  // namespace

int RunInteractiveTool(const AuthorOptions& o, const char* argv0) {
    int width = 1280, height = 800;
    if (!parseWindow(o.window, width, height)) {
        std::cerr << "--window wants WxH, e.g. 1280x800, not \"" << o.window << "\"\n";
        return 2;
    }
    if (o.headless) {
        // The last argument of 0 keeps a driver the environment already names. This has to come
        // before SDL_Init.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    const fs::path data = o.data.empty() ? defaultDataFolder() : fs::path(o.data);
    std::error_code ec;
    // The folder must exist before the log file is opened inside it.
    fs::create_directories(data, ec);
    engine::Log::OpenFile(data / "log.txt");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) engine::Log::Error(std::string("SDL_Init: ") + SDL_GetError());
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);

    std::unique_ptr<engine::Clock> clock;
    if (o.headless)
        clock = std::make_unique<engine::VirtualClock>();
    else
        clock = std::make_unique<engine::RealClock>();
    auto app = std::make_unique<engine::Application>(std::move(clock));
    auto renderer = o.headless ? engine::Renderer::CreateHeadless(width, height)
                               : engine::Renderer::CreateWindow("Mosivo level tool", width, height);
    if (!renderer) {
        std::cerr << "no window can be opened (use --headless to run without one)\n";
        return 1;
    }
    auto tool = std::make_unique<ToolApp>(*app, *renderer, ToolApp::Settings{data, engine::InstalledContent::Find(MOSIVO_DEFAULT_CONTENT), gameBeside(argv0)});
    if (!o.picture.empty()) {
        tool->Panels().picturePath = o.picture;
        tool->Tool().OpenPicture(o.picture);
    }
    engine::Log::Info("Mosivo level tool started (data: " + data.string() + ")");

    // With no screenshot wanted it counts as taken, so neither the loop nor the exit code waits
    // for one.
    bool shotTaken = o.screenshot.empty();
    app->AddHook(engine::Application::Phase::input, [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) app->Quit();
            tool->HandleEvent(e);
            // SDL leaves the dropped path to the receiver, so it is freed here, after HandleEvent
            // has had its chance to read it.
            if (e.type == SDL_DROPFILE) SDL_free(e.drop.file);
        }
    });
    app->AddHook(engine::Application::Phase::endOfFrame, [&] {
        // The small margin lets a clock that adds up to just under the wanted time, say 1.9999999
        // for 2, count as there.
        if (shotTaken || app->GetTime().unscaledTime() + 1e-6 < o.screenshotAt) return;
        shotTaken = true;
        tool->CaptureScreenshot(o.screenshot);
    });
    // A headless run without a screenshot or a time limit has nothing to wait for.
    double limit = o.seconds ? *o.seconds : (o.headless ? o.screenshotAt : -1);
    while (!app->QuitRequested()) {
        // A pending screenshot outranks the limit: with --seconds 1 and --at 3 the loop goes on to
        // 3. A negative limit means none.
        if (limit >= 0 && app->GetTime().unscaledTime() + 1e-6 >= limit && shotTaken) break;
        app->Step();
    }
    // 1 means the tool was quit before the screenshot's time came.
    int code = shotTaken ? 0 : 1;
    // The tool was built on references to the application and the renderer, so it goes first. Left
    // to the end of the scope, the renderer would go before the application.
    tool.reset();
    app.reset();
    renderer.reset();
    return code;
}
