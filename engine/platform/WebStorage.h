// The persistent data folder of the browser build lives in memory while the page runs and is kept in
// the browser's IndexedDB (emscripten's IDBFS): the page fills it from there before the game starts,
// and copies it back when asked here. On a desktop the folder is on the disk already and every call
// here is done at once.
#pragma once

#include <functional>

namespace engine {

class WebStorage {
public:
    // Copies the data folder to IndexedDB soon (not within this call); `done` runs once a copy that
    // started after this call has finished, whether it worked or not (a failure is logged once per
    // run of failures). Requests made during a copy are served together by the next one. Main thread.
    static void RequestSync(std::function<void()> done = {});
    // Runs `hidden` and then a copy each time the page is hidden (another tab, the home screen) or
    // closed: the browser may end the page after that without another frame. Later calls add more.
    static void OnPageHidden(std::function<void()> hidden);
};

}  // namespace engine
