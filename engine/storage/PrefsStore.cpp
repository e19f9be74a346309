#include "engine/storage/PrefsStore.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#ifndef __EMSCRIPTEN__  // the browser keeps the store in a journal file instead (PrefsStoreWeb.cpp)
#include <sqlite3.h>
#endif

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

#ifndef __EMSCRIPTEN__
// Codes of the `type` column. They are on players' disks: never renumber them.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

// How long to wait for another process's lock. At open, giving up means a whole session without
// saving, so wait; a commit runs inside a frame and simply tries again next frame, so don't.
constexpr int kOpenBusyMs = 2000;
constexpr int kCommitBusyMs = 20;

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// Failures that mean the file itself is bad, so that a fresh file in its place will work: SQLite
// says it is damaged or not a database. Anything else (no permission, busy, full, read-only, I/O, a
// database whose prefs table is not ours) may be the machine's or the player's doing and pass, and
// moving the file aside would reset that player's progress: the file is left alone for them.
bool isFileFault(int rc) {
    const int code = rc & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}
#endif

template <typename T, typename Map>
const T* lookUp(const Map& values, std::string_view key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Floats compare by bits so that NaN equals itself and -0 differs from 0.
bool sameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

#ifndef __EMSCRIPTEN__
std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool nameTaken(const std::string& name) {
    for (std::string suffix : {"", "-journal", "-wal", "-shm"}) {
        std::error_code ec;  // also set for "not found"; a name we cannot even look at is taken
        if (fs::symlink_status(name + suffix, ec).type() != fs::file_type::not_found) return true;
    }
    return false;
}

// Renames the file (and SQLite's files beside it) to the first free "<name>.corrupt-<time>[-N]".
std::optional<fs::path> moveAside(const fs::path& file, std::string& reason) {
    const std::string original = file.string();
    const std::string base = original + ".corrupt-" + timeStamp();
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        if (nameTaken(candidate)) continue;
        std::error_code ec;
        fs::rename(file, candidate, ec);
        if (ec) {
            reason = ec.message();
            return std::nullopt;
        }
        for (const char* suffix : kCompanions) {
            if (!fs::exists(fs::symlink_status(original + suffix, ec))) continue;
            // A journal left behind would be played back into the fresh store, so failing to move
            // one means the fresh store cannot be made here.
            fs::rename(original + suffix, candidate + suffix, ec);
            if (ec) {
                reason = "cannot move " + original + suffix + ": " + ec.message();
                return std::nullopt;
            }
        }
        return fs::path(candidate);
    }
    reason = "no free name to move it to";
    return std::nullopt;
}
#endif

// Shortest decimal text that reads back as the same float, so 0.1f shows as 0.1 and not as the
// double nearest to it. Not finite values go to JSON as null.
double asShortestDouble(float value) {
    if (!std::isfinite(value)) return std::numeric_limits<double>::quiet_NaN();
    char text[64];
    auto written = std::to_chars(text, text + sizeof text, value);
    double result = value;
    std::from_chars(text, written.ptr, result);
    return result;
}

// JSON text must be UTF-8; any byte that is not becomes U+FFFD so that Dump().dump() cannot throw.
std::string asUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return text;
    } catch (const nlohmann::json::exception&) {
        auto quoted = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return nlohmann::json::parse(quoted).get<std::string>();
    }
}

#ifndef __EMSCRIPTEN__
std::string columnText(sqlite3_stmt* stmt, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}
#endif

}  // namespace

PrefsStore::PrefsStore(sqlite3* db, fs::path path) : db(db), path(std::move(path)) {}

PrefsStore::~PrefsStore() {
    try {
        if (!Commit())
            Log::Error("prefs: closing " + path.string() + " with " + std::to_string(pendingCount()) +
                       " changes that could not be saved");
    } catch (...) {  // out of memory while closing: nothing more can be done for them
    }
    closeDb();
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore(nullptr, {}));
}

#ifndef __EMSCRIPTEN__
std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& dbFile) {
    try {
        const std::string where = dbFile.string();
        const std::string unsaved = "; this session's changes will not be saved";
        if (dbFile.empty()) {
            Log::Error("prefs: no file given for the store" + unsaved);
            return OpenInMemory();
        }
        std::error_code folderError;
        if (dbFile.has_parent_path()) fs::create_directories(dbFile.parent_path(), folderError);

        bool corrupt = false;
        std::string reason;
        if (auto store = tryOpen(dbFile, corrupt, reason)) return store;
        if (folderError) reason += "; cannot create its folder: " + folderError.message();
        if (!corrupt) {
            Log::Error("prefs: cannot open " + where + " (" + reason + "); the file is left as it is" +
                       unsaved);
            return OpenInMemory();
        }
        std::string moveReason;
        auto aside = moveAside(dbFile, moveReason);
        if (!aside) {
            Log::Error("prefs: " + where + " is unusable (" + reason + ") and cannot be moved aside (" +
                       moveReason + ")" + unsaved);
            return OpenInMemory();
        }
        Log::Error("prefs: " + where + " is unusable (" + reason + "); moved it to " + aside->string() +
                   " and started a fresh store");
        if (auto store = tryOpen(dbFile, corrupt, reason)) return store;
        Log::Error("prefs: cannot create a fresh store at " + where + " (" + reason + ")" + unsaved);
    } catch (const std::exception& e) {
        Log::Error("prefs: cannot open " + dbFile.string() + " (" + e.what() + ")");
    }
    return OpenInMemory();
}

std::optional<nlohmann::ordered_json> PrefsStore::DumpFile(const fs::path& dbFile, std::string& error) {
    const std::string where = dbFile.string();
    try {
        std::error_code ec;
        const auto status = fs::status(dbFile, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            error = "cannot read " + where + ": " + ec.message();
            return std::nullopt;
        }
        if (!fs::exists(status)) return nlohmann::ordered_json::object();
        if (!fs::is_regular_file(status)) {
            error = where + " is not a store file";
            return std::nullopt;
        }
        // Read-write without create, so that SQLite can roll back what a killed game left
        // unfinished; a file the user may not write is still read.
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(dbFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close_v2(db);
            db = nullptr;
            rc = sqlite3_open_v2(dbFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        }
        std::unique_ptr<PrefsStore> store(new PrefsStore(db, dbFile));
        std::string reason;
        if (rc != SQLITE_OK) {
            reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        } else {
            sqlite3_busy_timeout(db, kOpenBusyMs);
            rc = store->checkIntegrity(reason);
        }
        if (rc == SQLITE_OK) {
            sqlite3_stmt* find = nullptr;
            rc = sqlite3_prepare_v2(db, "SELECT count(*), sum(name = 'prefs') FROM sqlite_schema WHERE type = 'table'",
                                    -1, &find, nullptr);
            int tables = 0, prefs = 0;
            if (rc == SQLITE_OK && (rc = sqlite3_step(find)) == SQLITE_ROW) {
                tables = sqlite3_column_int(find, 0);
                prefs = sqlite3_column_int(find, 1);
                rc = SQLITE_OK;
            } else {
                reason = sqlite3_errmsg(db);
            }
            sqlite3_finalize(find);
            // An empty database is a store the game died in before its first commit.
            if (rc == SQLITE_OK && tables == 0) return nlohmann::ordered_json::object();
            if (rc == SQLITE_OK && prefs == 0) {
                error = where + " is not a Mosivo store (it has no prefs table)";
                return std::nullopt;
            }
        }
        if (rc == SQLITE_OK) rc = store->loadRows(reason);
        if (rc != SQLITE_OK) {
            error = (isFileFault(rc) ? where + " is damaged (" : "cannot read " + where + " (") + reason + ")";
            return std::nullopt;
        }
        return store->Dump();
    } catch (const std::exception& e) {
        error = "cannot read " + where + " (" + e.what() + ")";
    }
    return std::nullopt;
}

std::unique_ptr<PrefsStore> PrefsStore::tryOpen(const fs::path& dbFile, bool& corrupt,
                                                std::string& reason) {
    corrupt = false;
    std::error_code ec;
    const auto status = fs::status(dbFile, ec);
    const bool existed = fs::exists(status);
    // Checked before SQLite sees it: opening a pipe would block the game forever.
    if (existed && !fs::is_regular_file(status)) {
        reason = fs::is_directory(status) ? "a folder is in its place" : "it is not a regular file";
        return nullptr;
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(dbFile.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        corrupt = existed && isFileFault(rc);
        return nullptr;
    }
    std::unique_ptr<PrefsStore> store(new PrefsStore(db, dbFile));
    rc = store->setUp(reason);
    if (rc != SQLITE_OK) {
        corrupt = existed && isFileFault(rc);
        return nullptr;
    }
    return store;
}

// The first read of the file, so "file is not a database" also shows up here.
int PrefsStore::checkIntegrity(std::string& reason) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const std::string verdict = columnText(check, 0);
        rc = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        if (rc != SQLITE_OK) reason = "failed its integrity check: " + verdict;
    } else {
        reason = sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
    return rc;
}

int PrefsStore::setUp(std::string& reason) {
    sqlite3_busy_timeout(db, kOpenBusyMs);
    int rc = checkIntegrity(reason);
    if (rc != SQLITE_OK) return rc;

    // The rollback journal with a full sync on commit: a commit is on the disk when Commit() returns,
    // and between commits the store is one file that players can copy. The store is small and only
    // written when something changed, so the extra sync costs nothing that matters.
    const char* setupSql =
        "PRAGMA journal_mode=DELETE;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
        " ivalue INTEGER, rvalue REAL, svalue TEXT);";
    rc = sqlite3_exec(db, setupSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) reason = sqlite3_errmsg(db);
    if (rc == SQLITE_OK) rc = prepareStatements(reason);
    if (rc == SQLITE_OK) rc = loadRows(reason);
    sqlite3_busy_timeout(db, kCommitBusyMs);
    return rc;
}

int PrefsStore::prepareStatements(std::string& reason) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&beginStmt, "BEGIN IMMEDIATE"},
        {&commitStmt, "COMMIT"},
        {&upsertStmt,
         "INSERT INTO prefs(key, type, ivalue, rvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)"
         " ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue,"
         " rvalue = excluded.rvalue, svalue = excluded.svalue"},
        {&deleteStmt, "DELETE FROM prefs WHERE key = ?1"},
        {&wipeStmt, "DELETE FROM prefs"},
    };
    for (const auto& [stmt, sql] : statements) {
        int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            reason = sqlite3_errmsg(db);
            return rc;
        }
    }
    return SQLITE_OK;
}

int PrefsStore::loadRows(std::string& reason) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, ivalue, rvalue, svalue FROM prefs", -1, &select,
                                nullptr);
    int unreadable = 0;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(select);
        if (rc != SQLITE_ROW) break;
        std::string key = columnText(select, 0);
        switch (sqlite3_column_int(select, 1)) {
            case kTypeInt:  // written by us it always fits; an edited file may hold more
                values.insert_or_assign(std::move(key), Value(static_cast<int>(std::clamp<sqlite3_int64>(
                    sqlite3_column_int64(select, 2), std::numeric_limits<int>::min(),
                    std::numeric_limits<int>::max()))));
                break;
            case kTypeFloat: {
                // SQLite keeps NaN as NULL.
                float value = sqlite3_column_type(select, 3) == SQLITE_NULL
                                  ? std::numeric_limits<float>::quiet_NaN()
                                  : static_cast<float>(sqlite3_column_double(select, 3));
                values.insert_or_assign(std::move(key), Value(value));
                break;
            }
            case kTypeString:
                values.insert_or_assign(std::move(key), Value(columnText(select, 4)));
                break;
            default:
                ++unreadable;  // from a later version of the game: kept in the file, not used
                break;
        }
    }
    if (rc != SQLITE_DONE) reason = sqlite3_errmsg(db);
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return rc;
    if (unreadable > 0)
        Log::Error("prefs: " + path.string() + " has " + std::to_string(unreadable) +
                   " values of a type this version does not know; they are left in the file unused");
    return SQLITE_OK;
}

void PrefsStore::closeDb() {
    for (sqlite3_stmt* stmt : {beginStmt, commitStmt, upsertStmt, deleteStmt, wipeStmt})
        sqlite3_finalize(stmt);
    beginStmt = commitStmt = upsertStmt = deleteStmt = wipeStmt = nullptr;
    if (db != nullptr) sqlite3_close_v2(db);
    db = nullptr;
}
#endif

int PrefsStore::GetInt(std::string_view key, int def) const {
    const int* value = lookUp<int>(values, key);
    return value ? *value : def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
    const float* value = lookUp<float>(values, key);
    return value ? *value : def;
}

std::string PrefsStore::GetString(std::string_view key, std::string def) const {
    const std::string* value = lookUp<std::string>(values, key);
    return value ? *value : def;
}

bool PrefsStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void PrefsStore::SetInt(std::string_view key, int value) { write(key, Value(value)); }
void PrefsStore::SetFloat(std::string_view key, float value) { write(key, Value(value)); }
void PrefsStore::SetString(std::string_view key, std::string_view value) {
    write(key, Value(std::string(value)));
}

void PrefsStore::write(std::string_view key, Value value) {
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), value);
    } else {
        if (sameValue(it->second, value)) return;
        it->second = value;
    }
    if (!path.empty()) pending.insert_or_assign(std::string(key), std::optional<Value>(std::move(value)));
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    if (!path.empty()) pending.insert_or_assign(std::string(key), std::nullopt);
}

void PrefsStore::DeleteAll() {
    values.clear();
    pending.clear();
    if (!path.empty()) pendingWipe = true;
}

bool PrefsStore::HasPendingWrites() const { return pendingWipe || !pending.empty(); }

std::size_t PrefsStore::pendingCount() const { return pending.size() + (pendingWipe ? 1 : 0); }

bool PrefsStore::Commit() {
    if (!HasPendingWrites()) return true;
    std::string reason;
    if (writePending(reason) != 0) {
        ++failedCommits;
        if (!commitFailing)
            Log::Error("prefs: cannot save to " + path.string() + " (" + reason + "); keeping " +
                       std::to_string(pendingCount()) + " changes and trying again every frame");
        commitFailing = true;
        return false;
    }
    if (commitFailing)
        Log::Info("prefs: saved to " + path.string() + " again after " + std::to_string(failedCommits) +
                  " failed tries");
    commitFailing = false;
    failedCommits = 0;
    pending.clear();
    pendingWipe = false;
    return true;
}

#ifndef __EMSCRIPTEN__
int PrefsStore::writePending(std::string& reason) {
    int rc = writeTransaction(reason);
    // Some failures end the transaction themselves; the others leave it open.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

int PrefsStore::writeTransaction(std::string& reason) {
    auto run = [&](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) reason = sqlite3_errmsg(db);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    auto bindText = [](sqlite3_stmt* stmt, int index, const std::string& text) {
        // SQLITE_STATIC: the text outlives the statement's next step, after which it is reset.
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    };

    int rc = run(beginStmt);
    if (rc == SQLITE_OK && pendingWipe) rc = run(wipeStmt);
    for (auto it = pending.begin(); rc == SQLITE_OK && it != pending.end(); ++it) {
        const auto& [key, value] = *it;
        if (!value) {
            if (pendingWipe) continue;  // already gone with the wipe
            bindText(deleteStmt, 1, key);
            rc = run(deleteStmt);
            continue;
        }
        bindText(upsertStmt, 1, key);
        if (const int* i = std::get_if<int>(&*value)) {
            sqlite3_bind_int(upsertStmt, 2, kTypeInt);
            sqlite3_bind_int64(upsertStmt, 3, *i);
        } else if (const float* f = std::get_if<float>(&*value)) {
            sqlite3_bind_int(upsertStmt, 2, kTypeFloat);
            if (!std::isnan(*f)) sqlite3_bind_double(upsertStmt, 4, *f);  // NaN stays NULL
        } else {
            sqlite3_bind_int(upsertStmt, 2, kTypeString);
            bindText(upsertStmt, 5, std::get<std::string>(*value));
        }
        rc = run(upsertStmt);
    }
    if (rc == SQLITE_OK) rc = run(commitStmt);
    return rc;
}
#endif

nlohmann::ordered_json PrefsStore::Dump() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) {
        auto& slot = out[asUtf8(key)];
        if (const int* i = std::get_if<int>(&value))
            slot = *i;
        else if (const float* f = std::get_if<float>(&value))
            slot = asShortestDouble(*f);
        else
            slot = asUtf8(std::get<std::string>(value));
    }
    return out;
}

fs::path PrefsStore::Path() const { return path; }

}  // namespace engine
