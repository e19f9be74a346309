// The one settings-and-progress store that game code reads and writes, as a set of static calls.
// The application opens a PrefsStore, installs it here with Use(), and commits it every frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/PrefsStore.h"

namespace engine {

class Prefs {
public:
    // Installs the store the calls below go to; nullptr uninstalls it. The store is not owned: the
    // application keeps it alive until it installs another one or nullptr. Main thread only.
    static void Use(PrefsStore* store);
    static PrefsStore* Current();

    // With no store installed, reads give `def`, and writes are dropped; the first dropped write
    // after each Use() is logged as an error, the rest silently.
    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0);
    static std::string GetString(std::string_view key, std::string def = "");
    static bool HasKey(std::string_view key);

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // PrefsStore::Commit() of the installed store; false with no store (nothing was kept to save).
    static bool Commit();

    // Watching the keys that start with `prefix`: ChangesTo(watch) grows at every write to one of
    // them (and at every Use() and DeleteAll()), so what was worked out from those values holds while
    // it stays the same. Watches last for the program; Watch() with a prefix already watched gives
    // the same watch.
    static int Watch(std::string_view prefix);
    static uint64_t ChangesTo(int watch);

private:
    // The installed store, or nullptr after reporting the dropped write; `key` is the one written
    // (empty: every key).
    static PrefsStore* storeForWrite(std::string_view key);
};

}  // namespace engine
