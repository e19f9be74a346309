// The game killed at random moments while autoplay plays the campaign, the daily puzzle and the daily
// challenge, each run on the next calendar day: after every kill the store opens, passes its
// integrity check and holds every win that was printed, with its star, its coins and its gems (an
// exact ledger); the next run goes on from there and opens the level that was in play as it was.
// SIGTERM the same, with a clean exit. The kill moments are drawn from a fixed seed.
// MOSIVO_CRASH_KILLS=N runs N kills and N terminations in place of the suite's 36 and 6 (a long run by hand).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

// Starts autoplay with `extra` arguments, lets it play for `after`, sends `signal`, waits for the end
// and returns what it printed.
GameRun playAndSignal(const fs::path& data, int seed, std::chrono::milliseconds after, int signal,
                      const std::vector<std::string>& extra) {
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
    args.insert(args.end(), extra.begin(), extra.end());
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
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

// The packaged daily collection's number, or -1.
int dailyMap() {
    for (int map = 0; packagedLevels(map) > 0; ++map) {
        char name[64];
        std::snprintf(name, sizeof name, "Maps/Map %03d/Map Content.txt", map);
        std::ifstream in(fs::path(MOSIVO_CONTENT) / name);
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("\"Daily Puzzle\"") != std::string::npos) return map;
    }
    return -1;
}

struct PrintedWin {
    int map = 0, level = 0;
    std::string mode;
    int gems = -1;  // daily wins only
};

// What the printed wins add up to, kept across the runs on one data folder.
struct Ledger {
    std::vector<PrintedWin> printed;
    long long gems = 0;   // printed daily gems, and those of a daily win stored but cut off before its line
    int dailyWins = 0;    // daily wins accounted for in `gems`
};

// Every printed win must be stored, and what a win pays must be stored with it: one star per
// first win of a campaign level and per daily win, 5 coins for every fifth of those, for every
// finished collection whose reward was taken the larger of its level count and 5 (autoplay buys no
// hints and watches no advert, and a new player starts with 125), and every daily win's gems as its
// line printed them (5 to 9 for a puzzle, 20 more on a calendar's seventh day; 5 to 12 for a
// challenge). The reward still owed ("justFinishedACollection", the last collection finished) is not
// in the wallet yet: it is paid at the next start. A win stored in the moment before its line was
// printed is counted from the stored daily result, which is that of the last daily win.
void expectWinsStored(const StoreFile& store, Ledger& ledger, const std::string& when) {
    ASSERT_EQ(store.integrity, "ok") << when;
    if (store.get("notANewbie") == 0) {  // ended before the first-run gift: nothing stored yet
        EXPECT_TRUE(ledger.printed.empty()) << when;
        EXPECT_EQ(store.get("star"), 0) << when;
        return;
    }
    const int daily = dailyMap();
    ASSERT_GE(daily, 0) << "the packaged content has a daily collection";
    const std::string dailyKey = "Map" + std::to_string(daily);
    const long long puzzleWins = store.get(dailyKey + "CurrentEvenLevel") / 2;
    const long long challengeWins = std::max(store.get(dailyKey + "CurrentOddLevel") - 1, 0LL) / 2;
    long long passed = 0;
    for (const auto& [key, value] : store.ints)
        if (std::regex_match(key, std::regex(R"(Map\d+CurrentLevel)"))) passed += value;
    int printedPuzzles = 0, printedChallenges = 0;
    for (const PrintedWin& win : ledger.printed) {
        if (win.mode == "campaign") {
            EXPECT_GT(store.get("Map" + std::to_string(win.map) + "CurrentLevel"), win.level)
                << when << ": printed win of map " << win.map << " level " << win.level << " is not stored";
            continue;
        }
        EXPECT_EQ(win.map, daily) << when;
        const bool puzzle = win.mode == "daily_puzzle";
        (puzzle ? printedPuzzles : printedChallenges) += 1;
        const bool drawn = puzzle ? (win.gems >= 5 && win.gems <= 9) || (win.gems >= 25 && win.gems <= 29)
                                  : win.gems >= 5 && win.gems <= 12;
        EXPECT_TRUE(drawn) << when << ": a " << win.mode << " win printed " << win.gems << " gems";
    }
    EXPECT_GE(puzzleWins, printedPuzzles) << when << ": a printed daily puzzle win is not stored";
    EXPECT_GE(challengeWins, printedChallenges) << when << ": a printed daily challenge win is not stored";
    const long long storedDaily = puzzleWins + challengeWins;
    if (storedDaily == ledger.dailyWins + 1) {
        // Killed between the win's commit and its line: the stored result is that win's.
        auto it = store.texts.find("DailyResult");
        ASSERT_NE(it, store.texts.end()) << when << ": a daily win without its stored result";
        std::smatch m;
        ASSERT_TRUE(std::regex_search(it->second, m, std::regex(R"re("gems":(\d+),"filled":(true|false),"week":(true|false))re")))
            << it->second;
        ledger.gems += std::stoll(m[1].str()) + (m[3].str() == "true" ? 20 : 0);
        ledger.dailyWins += 1;
    }
    EXPECT_EQ(storedDaily, ledger.dailyWins) << when << ": daily wins stored and printed";
    EXPECT_EQ(store.get("gem"), ledger.gems) << when << ": the gems of every daily win, once each";

    const long long rewarded = passed + storedDaily;
    EXPECT_EQ(store.get("star"), rewarded) << when << ": a star per stored win";
    std::vector<int> finished;  // level counts of the finished collections
    for (int map = 0;; ++map) {
        const int levels = packagedLevels(map);
        if (levels == 0) break;
        if (map == daily) continue;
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
    EXPECT_EQ(store.get("coin"), 125 + 5 * (rewarded / 5) + collected)
        << when << ": the coins of every fifth win and of every collection reward taken";
    EXPECT_EQ(store.get("CoinCollect"), rewarded % 5) << when;
}

// "YYYY-MM-DD 10:00:00", `days` after 1 December 2026.
std::string dayAfterStart(int days) {
    using namespace std::chrono;
    const year_month_day date{sys_days{year{2026} / December / 1} + std::chrono::days{days}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u 10:00:00", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

int killsWanted(int suiteDefault) {
    const char* text = std::getenv("MOSIVO_CRASH_KILLS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : suiteDefault;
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
    // after each. The runs take turns at the campaign, the daily puzzle and the daily challenge, each
    // on the next day. Returns how many runs opened the level the run before had left in play.
    int killRepeatedly(int runs, int signal, bool expectCleanExit) {
        std::mt19937 random(20261223u + static_cast<unsigned>(signal));
        // A campaign run plays on until it is stopped; a daily run plays its one level, takes its
        // reward and ends by itself in about a tenth of a second after start-up: its moments are
        // drawn from that span, so that kills land in play, on the finish row and on the home screen.
        std::uniform_int_distribution<int> delay(0, 1800), dailyDelay(0, 160);
        const char* modes[] = {"campaign", "daily-puzzle", "daily-challenge"};
        Ledger ledger;
        const std::regex win(R"re(\{"map":(\d+),"level":(\d+),"mode":"(\w+)","moves":\d+,"seconds":[0-9.]+(?:,"gems":(\d+))?\})re");
        int resumed = 0, campaignRunsWithoutWin = 0;
        std::string keptBefore;
        int& signalled = signals;
        for (int i = 0; signalled < runs && i < runs * 3; ++i) {
            const std::string mode = modes[i % 3];
            const std::string when = "run " + std::to_string(i + 1) + " (" + mode + ")";
            const auto logStart = static_cast<std::streamoff>(logSize(dir / "log.txt"));
            const int after = mode == "campaign" ? delay(random) : dailyDelay(random);
            GameRun run = playAndSignal(dir, i + 1, std::chrono::milliseconds(after), signal,
                                        {"--mode", mode, "--now", dayAfterStart(i)});
            // Autoplay may win the last level, or a daily run its level, before the signal comes:
            // that run ends by itself.
            const bool finishedAll = readFrom(dir / "log.txt", logStart).find("no collection left") != std::string::npos;
            const bool endedByItself = WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
            const bool killed = WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL;
            if (expectCleanExit) {
                EXPECT_TRUE(endedByItself) << when << ": status " << run.status;
            } else if (finishedAll) {  // the signal may come as it quits
                EXPECT_TRUE(endedByItself || killed) << when << ": status " << run.status;
            } else {
                EXPECT_TRUE(killed || (mode != "campaign" && endedByItself))
                    << when << ": status " << run.status;
            }
            if (!finishedAll && !endedByItself) ++signalled;
            // Play goes on after every kill: campaign runs that had time to win and won nothing
            // again and again mean a resumed level that can no longer be played.
            if (mode == "campaign" && after >= 1200 && !finishedAll)
                campaignRunsWithoutWin = run.output.find("\"mode\":\"campaign\"") == std::string::npos ? campaignRunsWithoutWin + 1 : 0;
            EXPECT_LT(campaignRunsWithoutWin, 5) << when << ": play does not go on";
            if (expectCleanExit && !finishedAll) ++signalled;
            for (std::sregex_iterator it(run.output.begin(), run.output.end(), win), end; it != end; ++it) {
                PrintedWin printed{std::stoi((*it)[1]), std::stoi((*it)[2]), (*it)[3].str(), -1};
                if ((*it)[4].matched) printed.gems = std::stoi((*it)[4]);
                EXPECT_EQ(printed.mode == "campaign", printed.gems < 0) << when << ": " << (*it)[0];
                if (printed.gems >= 0) {
                    ledger.gems += printed.gems;
                    ledger.dailyWins += 1;
                }
                ledger.printed.push_back(printed);
                ++winsPrinted[printed.mode];
            }
            EXPECT_TRUE(fs::exists(dir / "prefs.sqlite")) << when;
            for (const auto& entry : fs::directory_iterator(dir))
                EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                    << when << ": the store was found damaged";
            StoreFile store(dir / "prefs.sqlite");
            expectWinsStored(store, ledger, when);
            if (auto result = store.texts.find("DailyResult");
                !endedByItself && result != store.texts.end() && result->second.find("\"gems_shown\":false") != std::string::npos)
                ++stoppedBeforeGems;  // the next start shows them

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
            ++lives;
            if (HasFailure()) break;
            if (finishedAll) {  // a new player on a fresh folder
                fs::remove_all(dir);
                fs::create_directories(dir);
                ledger = Ledger{};
                keptBefore.clear();
                campaignRunsWithoutWin = 0;
            }
        }
        return resumed;
    }

    int lives = 0, signals = 0, stoppedBeforeGems = 0;
    std::map<std::string, int> winsPrinted;
    fs::path dir;
};

TEST_F(CrashTest, KillsInEveryModeLoseNoPrintedWinNoStarNoCoinNoGemAndPlayGoesOn) {
    const int kills = killsWanted(36);
    const int resumed = killRepeatedly(kills, SIGKILL, false);
    RecordProperty("kills", signals);
    RecordProperty("lives", lives);
    RecordProperty("resumed", resumed);
    RecordProperty("stopped_before_gems", stoppedBeforeGems);
    std::printf("%d kills over %d runs; wins printed: %d campaign, %d daily puzzle, %d daily challenge; %d runs resumed "
                "the level kept; %d kills between a daily win and its gem panel\n",
                signals, lives, winsPrinted["campaign"], winsPrinted["daily_puzzle"], winsPrinted["daily_challenge"], resumed,
                stoppedBeforeGems);
    EXPECT_EQ(signals, kills);
    EXPECT_GE(resumed, 2) << "killed in play, the next run opens the level as it was";
    EXPECT_GT(winsPrinted["daily_puzzle"], 0);
    EXPECT_GT(winsPrinted["daily_challenge"], 0);
}

TEST_F(CrashTest, TerminatedRunsCommitAndExitCleanly) {
    killRepeatedly(killsWanted(6), SIGTERM, true);
    std::printf("%d terminations over %d runs; wins printed: %d campaign, %d daily puzzle, %d daily challenge\n", signals, lives,
                winsPrinted["campaign"], winsPrinted["daily_puzzle"], winsPrinted["daily_challenge"]);
    std::ifstream log(dir / "log.txt");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("Mosivo stopped after"), std::string::npos);
}

}  // namespace
