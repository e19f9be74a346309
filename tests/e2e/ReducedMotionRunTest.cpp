// Reduced motion changes how the game looks, never what it keeps: the same levels played from the
// same seed and clock, once with the setting and once without, win with the same moves at the same
// moments and leave the same store and the same analytics journal, the setting's own key aside.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/storage/PrefsStore.h"
#include "tests/e2e/GameProcess.h"

namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ReducedMotionRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mosivo-motion-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Run {
        std::string wins;
        nlohmann::json store;
        std::string journal;
    };
    Run play(const std::string& name, bool reducedMotion) {
        const fs::path data = dir / name;
        fs::create_directories(data);
        if (reducedMotion) {
            auto store = engine::PrefsStore::Open(data / "prefs.sqlite");
            EXPECT_TRUE(store);
            if (store) store->SetInt("reducedMotion", 2020);
        }  // closed: committed
        const std::string dataArg = "--data-dir '" + data.string() + "'";
        ProgramRun r = RunGame("--headless --autoplay --levels 3 --seconds 300 --seed 11 --now '2026-12-22 10:00:00' " +
                               dataArg);
        EXPECT_EQ(r.exitCode, 0) << name;
        ProgramRun dump = RunGame("prefs dump " + dataArg);
        EXPECT_EQ(dump.exitCode, 0) << name;
        nlohmann::json store = nlohmann::json::parse(dump.output, nullptr, false);
        EXPECT_TRUE(store.is_object()) << dump.output;
        return {r.output, store, fileText(data / "analytics.jsonl")};
    }

    fs::path dir;
};

TEST_F(ReducedMotionRunTest, TheSameLevelsPlayedWithAndWithoutItStoreTheSame) {
    const Run moving = play("moving", false);
    Run still = play("still", true);
    ASSERT_EQ(std::count(moving.wins.begin(), moving.wins.end(), '\n'), 3) << moving.wins;
    EXPECT_EQ(still.wins, moving.wins) << "the same wins, moves and seconds";
    ASSERT_TRUE(still.store.is_object());
    EXPECT_EQ(still.store.value("reducedMotion", 0), 2020) << "the setting was honoured from the store";
    EXPECT_FALSE(moving.store.contains("reducedMotion"));
    still.store.erase("reducedMotion");
    EXPECT_EQ(still.store, moving.store);
    EXPECT_FALSE(moving.journal.empty());
    EXPECT_EQ(still.journal, moving.journal);
}

}  // namespace
