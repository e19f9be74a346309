// The daily puzzle past the end of the packaged daily levels, through the whole program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/TestFiles.h"
#include "GameProcess.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file) { return ReadWholeFile(file); }

// The "level" number of the first win printed for `mode`, or -1.
long long levelOf(const std::string& output, const std::string& mode) {
    const size_t at = output.find("\"mode\":\"" + mode + "\"");
    if (at == std::string::npos) return -1;
    const size_t level = output.rfind("\"level\":", at);
    return level == std::string::npos ? -1 : std::stoll(output.substr(level + 8));
}

// A content folder with the first collection and a daily collection of two levels (one daily puzzle,
// one daily challenge), so that a player uses the packaged daily levels up at once.
class DailyRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mosivo-e2e-daily-" + std::to_string(std::random_device{}()));
        content = dir / "content";
        fs::create_directories(content / "Maps");
        const fs::path packaged = MOSIVO_CONTENT;
        for (const auto& entry : fs::directory_iterator(packaged))
            if (entry.path().filename() != "Maps")
                fs::copy(entry.path(), content / entry.path().filename(), fs::copy_options::recursive);
        fs::copy(packaged / "Maps" / "Map 000", content / "Maps" / "Map 000", fs::copy_options::recursive);
        const fs::path daily = content / "Maps" / "Map 001";
        fs::create_directories(daily);
        fs::copy(packaged / "Maps" / "Map 007" / "Map Content.txt", daily / "Map Content.txt");
        for (const char* file : {"map icon.jpg", "map icon.png"})
            if (fs::exists(packaged / "Maps" / "Map 007" / file)) fs::copy(packaged / "Maps" / "Map 007" / file, daily / file);
        for (const char* level : {"Level 000", "Level 001"})
            fs::copy(packaged / "Maps" / "Map 007" / level, daily / level, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    ProgramRun daily(const std::string& mode, const std::string& now, const fs::path& data,
                     const std::string& extra = "") {
        return RunGame("--headless --autoplay --levels 1 --seconds 300 --seed 5 --mode " + mode + " --now '" + now +
                           "' --content '" + content.string() + "' --data-dir '" + data.string() + "' " + extra,
                       (dir / "stderr.txt").string());
    }
    fs::path dir, content;
};

TEST_F(DailyRunTest, AYearAfterThePackagedLevelsEveryPlayerGetsTheSameMadeLevelOfTheDay) {
    const fs::path one = dir / "one", two = dir / "two";
    for (const fs::path& data : {one, two}) {
        ProgramRun packaged = daily("daily-puzzle", "2027-01-05 09:00:00", data);
        ASSERT_EQ(packaged.exitCode, 0) << readAll(dir / "stderr.txt");
        EXPECT_EQ(levelOf(packaged.output, "daily_puzzle"), 0) << packaged.output;
    }
    // A year on, the packaged daily puzzle is long played: a level made from the packaged pictures.
    ProgramRun a = daily("daily-puzzle", "2028-01-05 10:00:00", one);
    ProgramRun b = daily("daily-puzzle", "2028-01-05 18:00:00", two);
    ASSERT_EQ(a.exitCode, 0) << readAll(dir / "stderr.txt");
    ASSERT_EQ(b.exitCode, 0);
    const long long made = levelOf(a.output, "daily_puzzle");
    EXPECT_GE(made, 100000) << a.output;
    EXPECT_EQ(levelOf(b.output, "daily_puzzle"), made) << b.output;
    // Played by the same autoplay on the same level, the two wins are the same win.
    EXPECT_EQ(a.output.substr(a.output.find("\"moves\"")), b.output.substr(b.output.find("\"moves\""))) << a.output << b.output;

    // The next day gives another level; the challenge too has its made levels once its one is played.
    ProgramRun next = daily("daily-puzzle", "2028-01-06 10:00:00", one);
    EXPECT_GT(levelOf(next.output, "daily_puzzle"), made) << next.output;
    ProgramRun challenge = daily("daily-challenge", "2028-01-06 12:00:00", one);
    EXPECT_EQ(levelOf(challenge.output, "daily_challenge"), 1) << challenge.output;
    ProgramRun madeChallenge = daily("daily-challenge", "2028-01-07 12:00:00", one);
    EXPECT_GE(levelOf(madeChallenge.output, "daily_challenge"), 100000) << madeChallenge.output;
    EXPECT_EQ(readAll(one / "log.txt").find("no daily level could be made"), std::string::npos);
}

TEST_F(DailyRunTest, ADeploymentWithoutGeneratedLevelsSaysComingSoon) {
    const fs::path settings = dir / "deployment.json";
    std::ofstream(settings) << R"({"ads": {"provider": "none"}, "daily_generation": false})";
    const fs::path data = dir / "data";
    ProgramRun packaged = daily("daily-puzzle", "2027-01-05 09:00:00", data, "--settings '" + settings.string() + "'");
    EXPECT_EQ(levelOf(packaged.output, "daily_puzzle"), 0) << packaged.output;
    ProgramRun later = daily("daily-puzzle", "2028-01-05 10:00:00", data, "--settings '" + settings.string() + "'");
    EXPECT_EQ(later.output.find("daily_puzzle"), std::string::npos) << later.output;
    EXPECT_NE(readAll(dir / "stderr.txt").find("Coming soon!"), std::string::npos) << readAll(dir / "stderr.txt");
}

}  // namespace
