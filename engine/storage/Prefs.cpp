/*
 * Forwards static calls to the installed store and counts changes per watched prefix, so callers
 * can tell whether values they worked out are stale. Reads go straight to the store or fall back
 * to the given default. Writes and deletes pass through storeForWrite(), which counts the change
 * and then hands back the store or nullptr. The store pointer, the reported flag and the watch
 * list are shared without a lock.
 */
#include "engine/storage/Prefs.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

PrefsStore* current = nullptr;
bool droppedWriteReported = false;
struct Watched {
    std::string prefix;
    uint64_t changes = 0;
};
std::vector<Watched>& watched() {
    static std::vector<Watched> w;
    return w;
}

// An empty key counts for every watch. Writing "ab1" raises the watches on "ab" and "", but not
// the one on "b".
void noteChange(std::string_view key) {
    for (Watched& w : watched())
        if (key.empty() || key.starts_with(w.prefix)) ++w.changes;
}

}  // namespace

void Prefs::Use(PrefsStore* store) {
    noteChange({});
    current = store;
    droppedWriteReported = false;
}

PrefsStore* Prefs::Current() { return current; }

int Prefs::Watch(std::string_view prefix) {
    auto& w = watched();
    // Entries are never removed or reordered, so an index handed out stays valid.
    for (size_t i = 0; i < w.size(); ++i)
        if (w[i].prefix == prefix) return static_cast<int>(i);
    w.push_back({std::string(prefix), 0});
    return static_cast<int>(w.size() - 1);
}

uint64_t Prefs::ChangesTo(int watch) {
    const auto& w = watched();
    return watch >= 0 && static_cast<size_t>(watch) < w.size() ? w[static_cast<size_t>(watch)].changes : 0;
}

PrefsStore* Prefs::storeForWrite(std::string_view key) {
    // Counted before the store is looked at, so a dropped write or one that repeats the old value
    // raises the count too.
    noteChange(key);
    if (current == nullptr && !droppedWriteReported) {
        Log::Error("prefs: a value was written with no store installed; it and any more are dropped");
        droppedWriteReported = true;
    }
    return current;
}

int Prefs::GetInt(std::string_view key, int def) { return current ? current->GetInt(key, def) : def; }

float Prefs::GetFloat(std::string_view key, float def) {
    return current ? current->GetFloat(key, def) : def;
}

std::string Prefs::GetString(std::string_view key, std::string def) {
    return current ? current->GetString(key, std::move(def)) : def;
}

bool Prefs::HasKey(std::string_view key) { return current ? current->HasKey(key) : false; }

void Prefs::SetInt(std::string_view key, int value) {
    if (auto* store = storeForWrite(key)) store->SetInt(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
    if (auto* store = storeForWrite(key)) store->SetFloat(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    if (auto* store = storeForWrite(key)) store->SetString(key, value);
}

void Prefs::DeleteKey(std::string_view key) {
    if (auto* store = storeForWrite(key)) store->DeleteKey(key);
}

void Prefs::DeleteAll() {
    if (auto* store = storeForWrite({})) store->DeleteAll();
}

bool Prefs::Commit() { return current ? current->Commit() : false; }

}  // namespace engine
