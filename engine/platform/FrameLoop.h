// Who calls the game's frames. On a desktop the program's own loop runs them back to back; in a
// browser the page's animation frames do (a loop there would freeze the tab), so nothing after the
// loop can wait in main() for it to end.
#pragma once

#include <functional>
#include <string>

namespace engine {

class FrameLoop {
public:
    // Calls `frame` until it returns false, then `finish` once. On a desktop both run before Run
    // returns. In a browser `frame` runs once per animation frame and Run never returns to its
    // caller; the caller's locals stay alive for the calls. Main thread; once per program.
    // `detail`, where given, adds to the browser's periodic frame report (what the frames did).
    static void Run(std::function<bool()> frame, std::function<void()> finish,
                    std::function<std::string()> detail = {});
    // Whether frames come from the browser (Run does not return).
    static bool DrivenByBrowser();
    // In a browser, from inside `frame`: no frame is needed for `seconds`, so the page asks for no
    // animation frame until then, or until an input or window event comes (SDL's queue). A still
    // screen then costs the page nothing between its timers. Elsewhere it does nothing (the
    // desktop loop waits on its own).
    static void Rest(double seconds);
};

}  // namespace engine
