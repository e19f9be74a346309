// The four comfort settings of the settings dialog: reduced motion, high-contrast highlights, larger
// tray pieces and the left-handed play row. Each is kept in the game's store (2020 on, 0 off) and
// read where it is honoured, so a change shows at once; `Changed` tells the screens that lay
// themselves out by one (the play row) to do so again.
#pragma once

#include <string_view>

#include "engine/core/Event.h"

enum class EComfort { reduced_motion = 0, high_contrast = 1, large_tray = 2, left_handed = 3 };

class ComfortSettings {
public:
    // The stored choice; a setting never chosen is off, except reduced motion, which then follows
    // the system's preference (see SetSystemReducedMotion).
    static bool Get(EComfort setting);
    // Stores the choice; raises Changed when the value really changes.
    static void Set(EComfort setting, bool on);
    // Whether the player has chosen this setting (its key is stored).
    static bool Chosen(EComfort setting);
    // The store key of a setting ("reducedMotion", "highContrast", "largeTray", "leftHanded").
    static std::string_view Key(EComfort setting);

    static bool ReducedMotion() { return Get(EComfort::reduced_motion); }
    static bool HighContrast() { return Get(EComfort::high_contrast); }
    static bool LargeTray() { return Get(EComfort::large_tray); }
    static bool LeftHanded() { return Get(EComfort::left_handed); }

    // What reduced motion reads as while the player has not chosen: the start-up passes the
    // system's wish (the browser's prefers-reduced-motion). Off until set.
    static void SetSystemReducedMotion(bool on);

    // Raised on the main thread after Set changed a value. Listeners hold weak references.
    static engine::Event<EComfort>& Changed();
};
