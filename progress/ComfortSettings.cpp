/*
 * Keeps each comfort choice as a number in the store, where a missing key means not chosen; only
 * then does the system's wish, held in memory, count for reduced motion.
 */
#include "progress/ComfortSettings.h"

#include "engine/storage/Prefs.h"
#include "progress/GameModes.h"

namespace {

bool& systemReducedMotion() {
    static bool on = false;
    return on;
}

}  // namespace

std::string_view ComfortSettings::Key(EComfort setting) {
    switch (setting) {
        case EComfort::reduced_motion: return "reducedMotion";
        case EComfort::high_contrast: return "highContrast";
        case EComfort::large_tray: return "largeTray";
        case EComfort::left_handed: return "leftHanded";
    }
    return "reducedMotion";
}

bool ComfortSettings::Chosen(EComfort setting) { return engine::Prefs::HasKey(Key(setting)); }

bool ComfortSettings::Get(EComfort setting) {
    if (!Chosen(setting)) return setting == EComfort::reduced_motion && systemReducedMotion();
    // A stored number other than kStoredTrue reads as off.
    return engine::Prefs::GetInt(Key(setting), 0) == kStoredTrue;
}

void ComfortSettings::Set(EComfort setting, bool on) {
    // Taken through Get, so a first choice equal to the system's wish is stored but raises
    // nothing.
    const bool before = Get(setting);
    engine::Prefs::SetInt(Key(setting), on ? kStoredTrue : 0);
    if (before != on) Changed().Invoke(setting);
}

void ComfortSettings::SetSystemReducedMotion(bool on) { systemReducedMotion() = on; }

engine::Event<EComfort>& ComfortSettings::Changed() {
    static engine::Event<EComfort> event;
    return event;
}
