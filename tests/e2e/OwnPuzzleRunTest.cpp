// An own puzzle from start to end, as a player makes it: autoplay works the creation panel on a
// photo (--picture, --pieces), wins, and the puzzle is stored, listed and finished after a restart;
// its share file (--share-to), opened in another data folder, is the same puzzle, level byte for
// byte; a file that is no picture stops the run with its message and keeps nothing.
#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/resources/Texture.h"
#include "progress/OwnPuzzles.h"

namespace fs = std::filesystem;

namespace {

// Plays the game binary in throwaway folders and judges it by exit codes, printed lines and the
// files it leaves. Each test gets a fresh root with two data folders, "a" and "b", and a generated
// JPEG beside them. Runs on the same data folder build on what earlier ones stored, so the order
// of calls within a test matters, while "b" stays untouched until a test opens the share file
// there. Printed values and stored files come back as plain strings for comparing.
class OwnPuzzleRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mosivo-own-e2e-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "a");
        fs::create_directories(dir / "b");
        photo = dir / "beach.jpg";
        engine::Texture t(800, 520);
        std::vector<engine::Color32> px(800u * 520u);
        // Red rises with x and blue with y, while green steps through six levels in blocks of 31
        // by 17 pixels, so neighbouring blocks differ. At (62, 17) green is ((2 + 1) % 6) * 40 =
        // 120.
        for (int y = 0; y < 520; ++y)
            for (int x = 0; x < 800; ++x)
                px[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] = {
                    static_cast<uint8_t>(x * 255 / 800), static_cast<uint8_t>(((x / 31 + y / 17) % 6) * 40),
                    static_cast<uint8_t>(y * 255 / 520), 255};
        t.SetPixels(px);
        // A fatal failure in SetUp skips the test body, so no run starts without its photo;
        // TearDown still clears the folder.
        ASSERT_TRUE(t.SaveJPG(photo, 90));
    }
    void TearDown() override { fs::remove_all(dir); }
    // The leading space lets this be appended straight after another argument, and the quotes keep
    // a path with spaces whole in the shell.
    std::string data(const char* which) const { return " --data-dir '" + (dir / which).string() + "'"; }
    // Searches the text instead of parsing JSON: the first match wins, and a missing name gives an
    // empty string. In {"pieces":12,"moves":3} the value of "pieces" runs up to the comma, giving
    // 12.
    static std::string field(const std::string& line, const std::string& name) {
        const std::string key = "\"" + name + "\":";
        const size_t at = line.find(key);
        if (at == std::string::npos) return {};
        size_t from = at + key.size(), to = from;
        // The increment steps over the opening quote before the search, which would otherwise stop
        // there and give an empty value.
        if (line[from] == '"') to = line.find('"', ++from);
        else to = line.find_first_of(",}", from);
        return line.substr(from, to - from);
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir, photo;
};

TEST_F(OwnPuzzleRunTest, MadeWonKeptFinishedAfterARestartAndSharedAsTheSamePuzzle) {
    const fs::path share = dir / "shared.jpg";
    ProgramRun made = RunGame("--headless --autoplay --seconds 300 --seed 5 --picture '" + photo.string() +
                              "' --pieces 12 --share-to '" + share.string() + "'" + data("a"), (dir / "a.err").string());
    ASSERT_EQ(made.exitCode, 0) << read(dir / "a.err");
    ASSERT_EQ(made.output.rfind("{\"mode\":\"own_puzzle\",", 0), 0u) << made.output;
    EXPECT_EQ(std::count(made.output.begin(), made.output.end(), '\n'), 1) << made.output;
    const std::string id = field(made.output, "puzzle");
    // Fatal, because the id becomes a folder name in the paths below.
    ASSERT_EQ(id.size(), 16u) << made.output;
    EXPECT_EQ(field(made.output, "pieces"), "12");

    // A restart finds it where it was left: listed, finished.
    ASSERT_EQ(RunGame("--headless --seconds 2 --seed 5" + data("a")).exitCode, 0);
    ProgramRun listed = RunGame("puzzles list" + data("a"));
    ASSERT_EQ(listed.exitCode, 0);
    EXPECT_EQ(field(listed.output, "id"), id) << listed.output;
    EXPECT_EQ(field(listed.output, "state"), "finished") << listed.output;
    EXPECT_EQ(field(listed.output, "pieces"), "12") << listed.output;

    // The share file, opened on another machine (another data folder), is the same puzzle.
    ASSERT_TRUE(fs::exists(share));
    // No --pieces is given and the seed differs, so the 12 pieces checked below do not come from
    // this command line.
    ProgramRun again = RunGame("--headless --autoplay --seconds 300 --seed 6 --picture '" + share.string() + "'" + data("b"),
                               (dir / "b.err").string());
    ASSERT_EQ(again.exitCode, 0) << read(dir / "b.err");
    EXPECT_EQ(field(again.output, "puzzle"), id) << again.output;
    EXPECT_EQ(field(again.output, "pieces"), "12") << again.output;
    const std::string levelA = read(dir / "a" / "puzzles" / id / OwnPuzzles::kLevelFile);
    // Without this check, two missing level files would compare as equal.
    EXPECT_FALSE(levelA.empty());
    EXPECT_EQ(read(dir / "b" / "puzzles" / id / OwnPuzzles::kLevelFile), levelA) << "byte for byte";
}

TEST_F(OwnPuzzleRunTest, AFileThatIsNoPictureStopsTheRunWithItsMessageAndKeepsNothing) {
    const fs::path notes = dir / "notes.jpg";
    std::ofstream(notes) << "not a photo at all";
    ProgramRun r = RunGame("--headless --autoplay --seconds 60 --seed 5 --picture '" + notes.string() + "'" + data("a"),
                           (dir / "a.err").string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.output.empty()) << r.output;
    EXPECT_NE(read(dir / "a.err").find("creation panel cannot make a puzzle"), std::string::npos) << read(dir / "a.err");
    EXPECT_EQ(RunGame("puzzles list" + data("a")).output, "");
}

TEST_F(OwnPuzzleRunTest, TheCommandLineOffersAndChecksItsOptions) {
    const std::string help = RunGame("--help").output;
    for (const char* option : {"--picture", "--pieces", "--share-to"}) EXPECT_NE(help.find(option), std::string::npos) << option;
    struct Case {
        std::string args;
        // Only labels a failed case; the check itself is on the exit code.
        const char* why;
    } refused[] = {
        {"--pieces 12", "--pieces wants --picture"},
        {"--share-to x.jpg", "--share-to wants --picture"},
        {"--picture p.jpg --pieces 3", "fewer than the fewest offered"},
        {"--picture p.jpg --pieces 101", "more than the most offered"},
        {"--picture p.jpg --pieces many", "not a number"},
    };
    for (const Case& c : refused) EXPECT_EQ(RunGame("--headless --seconds 0.5 " + c.args + data("a")).exitCode, 2) << c.why;
}

}  // namespace
