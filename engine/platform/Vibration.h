// The phone's vibration motor and the one device fact the game asks about it. A desktop has no
// motor: Vibrate does nothing there (and logs nothing, since a piece calls it on every touch); in a
// browser it goes to navigator.vibrate.
// Tests and tools can watch the calls through a listener.
#pragma once

#include <functional>

namespace engine {

class Vibration {
public:
    // Asks for a vibration of `milliseconds` (ignored when not positive).
    static void Vibrate(int milliseconds);
    // Whether the game runs on an Android device; false on every desktop build.
    static bool IsAndroid();

    // Called with the length of every accepted Vibrate; an empty function removes it. Main thread.
    using Listener = std::function<void(int milliseconds)>;
    static void SetListener(Listener listener);
};

}  // namespace engine
