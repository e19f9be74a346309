// The game binary as a user runs it: the command line, a headless run and the store dump.
#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own under a random name, so runs side by side do not
// share a store. The tests start the game through `RunGame` and then look at what it left in that
// folder.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mosivo-e2e-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // `RunGame` passes its arguments through a shell, so the quotes keep a path with spaces in one
    // piece.
    std::string dataArg() const { return "--data-dir '" + dir.string() + "'"; }
    fs::path dir;
};

TEST_F(ProgramTest, HeadlessRunEndsOnTimeAndLeavesALog) {
    ProgramRun r = RunGame("--headless --seconds 2 --seed 3 --now '2026-12-22 10:00:00' " + dataArg());
    EXPECT_EQ(r.exitCode, 0);
    std::ifstream log(dir / "log.txt");
    std::stringstream text;
    text << log.rdbuf();
    // The exact count pins how a headless run steps its time: a single frame more or less for the
    // same two seconds fails here.
    EXPECT_NE(text.str().find("Mosivo stopped after 121 frames"), std::string::npos) << text.str();
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite"));
}

TEST_F(ProgramTest, AutoplayWinsTheFirstLevelsThroughTheScreensAndTheyAreStored) {
    ProgramRun r = RunGame("--headless --autoplay --levels 2 --seconds 120 --seed 4 " + dataArg());
    EXPECT_EQ(r.exitCode, 0);
    // Compares all that stands before the "moves" field, which also pins the order of the fields.
    // Without that field `find` gives npos, the whole output is compared and the check fails.
    EXPECT_EQ(r.output.substr(0, r.output.find("\"moves\"")), "{\"map\":0,\"level\":0,\"mode\":\"campaign\",")
        << r.output;
    // With no newline in the output, npos + 1 wraps to 0, so the comparison below falls on the
    // first line and fails instead of throwing.
    size_t second = r.output.find('\n') + 1;
    const std::string next = "{\"map\":0,\"level\":1,\"mode\":\"campaign\",";
    EXPECT_EQ(r.output.compare(second, next.size(), next), 0) << r.output;
    // One line per win and nothing else may reach standard output.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 2);

    ProgramRun dump = RunGame("prefs dump " + dataArg());
    // The stored number is the next level to play: after winning levels 0 and 1 it is 2.
    EXPECT_NE(dump.output.find("\"Map0CurrentLevel\":2"), std::string::npos) << dump.output;
    EXPECT_NE(dump.output.find("\"star\":2"), std::string::npos) << dump.output;
    EXPECT_NE(dump.output.find("\"Tutorial\":2020"), std::string::npos) << dump.output;
}

TEST_F(ProgramTest, ScreenshotIsThePictureOfTheWindowAtTheGivenTime) {
    auto shot = dir / "shot.png";
    ProgramRun r = RunGame("--headless --window 360x640 --seconds 2 --screenshot '" + shot.string() + "' --at 1 " + dataArg());
    EXPECT_EQ(r.exitCode, 0);
    std::ifstream png(shot, std::ios::binary);
    // The first 24 bytes of a PNG are the 8-byte signature, the length and type of the IHDR chunk,
    // then width at offset 16 and height at offset 20.
    std::string head(24, '\0');
    // A read that gets fewer than 24 bytes fails the stream, so the check below catches a short
    // file as well as a missing one.
    png.read(head.data(), 24);
    ASSERT_TRUE(png) << "no screenshot written";
    EXPECT_EQ(head.substr(1, 3), "PNG");
    // PNG stores its numbers with the high byte first. 640 is the bytes 00 00 02 80, and where
    // char is signed the 80 would turn negative and spoil the result without the casts.
    auto be32 = [&](size_t at) {
        return (unsigned char)head[at] << 24 | (unsigned char)head[at + 1] << 16 | (unsigned char)head[at + 2] << 8 |
               (unsigned char)head[at + 3];
    };
    EXPECT_EQ(be32(16), 360u);
    EXPECT_EQ(be32(20), 640u);
}

TEST_F(ProgramTest, PrefsDumpOfAFreshFolderIsAnEmptyObjectAndCreatesNothing) {
    ProgramRun r = RunGame("prefs dump " + dataArg());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "{}\n");
    // The dump must only read: opening the store in a way that creates it would leave a file here.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ProgramTest, PrefsDumpReportsADamagedStoreOrAnUnreadableFolderAndMovesNothing) {
    // Returns the lines rather than the text, because the test asks for exactly one line of error
    // message in both cases.
    auto errorLines = [](const fs::path& file) {
        std::ifstream in(file);
        std::string line;
        std::vector<std::string> lines;
        while (std::getline(in, line)) lines.push_back(line);
        return lines;
    };
    // Starts like a SQLite file, but the real header has a zero byte after these 15 characters
    // where this one has filler, so it cannot be opened as a database.
    const std::string damaged = "SQLite format 3" + std::string(3000, '\x5a');
    { std::ofstream(dir / "prefs.sqlite", std::ios::binary) << damaged; }
    // Kept outside `dir`, because the test later counts the files in there and expects the store
    // alone.
    const fs::path stderrFile = fs::temp_directory_path() / ("mosivo-e2e-err-" + std::to_string(std::random_device{}()));
    ProgramRun r = RunGame("prefs dump " + dataArg(), stderrFile.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "");
    auto lines = errorLines(stderrFile);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("prefs.sqlite"), std::string::npos) << lines[0];
    std::ifstream kept(dir / "prefs.sqlite", std::ios::binary);
    // Compares every byte, so an attempt to repair or rewrite the damaged store would show.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
    size_t files = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1u) << "nothing moved aside, nothing created";

    // A data folder the system cannot look into (its path is too long).
    r = RunGame("prefs dump --data-dir '" + (dir / std::string(5000, 'd')).string() + "'", stderrFile.string());
    EXPECT_EQ(r.exitCode, 1);
    // The shell's `2>` empties the file at each run, so this counts the second run's message
    // alone.
    EXPECT_EQ(errorLines(stderrFile).size(), 1u);
    fs::remove(stderrFile);
}

// The coins in a dump, -1 when there are none.
int coinsIn(const std::string& dump) {
    // The searched text with its quotes and colon is 7 characters long, which is the offset to the
    // number; the quotes also keep the "CoinCollect" key from matching. `stoi` stops at the comma
    // or brace behind the digits.
    size_t at = dump.find("\"coin\":");
    return at == std::string::npos ? -1 : std::stoi(dump.substr(at + 7));
}

// Plays the same six levels with the same seed twice, first without and then with `--watch-ads`,
// so that the option is the only difference in the command line.
TEST_F(ProgramTest, AutoplayDeclinesAdvertsOrWithWatchAdsAsksForEveryOneAndBothPlayOn) {
    int plainCoins = 0;
    for (bool watch : {false, true}) {
        SCOPED_TRACE(watch);
        // The second round must begin as a new player too; otherwise the coins and levels of the
        // first would carry over. The game makes the folder again itself.
        fs::remove_all(dir);
        ProgramRun r = RunGame(std::string("--headless --autoplay --levels 6 --seconds 300 --seed 4 ") +
                           (watch ? "--watch-ads " : "") + dataArg());
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 6) << r.output;
        std::ifstream log(dir / "log.txt");
        std::stringstream text;
        text << log.rdbuf();
        const bool asked = text.str().find("=====Rewarded Show success!=====") != std::string::npos;
        EXPECT_EQ(asked, watch) << "adverts are asked for only with --watch-ads";
        const int coins = coinsIn(RunGame("prefs dump " + dataArg()).output);
        EXPECT_GE(coins, 125 + 5) << "the first-run gift and a full bar of five wins";
        // Depends on the loop's order: the round without adverts comes first and sets the amount
        // that the round with them must at least reach.
        if (!watch) plainCoins = coins;
        else EXPECT_GE(coins, plainCoins);
    }
}

TEST_F(ProgramTest, CommandLineErrorsAndHelp) {
    EXPECT_EQ(RunGame("--help").exitCode, 0);
    EXPECT_NE(RunGame("--help").output.find("--headless"), std::string::npos);
    EXPECT_NE(RunGame("--help").output.find("--watch-ads"), std::string::npos);
    EXPECT_NE(RunGame("--help").output.find("--draw-every-frame"), std::string::npos);
    EXPECT_NE(RunGame("--draw-every-frame --seconds 1 " + dataArg()).exitCode, 0) << "only with --headless";
    EXPECT_EQ(RunGame("--headless --draw-every-frame --seconds 0.5 " + dataArg()).exitCode, 0);
    EXPECT_NE(RunGame("--no-such-option").exitCode, 0);
    EXPECT_EQ(RunGame("--headless --seconds 1 --now 'yesterday' " + dataArg()).exitCode, 2);
    // Times that are not times are refused before anything starts.
    for (const char* seconds : {"nan", "inf", "-1", "-nan", "1e999"})
        EXPECT_NE(RunGame(std::string("--headless --seconds ") + seconds + " " + dataArg()).exitCode, 0) << seconds;
    EXPECT_NE(RunGame("--headless --seconds 1 --screenshot x.png --at nan " + dataArg()).exitCode, 0);
    EXPECT_EQ(RunGame("--headless --seconds 0.5 --window 160x8192 " + dataArg()).exitCode, 0) << "the extreme sides";
    EXPECT_EQ(RunGame("--headless --seconds 0.5 --seed 18446744073709551615 " + dataArg()).exitCode, 0);
}

// What would run forever or take all memory is refused with a message and exit code 2 before
// anything starts: a content folder that holds no collection, a window or surface the layout cannot
// use or too large to hold, a seed that is not a whole number of 64 bits.
TEST_F(ProgramTest, CommandLinesThatCannotRunAreRefusedWithAMessage) {
    fs::create_directories(dir / "Maps");  // a Maps folder without a collection
    struct Case {
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"--content /", "--content"},
        {"--content /proc", "--content"},
        {"--content /dev/zero", "is not a folder"},
        {"--content '" + dir.string() + "'", "Maps/Map 000 is missing"},
        {"--content '/tmp/no\nsuch'", "\"/tmp/no\\nsuch\" is not a folder"},  // a real newline, told as \n
        {"--window 1x1", "--window"},
        {"--window 159x960", "160 to 8192"},
        {"--window 540x159", "160 to 8192"},
        {"--window 8193x100", "--window"},
        {"--window 16384x16384 --draw-every-frame", "--window"},
        {"--window 46341x46341", "--window"},
        {"--window 0x10", "--window"},
        {"--seed -1", "--seed"},
        {"--seed ''", "--seed"},
        {"--seed 18446744073709551616", "--seed"},
        {"--seed 1e3", "--seed"},
        {"--seed ' 7'", "--seed"},
    };
    const fs::path errors = dir / "errors.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramRun r = RunGame("--headless --seconds 30 " + c.args + " " + dataArg(), errors.string());
        EXPECT_EQ(r.exitCode, 2);
        std::ifstream in(errors);
        std::stringstream read;
        read << in.rdbuf();
        const std::string text = read.str();
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        const bool option = c.args.rfind("--seed", 0) == 0;  // CLI11 adds where the help is
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), option ? 2 : 1) << text;
    }
}


}  // namespace

namespace {

// A small content folder: a first collection of six one-piece levels, a second that six stars
// open, a third out of reach.
fs::path writeSmallContent(const fs::path& root) {
    // A single group with a single hexagon, so that one placed piece wins the level and the run
    // stays short.
    const char* level =
        R"({"scale_ratio":1,"picture_size_x":100,"picture_size_y":86,"offset_x":50,"offset_y":43,)"
        R"("groups":[{"group_pos_x":0,"group_pos_y":-300,"hexagons":[{"pos_x":0,"pos_y":0}]}]})";
    struct Map {
        const char* name;
        int stars, levels;
    } maps[] = {{"First", 0, 6}, {"Second", 6, 3}, {"Third", 100, 2}};
    // The bound must match the number of entries in `maps`; the index becomes the folder's
    // three-digit number, as in "Maps/Map 001".
    for (int m = 0; m < 3; ++m) {
        char folder[32];
        std::snprintf(folder, sizeof folder, "Maps/Map %03d", m);
        // Has to come before the write, since an output stream creates a file but not the folders
        // above it.
        fs::create_directories(root / folder);
        std::ofstream(root / folder / "Map Content.txt")
            << "{\"category\":\"" << maps[m].name << "\",\"star_requirement\":" << maps[m].stars << "}";
        for (int l = 0; l < maps[m].levels; ++l) {
            char levelFolder[32];
            std::snprintf(levelFolder, sizeof levelFolder, "Level %03d", l);
            fs::create_directories(root / folder / levelFolder);
            std::ofstream(root / folder / levelFolder / "level content.txt") << level;
        }
    }
    return root;
}

}  // namespace

// Eight wins are the six levels of the first collection and two of the second. The six stars of
// the first are just what the second requires, so the run gets there only if the wins are counted
// and the new collection is opened.
TEST_F(ProgramTest, AutoplayFinishesTheFirstCollectionTakesItsRewardAndOpensTheNext) {
    // Content and data get separate folders below `dir`, so the store is not mixed with the levels
    // and one clean-up removes both.
    const fs::path content = writeSmallContent(dir / "content");
    ProgramRun r = RunGame("--headless --autoplay --levels 8 --seconds 300 --seed 5 --content '" + content.string() +
                       "' --data-dir '" + (dir / "data").string() + "'");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 8) << r.output;
    EXPECT_NE(r.output.find("{\"map\":1,\"level\":1,"), std::string::npos) << "the second collection is played";
    const std::string dump = RunGame("prefs dump --data-dir '" + (dir / "data").string() + "'").output;
    // 8 rewarded wins: 8 stars; coins = 125 (first run) + 5 (the bar's fifth win) + 6 (the first
    // collection's reward: its 6 levels, at least 5); the bar stands at 3 of 5.
    for (const char* stored : {"\"star\":8", "\"coin\":136", "\"CoinCollect\":3", "\"Map0CurrentLevel\":6",
                               "\"Map1CurrentLevel\":2", "\"Map1Unlocked\":2020", "\"justFinishedACollection\":0",
                               "\"lastUnfinishedMapID\":1"})
        EXPECT_NE(dump.find(stored), std::string::npos) << stored << " in " << dump;
    EXPECT_EQ(dump.find("Map2Unlocked"), std::string::npos) << "the third collection asks for 100 stars";
}

// A content folder whose every collection is damaged leaves nothing to play: the screen says so,
// and autoplay says so and stops with its own exit code instead of running until the time is up.
TEST_F(ProgramTest, NoCollectionsAtAllIsSaidAndAutoplayStops) {
    const fs::path content = writeSmallContent(dir / "content");
    for (int m = 0; m < 3; ++m) {
        char header[48];
        std::snprintf(header, sizeof header, "Maps/Map %03d/Map Content.txt", m);
        std::ofstream(content / header) << "{\"category\":";
    }
    const fs::path errors = dir / "errors.txt";
    ProgramRun r = RunGame("--headless --autoplay --seconds 300 --content '" + content.string() + "' " + dataArg(),
                           errors.string());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.output.empty()) << r.output;
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("no collections to play"), std::string::npos) << text.str();
}

// The stored text of `key` in a dump ("" when absent): a number or a quoted string.
std::string storedIn(const std::string& dump, const std::string& key) {
    // Adding the key's length and 3, for two quotes and the colon, lands on the value. For "star"
    // in {"star":8,"coin":136} the match is at 1, the value starts at 8 and ends at 9, which gives
    // "8".
    size_t at = dump.find("\"" + key + "\":");
    if (at == std::string::npos) return "";
    at += key.size() + 3;
    // The value ends at the first comma or closing brace, even inside a quoted string, so a text
    // holding one of them comes back only up to there.
    size_t end = dump.find_first_of(",}", at);
    std::string value = dump.substr(at, end - at);
    // The size check keeps a lone quote from being taken for both ends of a string.
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

// All the runs that play share one data folder and differ in mode and in the time given by
// `--now`, so each finds what the earlier ones stored. Their order matters: the puzzle must be won
// before it can be waiting, and the challenge before it can be done.
TEST_F(ProgramTest, DailyRunsPlayTheirLevelOnceAndThenSayWhyTheyCannotPlay) {
    const std::string daily = "--headless --autoplay --levels 1 --seconds 300 --seed 2 ";
    EXPECT_NE(RunGame(daily + "--mode weekly " + dataArg()).exitCode, 0) << "an unknown mode is refused";
    const fs::path errors = dir / "stderr.txt";
    // Reads the file anew at each call, because two of the runs below write their messages to it.
    auto readErrors = [&] {
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };

    // A fresh folder: the tutorial comes first (not counted), then the first even daily level.
    ProgramRun puzzle = RunGame(daily + "--mode daily-puzzle --now '2026-12-23 10:00:00' " + dataArg());
    EXPECT_EQ(puzzle.exitCode, 0);
    // Searched for anywhere in the output, since the tutorial's line may come before it.
    EXPECT_NE(puzzle.output.find("\"level\":0,\"mode\":\"daily_puzzle\""), std::string::npos) << puzzle.output;
    std::string dump = RunGame("prefs dump " + dataArg()).output;
    EXPECT_EQ(storedIn(dump, "playedDayDailyPuzzle"), "1") << dump;
    EXPECT_EQ(storedIn(dump, "DailyPuzzlePlayToday"), "2020");
    EXPECT_EQ(storedIn(dump, "justFinishedDailyPuzzle"), "0") << "the map took the win in before the run ended";
    // The key holds the moment the wait ends, in seconds. `stoll` throws on an empty text, so a
    // missing key fails the test here.
    const long long waitUntil = std::stoll(storedIn(dump, "LastDailyPuzzle"));
    // 2026-12-23 10:00 is day 2202 of the day clock; the wait is four hours from the win.
    EXPECT_GT(waitUntil, 2202LL * 86400 + 14 * 3600);
    // The win must fall within two minutes of the game's start: 10:00 plus four hours is 14:00,
    // second 190303200 on this clock, and the stored value must lie below 190303320.
    EXPECT_LT(waitUntil, 2202LL * 86400 + 14 * 3600 + 120);

    // An hour later the free play is waiting: said on stderr, nothing played, exit 0.
    ProgramRun waiting = RunGame(daily + "--mode daily-puzzle --now '2026-12-23 11:00:00' " + dataArg(), errors.string());
    EXPECT_EQ(waiting.exitCode, 0);
    // Being unable to play is not an error, so the exit code alone cannot tell the cases apart;
    // the missing win line and the message on standard error do.
    EXPECT_EQ(waiting.output.find("daily_puzzle"), std::string::npos) << waiting.output;
    EXPECT_NE(readErrors().find("free daily puzzle is waiting"), std::string::npos) << readErrors();

    // The challenge: the first odd level under the day's rule, then closed for the day.
    ProgramRun challenge = RunGame(daily + "--mode daily-challenge --now '2026-12-23 12:00:00' " + dataArg());
    EXPECT_EQ(challenge.exitCode, 0);
    EXPECT_NE(challenge.output.find("\"level\":1,\"mode\":\"daily_challenge\""), std::string::npos) << challenge.output;
    dump = RunGame("prefs dump " + dataArg()).output;
    // The day's number is stored rather than a time: 12:00 and 13:00 are both in day 2202, which
    // is why the next run finds the challenge closed.
    EXPECT_EQ(storedIn(dump, "LastPlayedChallenge"), "2202");
    // `storedIn` gives "" for a missing key too, so this asks for a rule that is present and not
    // empty.
    EXPECT_NE(storedIn(dump, "setRule"), "");
    ProgramRun done = RunGame(daily + "--mode daily-challenge --now '2026-12-23 13:00:00' " + dataArg(), errors.string());
    EXPECT_EQ(done.exitCode, 0);
    EXPECT_EQ(done.output.find("daily_challenge"), std::string::npos) << done.output;
    EXPECT_NE(readErrors().find("daily challenge is done"), std::string::npos) << readErrors();
}

namespace {

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(ProgramTest, AutoplayClosesTheHomeScreensPopupsInEveryModeAndPrintsEachWinOnce) {
    // Eight campaign wins open the second collection; the run ends before the map says so.
    ProgramRun campaign = RunGame("--headless --autoplay --levels 8 --seconds 300 --seed 3 --now '2026-12-23 10:00:00' " + dataArg());
    ASSERT_EQ(campaign.exitCode, 0);
    ASSERT_EQ(count(campaign.output, "\"mode\":\"campaign\""), 8u) << campaign.output;
    // A daily run then meets the "new content" popup over the daily panel: it closes it and plays.
    ProgramRun puzzle = RunGame("--headless --autoplay --levels 1 --seconds 300 --seed 3 --mode daily-puzzle "
                                "--now '2026-12-23 10:10:00' " + dataArg());
    EXPECT_EQ(puzzle.exitCode, 0);
    EXPECT_EQ(count(puzzle.output, "\"mode\":\"daily_puzzle\""), 1u) << puzzle.output;

    // A daily challenge stopped in play is kept; a campaign run resumes it and prints its win once.
    std::string dump;
    for (int seconds = 8; seconds <= 20 && dump.find("LevelInPlay") == std::string::npos; ++seconds) {
        RunGame("--headless --autoplay --levels 1 --seconds " + std::to_string(seconds) +
                " --seed 3 --mode daily-challenge --now '2026-12-23 12:00:00' " + dataArg());
        dump = RunGame("prefs dump " + dataArg()).output;
        if (dump.find("\"LastPlayedChallenge\"") != std::string::npos) break;  // won before it stopped
    }
    ASSERT_NE(dump.find("LevelInPlay"), std::string::npos) << "no run stopped in the challenge: " << dump;
    ProgramRun resumed = RunGame("--headless --autoplay --levels 1 --seconds 300 --seed 3 --now '2026-12-23 12:30:00' " + dataArg());
    EXPECT_EQ(resumed.exitCode, 0);
    EXPECT_EQ(count(resumed.output, "\"mode\":\"daily_challenge\""), 1u) << resumed.output;
    EXPECT_EQ(resumed.output.find("\"moves\":0,"), std::string::npos) << resumed.output;
}

}  // namespace
