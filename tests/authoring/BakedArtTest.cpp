// The interface art read at start-up from the packaged content must be exactly what the code draws:
// a change to the drawing without a new kArtVersion (and a new bake) would otherwise show old art.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/resources/Texture.h"
#include "scenes/Theme.h"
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

// The backdrop read ahead is the one asked for: a read for another screen shape is not taken.
TEST(BakedArtTest, ABackdropReadAheadServesOnlyTheShapeItWasReadFor) {
    engine::Resources::SetRoot(MOSIVO_CONTENT);
    const engine::Color top = scenes::Palette::backgroundTop, bottom = scenes::Palette::backgroundBottom;
    auto packaged = [](int height) {
        return engine::Texture::LoadFromFile(fs::path(MOSIVO_CONTENT) / "ui" /
                                             ("Backdrop-1080-" + std::to_string(height) +
                                              "-0.360784-0.552941-0.94902-0.635294-0.486275-0.941176-4-v1.png"));
    };
    struct Case {
        float readAhead, asked;
    };
    for (const Case& c : {Case{1920, 2160}, Case{2340, 2340}, Case{1620, 1620}}) {
        SCOPED_TRACE(std::to_string(c.readAhead) + " read ahead, " + std::to_string(c.asked) + " asked for");
        scenes::ThemeArt::PrefetchBackdrop({1080, c.readAhead}, top, bottom);
        auto made = scenes::ThemeArt::Backdrop({1080, c.asked}, top, bottom);
        auto expected = packaged(static_cast<int>(c.asked));
        ASSERT_TRUE(made && expected);
        EXPECT_EQ(made->Height(), expected->Height());
        EXPECT_TRUE(made->GetPixels() == expected->GetPixels());
    }
    engine::Resources::SetRoot({});
}
