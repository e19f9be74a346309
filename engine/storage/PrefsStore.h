// The player's saved settings and progress: one typed key-value store kept in a SQLite file (in a
// browser, where SQLite is not built, in a journal file: PrefsJournal). Reads come from memory; the
// frame's writes reach the disk together, in one transaction, at Commit(). A damaged file is moved
// aside (never deleted) and a fresh store takes its place.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
public:
    // The store's file name in the persistent data folder.
#ifdef __EMSCRIPTEN__
    static constexpr const char* kFileName = "prefs.journal";
#else
    static constexpr const char* kFileName = "prefs.sqlite";
#endif

    // Opens `dbFile`, creating it and its parent folders when missing. A file SQLite reports as
    // damaged or not a database is renamed to "<name>.corrupt-YYYYMMDD-HHMMSS[-N]" and a fresh store
    // is created; that is logged as one error. Any other failure (no permission, locked, a folder in
    // its place, another program's database) leaves the file alone and returns an in-memory store,
    // with one error line, as does a store that cannot be had at all. Never null.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& dbFile);
    // A store that never touches the disk; Commit() always succeeds. Never null.
    static std::unique_ptr<PrefsStore> OpenInMemory();
    // What the store file holds, as Dump() gives it, for a command that only reads: nothing is
    // created, moved or deleted. SQLite may roll back a transaction a killed game left unfinished
    // (that restores the last commit). No file gives an empty object. A damaged file, or one that is
    // not a store or cannot be read, gives nullopt with `error` saying why; it is left as it is.
    static std::optional<nlohmann::ordered_json> DumpFile(const std::filesystem::path& dbFile, std::string& error);

    // Commits what is still pending (see Commit), then closes the file.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Values are typed: a key written as one type reads as `def` through the getters of the others.
    // Reads see every write made so far, committed or not.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    std::string GetString(std::string_view key, std::string def = "") const;
    bool HasKey(std::string_view key) const;  // of any type

    // Writes are held in memory until Commit(). Writing a key replaces its value and its type;
    // writing the value a key already holds changes nothing.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the pending changes in one transaction, so the file holds either all of them or none.
    // Called by the frame loop at the end of every frame and at exit; costs nothing when nothing
    // changed. On failure the changes stay pending for the next call and false is returned; the
    // first failure of a run of failures is logged, and the recovery after it.
    bool Commit();
    bool HasPendingWrites() const;

    // Every value, keys in ascending byte order: ints as integers, floats as numbers (printed with
    // the fewest digits that give the float back), strings as strings. Includes uncommitted writes.
    nlohmann::ordered_json Dump() const;

    // The database file; empty for an in-memory store.
    std::filesystem::path Path() const;

private:
    using Value = std::variant<int, float, std::string>;

    PrefsStore(sqlite3* db, std::filesystem::path path);

    // One try at opening `dbFile` as a store. On failure, `corrupt` says whether the file itself is
    // at fault (so moving it aside helps) rather than the machine (busy, out of space...).
    static std::unique_ptr<PrefsStore> tryOpen(const std::filesystem::path& dbFile, bool& corrupt,
                                               std::string& reason);
    // Each returns SQLITE_OK or the failing SQLite code, with `reason` set to its message.
    int setUp(std::string& reason);
    int checkIntegrity(std::string& reason);
    int prepareStatements(std::string& reason);
    int loadRows(std::string& reason);
    // The pending changes to the file: 0, or the failing code with `reason` (the file is unchanged).
    int writePending(std::string& reason);
    int writeTransaction(std::string& reason);
    void write(std::string_view key, Value value);
    std::size_t pendingCount() const;
    void closeDb();

    sqlite3* db = nullptr;
    std::filesystem::path path;
    std::map<std::string, Value, std::less<>> values;
    // What Commit() still has to write: first the wipe, when DeleteAll() was called, then for each
    // key its last value, or nullopt for a delete.
    bool pendingWipe = false;
    std::map<std::string, std::optional<Value>, std::less<>> pending;
    bool commitFailing = false;
    int failedCommits = 0;

    sqlite3_stmt* beginStmt = nullptr;
    sqlite3_stmt* commitStmt = nullptr;
    sqlite3_stmt* upsertStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    sqlite3_stmt* wipeStmt = nullptr;
};

}  // namespace engine
