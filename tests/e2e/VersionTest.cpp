// The game's one version number: what --version prints is the version the build was made with.
#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"

TEST(VersionTest, VersionOptionPrintsTheBuildsVersionAndStops) {
    ProgramRun run = RunGame("--version");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "mosivo " MOSIVO_VERSION "\n");
    ProgramRun help = RunGame("--help");
    EXPECT_NE(help.output.find("--version"), std::string::npos) << help.output;
}
