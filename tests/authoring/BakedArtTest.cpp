// The interface art read at start-up from the packaged content must be exactly what the code draws:
// a change to the drawing without a new kArtVersion (and a new bake) would otherwise show old art.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/resources/Texture.h"
#include "scenes/ThemeArt.h"
#include "tests/authoring/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

}  // namespace

TEST(BakedArtTest, PackagedArtIsWhatTheCodeDraws) {
    TempFolder temp("baked-art");
    ASSERT_TRUE(scenes::ThemeArt::Bake(temp.Path()));
    const fs::path packaged = fs::path(MOSIVO_CONTENT) / "ui";
    ASSERT_TRUE(fs::is_directory(packaged)) << "run: mosivo-author bake-art content";
    const auto drawn = names(temp.Path() / "ui");
    EXPECT_EQ(names(packaged), drawn) << "bake again: mosivo-author bake-art content";
    EXPECT_GE(drawn.size(), 17u);
    for (const std::string& name : drawn) {
        auto a = engine::Texture::LoadFromFile(temp.Path() / "ui" / name);
        auto b = engine::Texture::LoadFromFile(packaged / name);
        ASSERT_TRUE(a && b) << name;
        EXPECT_TRUE(a->GetPixels() == b->GetPixels()) << name << " differs from what the code draws";
    }
}
