// The game started again on a data folder whose store keeps an own puzzle in play: the map opens it
// at once with its pieces where they were, from nothing but the folder (the real binary, headless).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "board/LevelData.h"
#include "board/LevelInPlay.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/PrefsStore.h"
#include "progress/OwnPuzzles.h"
#include "tests/e2e/GameProcess.h"
#include "tests/progress/PhotoFiles.h"

namespace fs = std::filesystem;

TEST(OwnPuzzleRestartTest, TheGameComesBackToTheOwnPuzzleThatWasInPlay) {
    const fs::path data = fs::temp_directory_path() / ("mosivo-own-restart-" + std::to_string(std::random_device{}()));
    fs::create_directories(data);
    engine::Log::SetQuiet(true);
    std::string id;
    {
        auto store = engine::PrefsStore::Open(data / engine::PrefsStore::kFileName);
        ASSERT_TRUE(store);
        engine::Prefs::Use(store.get());
        OwnPuzzles puzzles(data / "puzzles");
        const auto photo = photofiles::VariedJpeg(1200, 900);
        const OwnPuzzleResult made = puzzles.Make(OwnPuzzles::Open(photo.data(), photo.size()), {}, 12);
        ASSERT_TRUE(made.ok()) << made.error;
        id = made.id;
        // As the level screen keeps it: the first piece on the board (over the first slots of the
        // board, where a misplaced piece is kept as it lies), the rest in the tray.
        const LevelData level(*puzzles.LevelText(id), -1, 0);
        LevelInPlay kept;
        kept.mode = EGameMode::own_puzzle;
        kept.puzzle = id;
        kept.fingerprint = LevelInPlay::Fingerprint(level);
        kept.firstMove = true;
        kept.moveCount = 1;
        kept.pieces.assign(level.groupDatas.size(), -1);
        kept.cells.assign(level.groupDatas.size(), {});
        for (size_t c = 0; c < level.groupDatas[0].polygonDatas.size(); ++c) kept.cells[0].push_back(static_cast<int>(c));
        kept.pieces[0] = 0;
        engine::Prefs::SetString(OwnPuzzles::kInPlayKey, kept.Text());
        engine::Prefs::SetInt("Tutorial", 2020);
        engine::Prefs::SetInt("notANewbie", 2020);
        ASSERT_TRUE(engine::Prefs::Commit());
        engine::Prefs::Use(nullptr);
    }
    engine::Log::SetQuiet(false);

    const fs::path shot = data / "shot.png";
    ProgramRun r = RunGame("--headless --seconds 9 --seed 5 --screenshot '" + shot.string() + "' --at 8.5 --data-dir '" +
                           data.string() + "'");
    EXPECT_EQ(r.exitCode, 0);
    std::ifstream log(data / "log.txt");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("resumed own puzzle " + id + " with 1 of 12 pieces on the board"), std::string::npos)
        << text.str();
    EXPECT_TRUE(fs::exists(shot));
    if (!std::getenv("MOSIVO_KEEP_SHOT")) fs::remove_all(data);
    else std::printf("%s\n", shot.c_str());
}
