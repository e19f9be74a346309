// `mosivo puzzles list`: the stored own puzzles as JSON lines, newest first, with the state the
// store keeps for each; it only reads (nothing in the data folder changes), and a data folder
// without puzzles prints nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/PrefsStore.h"
#include "progress/OwnPuzzles.h"
#include "tests/e2e/GameProcess.h"
#include "tests/progress/PhotoFiles.h"

namespace fs = std::filesystem;

namespace {

// Every path under `folder` with its size and time of change.
std::string snapshot(const fs::path& folder) {
    std::ostringstream out;
    // Folders are written with size 0 because file_size is only dependable for regular files.
    // Their time of change still shows an entry added or removed directly inside them.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        out << entry.path().string() << " " << (entry.is_regular_file() ? entry.file_size() : 0) << " "
            << entry.last_write_time().time_since_epoch().count() << "\n";
    return out.str();
}

}  // namespace

TEST(PuzzlesListTest, ListsTheStoredPuzzlesNewestFirstWithTheirStateAndOnlyReads) {
    const fs::path data = fs::temp_directory_path() / ("mosivo-list-" + std::to_string(std::random_device{}()));
    fs::create_directories(data);
    const std::string dataArg = "--data-dir '" + data.string() + "'";
    // The folder exists but holds nothing yet, so this run covers the case of no stored puzzles:
    // exit code 0 and not even an empty line.
    ProgramRun empty = RunGame("puzzles list " + dataArg);
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.output, "");

    engine::Log::SetQuiet(true);
    std::string older, newer;
    {
        // The block ends the store's life before the game process is started on the same folder.
        auto store = engine::PrefsStore::Open(data / engine::PrefsStore::kFileName);
        ASSERT_TRUE(store);
        engine::Prefs::Use(store.get());
        OwnPuzzles puzzles(data / "puzzles");
        const auto photo = photofiles::VariedJpeg(800, 600);
        const OwnPuzzleDraft draft = OwnPuzzles::Open(photo.data(), photo.size());
        older = puzzles.Make(draft, {}, 6).id;
        newer = puzzles.Make(draft, {}, 12).id;
        // Only the 12-piece puzzle is won, so the listing must give "finished" for it and "new"
        // for the 6-piece one, which shows that state is kept per puzzle.
        OwnPuzzles::RecordWin(newer);
        EXPECT_TRUE(engine::Prefs::Commit());
        // Prefs was handed a raw pointer, so it is detached before the store is destroyed at the
        // end of the block.
        engine::Prefs::Use(nullptr);
    }
    engine::Log::SetQuiet(false);
    ASSERT_FALSE(older.empty() || newer.empty());

    // Taken after the setup's own writes, so a difference later can only come from the listing
    // run.
    const std::string before = snapshot(data);
    ProgramRun r = RunGame("puzzles list " + dataArg);
    EXPECT_EQ(r.exitCode, 0);
    std::istringstream lines(r.output);
    std::vector<nlohmann::json> listed;
    // parse throws on a line that is not JSON, which fails the test.
    for (std::string line; std::getline(lines, line);) listed.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(listed.size(), 2u) << r.output;
    EXPECT_EQ(listed[0]["id"], newer);
    EXPECT_EQ(listed[0]["pieces"], 12);
    EXPECT_EQ(listed[0]["state"], "finished");
    EXPECT_EQ(listed[1]["id"], older);
    EXPECT_EQ(listed[1]["state"], "new");
    EXPECT_EQ(listed[1]["source_width"], 800);
    EXPECT_GT(listed[1]["picture_width"].get<int>(), 0);
    EXPECT_EQ(snapshot(data), before) << "listing writes nothing";
    fs::remove_all(data);
}
