/*
 * Checks that a key-value store kept in an SQLite file gives back what was put in, writes only at
 * a commit, and copes with kills, failed commits and unusable files. Tests built on the shared
 * fixture get a folder of their own and collect the log's error lines, so they can check what was
 * reported as well as what was stored. Values go in through the store, which is then often closed
 * and reopened, while a second raw connection looks at the rows on disk. Tables of file makers
 * feed both opening, which may move a file aside, and dumping, which must change nothing.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/PrefsStore.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using engine::PrefsStore;
using namespace std::string_literals;

using Value = std::variant<int, float, std::string>;

// Pasted into an SQL string, this key would end the literal and drop the table. It must come back
// as an ordinary key.
const std::string kInjectionKey = "a'); DROP TABLE prefs;--";

// A file that cannot be opened reads as an empty string, with no error.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The parent folder must exist already, since a stream does not create
// it.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The same size and seed give the same bytes, so a test can compute the expected contents again
// instead of keeping them. The byte is taken from bit 16 up because the low bits of such a
// generator repeat after short cycles.
std::string garbage(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// A second connection to the store's file, to see what is really on the disk.
class RawDb {
public:
    // Creates the database if there is none, which the maker of a foreign database relies on, but
    // not its folder.
    explicit RawDb(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    ~RawDb() { sqlite3_close(db); }

    // Runs each statement in the string in turn, and true means that all of them succeeded.
    bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // The first column of the first row as text, "" when there is no row; `key` is bound to ?1.
    std::string Query(const char* sql, const std::string& key = "") {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        // The length is given explicitly, so a key with a zero byte inside is bound whole. For a
        // query without ?1 the bind fails harmlessly and its result is ignored.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::string text;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // Finalizing also ends the read, so this connection keeps no lock that could block the
        // store's next commit.
        sqlite3_finalize(stmt);
        return text;
    }
    // "type|ivalue|rvalue|svalue" as SQLite quotes them.
    std::string Row(const std::string& key) {
        // In SQL, joining text with NULL gives NULL, so quote() is needed to turn an unused column
        // into the word NULL. An int of 4 reads as 1|4|NULL|NULL, and a key with no row as an
        // empty string.
        return Query("SELECT type || '|' || quote(ivalue) || '|' || quote(rvalue) || '|' || quote(svalue)"
                     " FROM prefs WHERE key = ?1", key);
    }
    std::string Count() { return Query("SELECT count(*) FROM prefs"); }

private:
    sqlite3* db = nullptr;
};

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates parallel runs and the counter separates the tests within one
        // process.
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("mosivo-prefs-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "save" / "prefs.db";  // the folder is left for Open() to create
        engine::Log::SetQuiet(true);
        // The listener holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        engine::Log::SetListener([this](bool isError, const std::string& line) {
            if (isError) errors.push_back(line);
        });
    }

    void TearDown() override {
        // Tests hand the facade a plain pointer to a store they own, and that store is gone by
        // now, so the pointer is cleared here.
        Prefs::Use(nullptr);
        engine::Log::SetListener(nullptr);
        engine::Log::SetQuiet(false);
        // With an error code the removal cannot throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::unique_ptr<PrefsStore> Reopen(std::unique_ptr<PrefsStore> store) {
        // The old store must be closed before the file is opened again. Closing commits what is
        // pending, so a test that is about Commit calls it explicitly first.
        store.reset();
        return PrefsStore::Open(file);
    }

    // The names of the moved-aside copies of `file`.
    std::vector<fs::path> AsideCopies() const {
        // The store's folder must exist, or the iterator throws. The order of the copies is
        // unspecified.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-"))
                found.push_back(entry.path());
        return found;
    }

    fs::path dir;
    fs::path file;
    // Holds error lines only. Tests that prepare a bad file clear it afterwards, so that the count
    // covers just the call under test.
    std::vector<std::string> errors;
};

// A variant holds one type at a time, so exactly one of the three setters runs.
void Set(PrefsStore& store, const std::string& key, const Value& value) {
    if (auto* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    if (auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

void ExpectHolds(const PrefsStore& store, const std::string& key, const Value& value) {
    SCOPED_TRACE("key " + key);
    // Ends only this helper, not the calling test, so the remaining keys are still checked.
    ASSERT_TRUE(store.HasKey(key));
    if (auto* i = std::get_if<int>(&value)) {
        // The defaults passed here and below differ from the values the tests store, so a getter
        // that falls back is noticed.
        EXPECT_EQ(store.GetInt(key, 12345), *i);
    } else if (auto* s = std::get_if<std::string>(&value)) {
        EXPECT_EQ(store.GetString(key, "default"), *s);
    } else if (auto* f = std::get_if<float>(&value)) {
        float got = store.GetFloat(key, 12345.0f);
        // NaN compares unequal to itself and needs its own check; which NaN comes back does not
        // matter. Other floats are compared bit for bit, so a denormal or an infinity must survive
        // exactly.
        if (std::isnan(*f)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(*f)) << got << " vs " << *f;
        }
    }
}

TEST_F(PrefsTest, ValuesOfEveryTypeRoundTripThroughTheFile) {
    const std::vector<std::pair<std::string, Value>> cases = {
        {"coins", 120},
        {"int.min", std::numeric_limits<int>::min()},
        {"int.max", std::numeric_limits<int>::max()},
        {"volume", 0.8f},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.tiny", std::numeric_limits<float>::denorm_min()},
        {"float.infinity", -std::numeric_limits<float>::infinity()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"name", "Ada"s},
        {"empty", ""s},
        {"quoted", "it's \"x\"; DELETE FROM prefs;--"s},
        {"unicode", "h\xC3\xA9xagone \xE2\x9C\x93"s},
        {"nul", "a\0b"s},
        {"long", std::string(100000, 'q')},
        {kInjectionKey, 7},
        {"", "empty key"s},
        {"key\0with nul"s, 3},
        {"cl\xC3\xA9", 1.5f},
    };
    auto store = PrefsStore::Open(file);
    ASSERT_FALSE(store->Path().empty());
    for (const auto& [key, value] : cases) Set(*store, key, value);
    for (const auto& [key, value] : cases) ExpectHolds(*store, key, value);  // same frame, uncommitted
    ASSERT_TRUE(store->Commit());

    store = Reopen(std::move(store));
    for (const auto& [key, value] : cases) ExpectHolds(*store, key, value);
    // The keys in the table are all different, so one entry each shows that none was cut at a zero
    // byte or merged with another.
    EXPECT_EQ(store->Dump().size(), cases.size());

    RawDb raw(file);
    EXPECT_EQ(raw.Count(), std::to_string(cases.size()));
    // The type column reads 1 for an int, and the row's presence shows that the key was stored as
    // data and the table is still there.
    EXPECT_EQ(raw.Row(kInjectionKey), "1|7|NULL|NULL");
    EXPECT_TRUE(errors.empty());
}

// Getters do not convert between types: the text 12 is not read as the number 12, nor the int 5 as
// a float. HasKey still answers true, as it looks at the key alone.
TEST_F(PrefsTest, MissingKeysAndOtherTypesReadAsTheDefault) {
    auto store = PrefsStore::Open(file);
    store->SetInt("i", 5);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "12");
    store->SetInt("retyped", 9);
    // The second write replaces the value together with its type, so the int 9 must not be
    // readable after the reopen.
    store->SetString("retyped", "now text");
    ASSERT_TRUE(store->Commit());
    store = Reopen(std::move(store));

    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
        bool present;
    };
    const Case cases[] = {
        {"missing", -1, -1.5f, "dflt", false},
        {"i", 5, -1.5f, "dflt", true},
        {"f", -1, 2.5f, "dflt", true},
        {"s", -1, -1.5f, "12", true},
        {"retyped", -1, -1.5f, "now text", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store->GetFloat(c.key, -1.5f), c.asFloat);
        EXPECT_EQ(store->GetString(c.key, "dflt"), c.asString);
        EXPECT_EQ(store->HasKey(c.key), c.present);
    }
    // With no default given, a missing int reads as 0 and a missing string as empty.
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetString("missing"), "");
}

TEST_F(PrefsTest, WritesReachTheDiskAtCommitAndNotBefore) {
    auto store = PrefsStore::Open(file);
    RawDb raw(file);
    store->SetInt("level", 4);
    store->SetString("name", "Ada");
    EXPECT_TRUE(store->HasPendingWrites());
    // The second connection sees only committed data, so an empty answer here means that the
    // change exists in memory alone.
    EXPECT_EQ(raw.Row("level"), "");
    EXPECT_EQ(raw.Count(), "0");

    ASSERT_TRUE(store->Commit());
    EXPECT_FALSE(store->HasPendingWrites());
    EXPECT_EQ(raw.Row("level"), "1|4|NULL|NULL");
    EXPECT_EQ(raw.Row("name"), "3|NULL|NULL|'Ada'");

    // Writing what is already there leaves nothing to commit, NaN included.
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store->Commit());
    store->SetInt("level", 4);
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(store->HasPendingWrites());
    // NaN equals NaN for this purpose, but it must not pass for equal to another value, so the
    // change to 0 is pending.
    store->SetFloat("nan", 0.0f);
    EXPECT_TRUE(store->HasPendingWrites());
}

TEST_F(PrefsTest, DyingProcessLosesOnlyWhatWasNotCommitted) {
    EXPECT_EXIT(
        {
            auto store = PrefsStore::Open(file);
            store->SetInt("committed", 1);
            store->Commit();
            store->SetInt("uncommitted", 2);
            store->SetInt("committed", 99);
            std::_Exit(0);  // no destructor runs, as when the game is killed
        },
        ::testing::ExitedWithCode(0), "");

    auto store = PrefsStore::Open(file);
    // The child had already set 99 in memory; the file keeps the 1 from its last commit.
    EXPECT_EQ(store->GetInt("committed"), 1);
    EXPECT_FALSE(store->HasKey("uncommitted"));

    // Closing the store normally commits what is pending.
    store->SetInt("atExit", 3);
    store = Reopen(std::move(store));
    EXPECT_EQ(store->GetInt("atExit"), 3);
}

TEST_F(PrefsTest, DeletesSurviveReopenInTheOrderTheyWereMade) {
    auto store = PrefsStore::Open(file);
    store->SetInt("a", 1);
    store->SetString("b", "x");
    store->SetFloat("c", 2.5f);
    ASSERT_TRUE(store->Commit());

    store->DeleteKey("a");
    // Deleting a key that does not exist is no error and must not spoil the commit.
    store->DeleteKey("never there");
    ASSERT_TRUE(store->Commit());
    store = Reopen(std::move(store));
    EXPECT_EQ(store->Dump().dump(), R"({"b":"x","c":2.5})");

    // Written before the wipe: gone. Written after it: kept.
    store->SetInt("d", 4);
    store->DeleteAll();
    // Dump shows the pending state: the wipe is visible before any commit.
    EXPECT_EQ(store->Dump().dump(), "{}");
    store->SetString("e", "after");
    store->SetInt("f", 1);
    // Set and deleted between two commits, the key must leave no row behind, which the count of 1
    // below confirms.
    store->DeleteKey("f");
    ASSERT_TRUE(store->Commit());
    store = Reopen(std::move(store));
    EXPECT_EQ(store->Dump().dump(), R"({"e":"after"})");
    EXPECT_EQ(RawDb(file).Count(), "1");

    // Three changes to one key in a single commit: the last one wins with its type, so the stored
    // text becomes the float 1.5.
    store->SetInt("e", 5);
    store->DeleteKey("e");
    store->SetFloat("e", 1.5f);
    ASSERT_TRUE(store->Commit());
    store = Reopen(std::move(store));
    EXPECT_EQ(store->Dump().dump(), R"({"e":1.5})");
}

TEST_F(PrefsTest, FailedCommitWritesNothingAndKeepsTheChangesForTheNextTry) {
    auto store = PrefsStore::Open(file);
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Commit());

    RawDb raw(file);
    // The trigger refuses inserts but lets deletes through. A commit that is not one transaction
    // would therefore lose key a while failing to write b.
    ASSERT_TRUE(raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs"
                         " BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    store->DeleteKey("a");
    store->SetInt("b", 2);
    EXPECT_FALSE(store->Commit());
    EXPECT_EQ(raw.Row("a"), "1|1|NULL|NULL");  // the delete was rolled back with the failed insert
    EXPECT_EQ(raw.Row("b"), "");
    // A change made after the failure joins those already waiting, so the commit that succeeds
    // later writes b and c and deletes a.
    store->SetInt("c", 3);
    EXPECT_FALSE(store->Commit());
    ASSERT_EQ(errors.size(), 1u);  // one line for the run of failures, not one per frame
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("disk says no"), std::string::npos) << errors[0];
    EXPECT_EQ(store->GetInt("b"), 2);

    ASSERT_TRUE(raw.Exec("DROP TRIGGER refuse"));
    EXPECT_TRUE(store->Commit());
    EXPECT_FALSE(store->HasPendingWrites());
    EXPECT_EQ(raw.Row("a"), "");
    EXPECT_EQ(raw.Row("b"), "1|2|NULL|NULL");
    EXPECT_EQ(raw.Row("c"), "1|3|NULL|NULL");
    // The recovery adds no error line.
    EXPECT_EQ(errors.size(), 1u);
}

struct Damage {
    const char* name;
    // Puts something unusable at `file` and returns what must be found, unchanged, moved aside.
    std::string (*make)(const fs::path& file);
};

// GoogleTest finds this by argument lookup and prints the case's name on a failure instead of the
// struct's raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

// The inner block closes the store, which commits it, before the bytes are read. The 300 values of
// 100 characters take at least 30,000 bytes, so the file spans several pages and can be cut or
// damaged inside.
std::string validStoreBytes(const fs::path& file) {
    {
        auto store = PrefsStore::Open(file);
        for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'x'));
    }
    return readBytes(file);
}

const Damage kDamages[] = {
    {"GarbageBytes",
     [](const fs::path& file) {
         writeBytes(file, garbage(3000, 1));
         return readBytes(file);
     }},
    {"HeaderThenGarbage",
     [](const fs::path& file) {
         // The s suffix keeps the zero byte that ends the SQLite signature. The file thus looks
         // like a database at its start, and the damage shows only further in.
         writeBytes(file, "SQLite format 3\0"s + garbage(5000, 2));
         return readBytes(file);
     }},
    {"TruncatedStore",
     [](const fs::path& file) {
         std::string bytes = validStoreBytes(file);
         // Half the pages are gone while the header still describes the whole database.
         writeBytes(file, bytes.substr(0, bytes.size() / 2));
         return readBytes(file);
     }},
    {"DamagedKeyIndex",  // reading every row still works; only the integrity check sees this
     [](const fs::path& file) {
         std::string bytes = validStoreBytes(file);
         const char* findIndex = "SELECT rootpage FROM sqlite_schema WHERE type = 'index'";
         // SQLite numbers pages from 1, so page n starts at (n - 1) * 4096. With the index on page
         // 3, the bytes replaced below are 8200 to 8299.
         const std::size_t indexPage = std::stoul(RawDb(file).Query(findIndex)), pageSize = 4096;
         bytes.replace((indexPage - 1) * pageSize + 8, 100, garbage(100, 3));
         writeBytes(file, bytes);
         return readBytes(file);
     }},
};

// Files that are not damaged stores: no fresh store may replace them, or a player's progress would be
// reset by a passing fault (permission, another program's file).
const Damage kLeftAlone[] = {
    {"SomeoneElsesDatabase",
     [](const fs::path& file) {
         // A sound database whose prefs table has other columns. Opening must tell this from
         // damage and not move it.
         RawDb(file).Exec("CREATE TABLE prefs(id INTEGER, blob BLOB); INSERT INTO prefs VALUES(1, x'00ff')");
         return readBytes(file);
     }},
    {"FolderInItsPlace",
     [](const fs::path& file) {
         // The prefix in the returned text marks a folder, and the tests build the same text from
         // inside.txt to compare.
         fs::create_directories(file);
         writeBytes(file / "inside.txt", "keep me");
         return "folder:keep me"s;
     }},
};

class PrefsDamageTest : public PrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefsDamageTest, DamagedFileIsMovedAsideAndAFreshStoreOpens) {
    // Most of these makers write straight to the path and need the folder to be there.
    fs::create_directories(file.parent_path());
    const std::string original = GetParam().make(file);
    // Some makers open a store themselves, so their log lines must not count towards the one
    // expected from Open.
    errors.clear();

    auto store = PrefsStore::Open(file);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];

    auto copies = AsideCopies();
    ASSERT_EQ(copies.size(), 1u);
    // The whole name must match, so the first copy carries a date of eight digits and a time of
    // six, with no number after them.
    EXPECT_TRUE(std::regex_match(copies[0].filename().string(),
                                 std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})")))
        << copies[0];
    EXPECT_NE(errors[0].find(copies[0].string()), std::string::npos) << errors[0];
    if (fs::is_directory(copies[0])) {
        EXPECT_EQ("folder:" + readBytes(copies[0] / "inside.txt"), original);
    } else {
        EXPECT_EQ(readBytes(copies[0]), original);
    }

    EXPECT_EQ(store->Path(), file);
    EXPECT_EQ(store->Dump().dump(), "{}");
    store->SetInt("fresh", 1);
    store = Reopen(std::move(store));
    EXPECT_EQ(store->GetInt("fresh"), 1);
    // Reopening the fresh store logs nothing more, so the damage is reported once.
    EXPECT_EQ(errors.size(), 1u);
}

// The generator puts each case's name into the test's name. GoogleTest requires these names to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Damages, PrefsDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

class PrefsLeftAloneTest : public PrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefsLeftAloneTest, FileThatIsNotADamagedStoreIsLeftAloneAndTheGameRunsInMemory) {
    fs::create_directories(file.parent_path());
    const std::string original = GetParam().make(file);
    errors.clear();

    auto store = PrefsStore::Open(file);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_TRUE(AsideCopies().empty());
    EXPECT_TRUE(store->Path().empty()) << "a memory store";
    // The memory store works like any other for this run: it takes writes, and its commit
    // succeeds.
    store->SetInt("k", 3);
    EXPECT_TRUE(store->Commit());
    // Closed before the file is read, so a write made on closing would be caught too.
    store.reset();
    if (fs::is_directory(file))
        EXPECT_EQ("folder:" + readBytes(file / "inside.txt"), original);
    else
        EXPECT_EQ(readBytes(file), original);
    EXPECT_EQ(errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(NotDamaged, PrefsLeftAloneTest, ::testing::ValuesIn(kLeftAlone),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, MovingAsideNeverOverwritesAnEarlierCopy) {
    fs::create_directories(file.parent_path());
    // Take the names of this second and the next ones, so the move has to pick a numbered name.
    std::vector<fs::path> decoys;
    // Takes the current second and the two after it, so the move still meets a taken name if the
    // clock ticks during the test.
    for (std::time_t t = std::time(nullptr), end = t + 3; t < end; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        decoys.push_back(file.string() + ".corrupt-" + stamp);
        writeBytes(decoys.back(), "decoy");
    }
    for (unsigned round = 1; round <= 2; ++round) {
        writeBytes(file, garbage(2000, 10 + round));
        // The returned store is dropped at once, so its file is closed before the next round
        // overwrites it.
        PrefsStore::Open(file);
    }
    for (const auto& decoy : decoys) EXPECT_EQ(readBytes(decoy), "decoy") << decoy;
    auto copies = AsideCopies();
    // Three decoys plus one copy from each of the two rounds make five.
    ASSERT_EQ(copies.size(), decoys.size() + 2);
    int garbageCopies = 0;
    for (const auto& copy : copies) {
        std::string bytes = readBytes(copy);
        // The sum grows by one when the bytes equal either round's garbage, from seeds 11 and 12.
        // A total of 2 means that the second move did not overwrite the first copy.
        garbageCopies += bytes == garbage(2000, 11) || bytes == garbage(2000, 12);
    }
    EXPECT_EQ(garbageCopies, 2);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(PrefsTest, StoreFallsBackToMemoryWhenNoFileCanBeMade) {
    // A plain file where a folder is needed stops the creation whatever rights the tests run with,
    // which a read-only folder would not do for root.
    writeBytes(dir / "blocker", "a file where the folder should be");
    file = dir / "blocker" / "prefs.db";

    auto store = PrefsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->Path().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_EQ(readBytes(dir / "blocker"), "a file where the folder should be");

    store->SetInt("k", 3);
    EXPECT_EQ(store->GetInt("k"), 3);
    EXPECT_TRUE(store->Commit());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PrefsTest, DumpListsKeysInOrderWithTheirTypes) {
    auto store = PrefsStore::OpenInMemory();
    EXPECT_EQ(store->Dump().dump(), "{}");
    store->SetString("name", "Ada \"the\" cat");
    store->SetInt("coins", 120);
    // Must be dumped as 0.8, not with the extra digits that widening the float to a double brings
    // out.
    store->SetFloat("volume", 0.8f);
    // Keeps its .0 in the dump, so a whole float can still be told from an int.
    store->SetFloat("zoom", 2.0f);
    // Keys are ordered by byte value, so the capital Z comes before the small c.
    store->SetInt("Zebra", -1);
    // JSON has no NaN, so it is dumped as null.
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store->Dump().dump(),
              R"({"Zebra":-1,"coins":120,"name":"Ada \"the\" cat","nan":null,"volume":0.8,"zoom":2.0})");

    // Bytes that are not UTF-8 must not make dumping throw.
    store->SetString("bad\xff", "\xc3(");
    EXPECT_NO_THROW((void)store->Dump().dump());
}

TEST_F(PrefsTest, FacadeWithoutAStoreReadsDefaultsAndReportsDroppedWritesOnce) {
    Prefs::Use(nullptr);
    EXPECT_EQ(Prefs::Current(), nullptr);
    EXPECT_EQ(Prefs::GetInt("k", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("k", 0.5f), 0.5f);
    EXPECT_EQ(Prefs::GetString("k", "d"), "d");
    EXPECT_FALSE(Prefs::HasKey("k"));
    Prefs::SetInt("k", 1);
    Prefs::SetFloat("k", 1);
    Prefs::SetString("k", "v");
    Prefs::DeleteKey("k");
    Prefs::DeleteAll();
    // Commit reports failure, as there is nowhere to write. Together with the dropped writes
    // before it, it leaves a single error line.
    EXPECT_FALSE(Prefs::Commit());
    EXPECT_EQ(Prefs::GetInt("k", 7), 7);
    EXPECT_EQ(errors.size(), 1u);

    auto store = PrefsStore::Open(file);
    // The facade only points at the store; the test still owns it and has to keep it alive while
    // it is in use.
    Prefs::Use(store.get());
    EXPECT_EQ(Prefs::Current(), store.get());
    Prefs::SetInt("k", 3);
    Prefs::SetString("s", "x");
    EXPECT_EQ(store->GetInt("k"), 3);
    EXPECT_EQ(Prefs::GetString("s"), "x");
    EXPECT_TRUE(Prefs::Commit());
    EXPECT_EQ(RawDb(file).Row("k"), "1|3|NULL|NULL");

    Prefs::Use(nullptr);
    EXPECT_EQ(Prefs::GetInt("k", 7), 7);
    Prefs::SetInt("k", 4);
    Prefs::SetInt("k", 5);
    EXPECT_EQ(errors.size(), 2u);  // reported again for the new time without a store
    // The writes made after the store was taken out did not reach it.
    EXPECT_EQ(store->GetInt("k"), 3);
}

}  // namespace

namespace {

// Every file under `folder` with its bytes, to see that a read changed nothing.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // Folders are listed too, so a journal, lock file or new folder left beside the store shows up
    // as a difference. The map sorts by path, which makes two snapshots comparable whatever order
    // the disk gives.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? readBytes(entry.path()) : "<folder>";
    return files;
}

}  // namespace

class PrefsDumpDamageTest : public PrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefsDumpDamageTest, ReadingADamagedOrForeignFileReportsItAndLeavesItInPlace) {
    fs::create_directories(file.parent_path());
    GetParam().make(file);
    // Taken after the maker has run and before the read, so only changes made by DumpFile can
    // show.
    const auto before = snapshot(dir);
    std::string error;
    auto values = PrefsStore::DumpFile(file, error);
    EXPECT_FALSE(values.has_value());
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(snapshot(dir), before) << "nothing moved, created or deleted";
}

INSTANTIATE_TEST_SUITE_P(Damages, PrefsDumpDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });
// A second set for the same test: a dump refuses foreign files just as it refuses damaged ones,
// while opening treats the two differently.
INSTANTIATE_TEST_SUITE_P(NotDamaged, PrefsDumpDamageTest, ::testing::ValuesIn(kLeftAlone),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, ReadingAStoreFileGivesItsValuesAndNoFileGivesAnEmptyObject) {
    std::string error;
    // No store, not even its folder: an empty object, and nothing is made.
    auto none = PrefsStore::DumpFile(file, error);
    ASSERT_TRUE(none.has_value()) << error;
    EXPECT_EQ(none->dump(), "{}");
    // A read must not prepare the folder for a later store, as Open does.
    EXPECT_FALSE(fs::exists(file.parent_path()));

    {
        // The block closes the store, so its values are committed and its files settled before the
        // snapshot.
        auto store = PrefsStore::Open(file);
        store->SetInt("coin", 125);
        store->SetString("setRule", "limit_time");
    }
    const auto before = snapshot(dir);
    auto values = PrefsStore::DumpFile(file, error);
    ASSERT_TRUE(values.has_value()) << error;
    EXPECT_EQ(values->dump(), R"({"coin":125,"setRule":"limit_time"})");
    EXPECT_EQ(snapshot(dir), before);

    // An empty file is a database the game died in before its first commit.
    writeBytes(dir / "empty.db", "");
    values = PrefsStore::DumpFile(dir / "empty.db", error);
    ASSERT_TRUE(values.has_value()) << error;
    EXPECT_EQ(values->dump(), "{}");
    // The file must still have no bytes, so not even a database header was written.
    EXPECT_EQ(readBytes(dir / "empty.db"), "");

    // A path the system cannot even look at: an error, no exception.
    const fs::path tooLong = dir / std::string(5000, 'x') / "prefs.db";
    // A name of 5000 characters exceeds the file system's limit, so the lookup itself fails. That
    // must not be taken for a missing store, which would give an empty object.
    EXPECT_FALSE(PrefsStore::DumpFile(tooLong, error).has_value());
    EXPECT_FALSE(error.empty());
}

TEST_F(PrefsTest, WatchedPrefixesCountTheWritesToTheirKeysOnly) {
    auto store = PrefsStore::OpenInMemory();
    Prefs::Use(store.get());
    const int daily = Prefs::Watch("WatchDaily");
    const int map = Prefs::Watch("WatchMap1");
    EXPECT_EQ(Prefs::Watch("WatchDaily"), daily) << "one watch a prefix";
    // Only a difference between two readings matters, so the cases do not depend on how far a
    // counter moves.
    const auto counts = [&] { return std::pair{Prefs::ChangesTo(daily), Prefs::ChangesTo(map)}; };
    auto before = counts();
    struct Case {
        const char* what;
        // The rows run in order on one store, each judged against the counts left by the row
        // before. WatchMap12 counts for WatchMap1 because matching is by plain prefix. The deleted
        // key was never set, yet the delete counts, and so does handing over the same store again.
        std::function<void()> write;
        bool daily, map;
    } cases[] = {
        {"an unrelated key, every second", [] { Prefs::SetFloat("PlaySeconds", 12); }, false, false},
        {"a daily key", [] { Prefs::SetString("WatchDailyPickp", "made 2026-12-23 0"); }, true, false},
        {"the collection's key", [] { Prefs::SetInt("WatchMap1CurrentOddLevel", 3); }, false, true},
        {"a longer number starting alike", [] { Prefs::SetInt("WatchMap12CurrentOddLevel", 3); }, false, true},
        {"a deleted daily key", [] { Prefs::DeleteKey("WatchDailyMadec"); }, true, false},
        {"everything deleted", [] { Prefs::DeleteAll(); }, true, true},
        {"another store", [&] { Prefs::Use(store.get()); }, true, true},
    };
    for (const Case& c : cases) {
        c.write();
        const auto after = counts();
        EXPECT_EQ(after.first != before.first, c.daily) << c.what;
        EXPECT_EQ(after.second != before.second, c.map) << c.what;
        before = after;
    }
    // An id that no watch has reads as 0.
    EXPECT_EQ(Prefs::ChangesTo(-1), 0u);
    Prefs::Use(nullptr);
}
