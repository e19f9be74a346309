// An installed game finds its content from where the program lies; a build folder keeps its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/platform/InstalledContent.h"

namespace {

namespace fs = std::filesystem;
using engine::InstalledContent;

struct Prefix {
    fs::path path = fs::temp_directory_path() / ("mosivo-prefix-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Prefix() { fs::create_directories(path / "games"); }
    ~Prefix() { fs::remove_all(path); }
};

TEST(InstalledContent, ProgramInAPrefixReadsTheSharedGameFolder) {
    Prefix usr;
    const fs::path fallback = "/nowhere/content";
    // No content there yet: the program keeps what it was built with.
    EXPECT_EQ(InstalledContent::FindFor(usr.path / "games" / "mosivo", fallback), fallback);
    // A folder without collections is not the game's content either.
    fs::create_directories(usr.path / "share" / "games" / "mosivo");
    EXPECT_EQ(InstalledContent::FindFor(usr.path / "games" / "mosivo", fallback), fallback);
    fs::create_directories(usr.path / "share" / "games" / "mosivo" / "Maps");
    EXPECT_EQ(InstalledContent::FindFor(usr.path / "games" / "mosivo", fallback), usr.path / "share" / "games" / "mosivo");
    EXPECT_EQ(InstalledContent::FindFor(usr.path / "bin" / "mosivo-author", fallback),
              usr.path / "share" / "games" / "mosivo");
    EXPECT_EQ(InstalledContent::FindFor("mosivo", fallback), fallback);
}

}  // namespace
