/*
 * Forwards preference calls to the one PrefsStore last given to Use. With none installed, reads
 * return the caller's default, while writes are dropped and logged once until Use is called again.
 */
#include "engine/storage/Prefs.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Not owned: nothing here deletes the store, so it must outlive its use or be replaced through Use
// first.
PrefsStore* current = nullptr;
bool droppedWriteReported = false;

}  // namespace

void Prefs::Use(PrefsStore* store) {
    current = store;
    droppedWriteReported = false;
}

PrefsStore* Prefs::Current() { return current; }

// Returns null when no store is installed, so callers test the result before writing.
PrefsStore* Prefs::storeForWrite() {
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
    if (auto* store = storeForWrite()) store->SetInt(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
    if (auto* store = storeForWrite()) store->SetFloat(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    if (auto* store = storeForWrite()) store->SetString(key, value);
}

void Prefs::DeleteKey(std::string_view key) {
    if (auto* store = storeForWrite()) store->DeleteKey(key);
}

void Prefs::DeleteAll() {
    if (auto* store = storeForWrite()) store->DeleteAll();
}

// With no store this returns false but logs nothing, unlike the writes.
bool Prefs::Commit() { return current ? current->Commit() : false; }

}  // namespace engine
