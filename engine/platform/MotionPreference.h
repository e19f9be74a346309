// Whether the player's system asks for less motion on screen (the browser's prefers-reduced-motion).
// The game takes it as the reduced-motion default for a player who has not chosen in the settings.
#pragma once

namespace engine {

class MotionPreference {
public:
    // True when the system asks for reduced motion; false where there is no such preference to read
    // (the desktop builds).
    static bool SystemPrefersReduced();
};

}  // namespace engine
