/*
 * Keeps at most one copy to IndexedDB running and merges the requests made meanwhile into a single
 * following one. RequestSync queues its callback and marks a copy as wanted, startIfWanted
 * launches it, and mosivo_storage_copied, called by the page's script at the end, runs the
 * callbacks and starts the next copy if one is wanted. Outside the browser a request only runs its
 * callback.
 */
#include "engine/platform/WebStorage.h"

#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/core/Log.h"
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {

struct SyncState {
    bool running = false;
    bool failing = false;
    std::vector<std::function<void()>> inFlight;  // served by the copy that is running
    std::vector<std::function<void()>> next;      // asked for during it
    bool wanted = false;
    std::vector<std::function<void()>> hiddenHandlers;
};

SyncState& state() {
    static SyncState s;
    return s;
}

// The false given to syncfs selects the direction from memory to IndexedDB; true would load
// instead.
EM_JS(void, startCopy, (), {
    FS.syncfs(false, function(err) { Module["_mosivo_storage_copied"](err ? 1 : 0); });
});

EM_JS(void, watchPage, (), {
    var hidden = function() { Module["_mosivo_page_hidden"](); };
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") hidden();
    });
    window.addEventListener("pagehide", hidden);
});

void startIfWanted() {
    SyncState& s = state();
    if (s.running || !s.wanted) return;
    s.wanted = false;
    s.running = true;
    // The callbacks gathered so far belong to this copy. Later ones wait in `next`, since a
    // running copy may have missed what was written before their request.
    s.inFlight = std::move(s.next);
    s.next.clear();
    startCopy();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void mosivo_storage_copied(int failed) {
    SyncState& s = state();
    s.running = false;
    if (failed && !s.failing) Log::Error("storage: the browser refused to keep the data folder; trying again at the next save");
    if (!failed && s.failing) Log::Info("storage: the browser keeps the data folder again");
    s.failing = failed != 0;
    // Moved to a local first: a callback may call RequestSync, which can start a new copy at once
    // and refill inFlight during the loop.
    auto done = std::move(s.inFlight);
    s.inFlight.clear();
    for (auto& callback : done)
        if (callback) callback();
    startIfWanted();
}

extern "C" EMSCRIPTEN_KEEPALIVE void mosivo_page_hidden() {
    for (auto& handler : state().hiddenHandlers)
        if (handler) handler();
    WebStorage::RequestSync();
}

void WebStorage::RequestSync(std::function<void()> done) {
    SyncState& s = state();
    s.wanted = true;
    if (done) s.next.push_back(std::move(done));
    startIfWanted();
}

void WebStorage::OnPageHidden(std::function<void()> hidden) {
    SyncState& s = state();
    // The page's listeners are installed once, with the first handler; later handlers share them.
    if (s.hiddenHandlers.empty()) watchPage();
    s.hiddenHandlers.push_back(std::move(hidden));
}

#else

void WebStorage::RequestSync(std::function<void()> done) {
    if (done) done();
}

void WebStorage::OnPageHidden(std::function<void()>) {}

#endif

}  // namespace engine
