// The browser's form of the store's file: a PrefsJournal in the persistent data folder, which the
// page keeps in IndexedDB (WebStorage). Each commit replaces the journal whole and then asks for the
// folder to be copied to IndexedDB; the page copies it again when it is hidden or closed.
#ifdef __EMSCRIPTEN__

#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/WebStorage.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/PrefsJournal.h"
#include "engine/storage/PrefsStore.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file) {
    const std::string unsaved = "; this session's changes will not be saved";
    if (file.empty()) {
        Log::Error("prefs: no file given for the store" + unsaved);
        return OpenInMemory();
    }
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    bool damaged = false;
    std::string reason;
    auto values = PrefsJournal::Read(file, damaged, reason);
    if (!values && !damaged) {
        Log::Error("prefs: cannot open " + file.string() + " (" + reason + "); the file is left as it is" + unsaved);
        return OpenInMemory();
    }
    if (!values) {
        std::string moveReason;
        auto aside = PrefsJournal::MoveAside(file, timeStamp(), moveReason);
        if (!aside) {
            Log::Error("prefs: " + file.string() + " is unusable (" + reason + ") and cannot be moved aside (" +
                       moveReason + ")" + unsaved);
            return OpenInMemory();
        }
        Log::Error("prefs: " + file.string() + " is unusable (" + reason + "); moved it to " + aside->string() +
                   " and started a fresh store");
        WebStorage::RequestSync();
        values.emplace();
    }
    std::unique_ptr<PrefsStore> store(new PrefsStore(nullptr, file));
    for (auto& [key, value] : *values) store->values.insert_or_assign(key, std::move(value));
    // A page being hidden or closed may be the last chance to keep this frame's writes.
    WebStorage::OnPageHidden([] { Prefs::Commit(); });
    return store;
}

std::optional<nlohmann::ordered_json> PrefsStore::DumpFile(const fs::path& file, std::string& error) {
    bool damaged = false;
    std::string reason;
    auto values = PrefsJournal::Read(file, damaged, reason);
    if (!values) {
        error = file.string() + (damaged ? " is not a usable store (" : " cannot be read (") + reason + ")";
        return std::nullopt;
    }
    // A store without a file: reading it writes nothing back.
    auto store = OpenInMemory();
    store->values = std::move(*values);
    return store->Dump();
}

int PrefsStore::writePending(std::string& reason) {
    if (!PrefsJournal::Write(path, values, reason)) return 1;
    WebStorage::RequestSync();
    return 0;
}

void PrefsStore::closeDb() {}

}  // namespace engine

#endif
