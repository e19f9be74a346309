// The game killed at random moments while autoplay plays: after every kill the store opens, passes
// its integrity check and holds every win that was printed, with its star and its coins; the next run
// goes on from there and opens the level that was in play as it was. SIGTERM the same, with a clean
// exit. The kill moments are drawn from a fixed seed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct GameRun {
    std::string output;  // the win lines printed before the signal
    int status = 0;
};

std::string readFrom(const fs::path& file, std::streamoff from) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(from);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::uintmax_t logSize(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error ? 0 : size;
}

// Starts autoplay, lets it play for `after`, sends `signal`, waits for the end and returns what it printed.
GameRun playAndSignal(const fs::path& data, int seed, std::chrono::milliseconds after, int signal) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string seedText = std::to_string(seed), dataText = data.string();
    std::vector<std::string> args = {MOSIVO_BINARY, "--headless", "--autoplay", "--seconds", "3000",
                                     "--seed",      seedText,     "--data-dir", dataText};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, MOSIVO_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    GameRun run;
    if (spawned != 0) {
        close(pipeEnds[0]);
        return run;
    }
    // The moment is counted from the catalogue's log line, the end of the start-up, so that a slow
    // machine still sees kills in play and not only in the loading scene.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto logStart = static_cast<std::streamoff>(logSize(data / "log.txt"));
    while (std::chrono::steady_clock::now() < deadline &&
           readFrom(data / "log.txt", logStart).find("catalogue: ") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(after);
    kill(pid, signal);
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    waitpid(pid, &run.status, 0);
    return run;
}

// The store file read with SQLite itself, not through the game.
struct StoreFile {
    std::string integrity;
    std::map<std::string, long long> ints;
    std::map<std::string, std::string> texts;

    explicit StoreFile(const fs::path& file) {
        sqlite3* db = nullptr;
        // Read-write, as the game opens it: a commit cut short by the kill leaves a journal that
        // the next opener plays back.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            integrity = "cannot open";
            sqlite3_close(db);
            return;
        }
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else integrity = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        sqlite3_prepare_v2(db, "SELECT key, type, ivalue, svalue FROM prefs", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            if (sqlite3_column_int(stmt, 1) == 1) ints[key] = sqlite3_column_int64(stmt, 2);
            if (sqlite3_column_int(stmt, 1) == 3 && sqlite3_column_text(stmt, 3))
                texts[key] = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    long long get(const std::string& key) const {
        auto it = ints.find(key);
        return it == ints.end() ? 0 : it->second;
    }
};


// Levels in a packaged collection (the game the tests run reads the project's content).
int packagedLevels(int map) {
    char name[32];
    std::snprintf(name, sizeof name, "Map %03d", map);
    const fs::path folder = fs::path(MOSIVO_CONTENT) / "Maps" / name;
    int n = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        n += entry.is_directory() && entry.path().filename().string().rfind("Level ", 0) == 0;
    return n;
}

// Every printed win must be stored, and what a win pays must be stored with it: one star per
// first win of a campaign level, 5 coins for every fifth, and for every finished collection whose
// reward was taken the larger of its level count and 5 (autoplay buys no hints and watches no
// advert, and a new player starts with 125). The reward still owed ("justFinishedACollection", the
// last collection finished) is not in the wallet yet: it is paid at the next start.
void expectWinsStored(const StoreFile& store, const std::vector<std::pair<int, int>>& printed, const std::string& when) {
    ASSERT_EQ(store.integrity, "ok") << when;
    if (store.get("notANewbie") == 0) {  // ended before the first-run gift: nothing stored yet
        EXPECT_TRUE(printed.empty()) << when;
        EXPECT_EQ(store.get("star"), 0) << when;
        return;
    }
    long long passed = 0;
    for (const auto& [key, value] : store.ints)
        if (std::regex_match(key, std::regex(R"(Map\d+CurrentLevel)"))) passed += value;
    for (const auto& [map, level] : printed)
        EXPECT_GT(store.get("Map" + std::to_string(map) + "CurrentLevel"), level)
            << when << ": printed win of map " << map << " level " << level << " is not stored";
    EXPECT_EQ(store.get("star"), passed) << when << ": a star per stored win";
    std::vector<int> finished;  // level counts of the finished collections
    for (int map = 0;; ++map) {
        const int levels = packagedLevels(map);
        if (levels == 0) break;
        if (store.get("Map" + std::to_string(map) + "CurrentLevel") >= levels) finished.push_back(levels);
    }
    // The reward still owed is that of the collection finished last, which need not be the last in
    // the catalogue: a newly opened collection is played before the last level of the one before.
    if (const long long owed = store.get("justFinishedACollection"); owed > 0) {
        auto it = std::find(finished.begin(), finished.end(), owed);
        EXPECT_NE(it, finished.end()) << when << ": a reward owed for a collection not finished: " << owed;
        if (it != finished.end()) finished.erase(it);
    }
    long long collected = 0;
    for (int levels : finished) collected += std::max(levels, 5);
    EXPECT_EQ(store.get("coin"), 125 + 5 * (passed / 5) + collected)
        << when << ": the coins of every fifth win and of every collection reward taken";
    EXPECT_EQ(store.get("CoinCollect"), passed % 5) << when;
}

class CrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mosivo-crash-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `runs` lives of the game on one data folder, each ended by `signal`, and checks the store
    // after each. Returns how many runs opened the level the run before had left in play.
    int killRepeatedly(int runs, int signal, bool expectCleanExit) {
        std::mt19937 random(20261223u + static_cast<unsigned>(signal));
        std::uniform_int_distribution<int> delay(0, 1800);
        std::vector<std::pair<int, int>> printed;
        const std::regex win(R"(\{"map":(\d+),"level":(\d+),"mode":"campaign")");
        int resumed = 0;
        std::string keptBefore;
        for (int i = 0, signalled = 0; signalled < runs && i < runs * 2; ++i) {
            const std::string when = "run " + std::to_string(i + 1);
            const auto logStart = static_cast<std::streamoff>(logSize(dir / "log.txt"));
            GameRun run = playAndSignal(dir, i + 1, std::chrono::milliseconds(delay(random)), signal);
            // Autoplay may win the last level before the signal comes: that run ends by itself.
            const bool finishedAll = readFrom(dir / "log.txt", logStart).find("no collection left") != std::string::npos;
            if (expectCleanExit || finishedAll) {
                EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << when << ": status " << run.status;
            } else {
                EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) << when;
            }
            if (!finishedAll) ++signalled;
            for (std::sregex_iterator it(run.output.begin(), run.output.end(), win), end; it != end; ++it)
                printed.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
            EXPECT_TRUE(fs::exists(dir / "prefs.sqlite")) << when;
            for (const auto& entry : fs::directory_iterator(dir))
                EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                    << when << ": the store was found damaged";
            StoreFile store(dir / "prefs.sqlite");
            expectWinsStored(store, printed, when);

            // The level the last run left in play was opened again, as it was kept.
            const std::string log = readFrom(dir / "log.txt", logStart);
            std::smatch opened;
            if (!keptBefore.empty() && std::regex_search(log, opened, std::regex(R"(resumed map (\d+) level (\d+))"))) {
                EXPECT_NE(keptBefore.find("\"map\":" + opened[1].str() + ",\"level\":" + opened[2].str() + ","),
                          std::string::npos)
                    << when << ": resumed another level than the one kept: " << keptBefore;
                ++resumed;
            }
            EXPECT_EQ(log.find("kept level in play dropped"), std::string::npos) << when << log;
            auto kept = store.texts.find("LevelInPlay");
            keptBefore = kept == store.texts.end() ? "" : kept->second;
            if (HasFailure()) break;
            if (finishedAll) {  // a new player on a fresh folder
                fs::remove_all(dir);
                fs::create_directories(dir);
                printed.clear();
                keptBefore.clear();
            }
        }
        return resumed;
    }

    fs::path dir;
};

TEST_F(CrashTest, TwentyFourKillsLoseNoPrintedWinNoStarNoCoinAndPlayGoesOn) {
    const int resumed = killRepeatedly(24, SIGKILL, false);
    RecordProperty("resumed", resumed);
    EXPECT_GE(resumed, 2) << "killed in play, the next run opens the level as it was";
}

TEST_F(CrashTest, TerminatedRunsCommitAndExitCleanly) {
    killRepeatedly(6, SIGTERM, true);
    std::ifstream log(dir / "log.txt");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("Mosivo stopped after"), std::string::npos);
}

}  // namespace
