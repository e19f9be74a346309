// Packaged resources: extension probing, paths with spaces, silent absence, logged breakage, and paths
// that try to leave the content folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/LogCapture.h"
#include "engine/resources/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs the Resources lookups against a small content folder built on disk for each test. SetUp
// writes text files, copies picture fixtures in and points the shared Resources root at the
// folder; the tests then ask for paths without an extension and check which file answered.
// LogCapture collects the error lines, which separates a resource that is quietly absent from one
// that is broken or refused. TearDown puts the earlier root back before it deletes the folder.
const fs::path kPictures = fs::path(MOSIVO_FIXTURES) / "pictures";

// A content folder laid out like the game's, in a fresh temporary folder with a sibling outside it.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter is static because every test gets a new fixture object. With the process id
        // it keeps folder names apart, both between tests and between test programs running at
        // once.
        static int count = 0;
        base = fs::temp_directory_path() /
               ("mosivo-resources-" + std::to_string(getpid()) + "-" + std::to_string(++count));
        fs::remove_all(base);
        root = base / "content root";
        fs::create_directories(root);
        // Read before SetRoot replaces it; the root is static state that outlives this fixture, so
        // TearDown needs the old value.
        previousRoot = Resources::Root();
        Resources::SetRoot(root);

        write("Maps/Map 000/Level 007/level content.json", "{\"level\": 7}");
        write("texts/both.txt", "from txt");
        write("texts/both.json", "from json");
        write("texts/bare", "no extension");
        write("texts/Level 1.5.json", "dotted");
        fs::create_directories(root / "texts" / "folder");
        // Lands in base, one level above root. The refusal test needs a file that really exists
        // there, or plain absence would look like a refusal.
        write("../outside.txt", "secret");

        copy("baseline.jpg", "Maps/Map 000/Level 007/picture.jpg");
        copy("rgba.png", "icons/both.png");
        copy("baseline.jpg", "icons/both.jpg");
        copy("progressive.jpg", "icons/long.jpeg");
        // The .png holds undecodable bytes, while the .jpg holds the PNG fixture under another
        // extension.
        copy("garbage.png", "icons/broken.png");
        copy("rgba.png", "icons/broken.jpg");
        copy("rgba.png", "../outside.png");
    }

    void TearDown() override {
        Resources::SetRoot(previousRoot);
        // With an error code remove_all reports trouble instead of throwing, so a failed cleanup
        // cannot fail a test.
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }

    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before a test reads it.
        std::ofstream(root / relative, std::ios::binary) << text;
    }

    void copy(const std::string& fixture, const std::string& relative) {
        fs::create_directories((root / relative).parent_path());
        fs::copy_file(kPictures / fixture, root / relative, fs::copy_options::overwrite_existing);
    }

    fs::path base;
    fs::path root;
    fs::path previousRoot;
};

TEST_F(ResourcesTest, TextTriesTxtThenJsonThenBareName) {
    struct Case {
        const char* path;
        const char* text;
    } cases[] = {
        {"Maps/Map 000/Level 007/level content", "{\"level\": 7}"},
        {"texts/both", "from txt"},
        {"texts/bare", "no extension"},
        {"texts/Level 1.5", "dotted"},       // the dot is part of the name, not an extension
        {"Maps/../texts/both", "from txt"},  // climbs but stays inside
    };
    // A hit must be silent too: trying .txt before finding .json is not an error.
    LogCapture log;
    for (const Case& c : cases) {
        auto text = Resources::LoadText(c.path);
        ASSERT_TRUE(text.has_value()) << c.path;
        EXPECT_EQ(*text, c.text) << c.path;
        EXPECT_TRUE(Resources::TextExists(c.path)) << c.path;
    }
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(ResourcesTest, AbsentResourcesAreNoneWithoutALogLine) {
    LogCapture log;
    // The catalogue probes one past the last level this way.
    EXPECT_FALSE(Resources::LoadText("Maps/Map 000/Level 008/level content").has_value());
    EXPECT_FALSE(Resources::TextExists("Maps/Map 000/Level 008/level content"));
    EXPECT_FALSE(Resources::LoadText("texts/folder").has_value());                    // a folder is no text
    EXPECT_FALSE(Resources::LoadText("Maps/Map 000/Level 007/picture").has_value());  // .jpg is no text
    EXPECT_EQ(Resources::LoadTexture("Maps/Map 000/Level 008/picture"), nullptr);
    EXPECT_FALSE(Resources::TextureExists("Maps/Map 000/Level 008/picture"));
    EXPECT_EQ(Resources::LoadSprite("icons/none"), nullptr);
    EXPECT_EQ(Resources::LoadTexture("texts/both"), nullptr);  // texts are no pictures
    // The streamed message is evaluated only if the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(ResourcesTest, PicturesTryPngThenJpgThenJpeg) {
    LogCapture log;
    auto png = Resources::LoadTexture("icons/both");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->GetPixel(8, 4).a, 0);  // rgba.png's transparent block, so the PNG won over the JPEG

    auto jpg = Resources::LoadTexture("Maps/Map 000/Level 007/picture");
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(jpg->Width(), 32);
    EXPECT_NE(Resources::LoadTexture("icons/long"), nullptr);
    EXPECT_TRUE(Resources::TextureExists("icons/long"));

    // At 32 pixels per unit the 32x16 picture measures 1 by 0.5 units.
    auto sprite = Resources::LoadSprite("Maps/Map 000/Level 007/picture", 32);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetRect(), (RectF{0, 0, 32, 16}));
    EXPECT_EQ(sprite->Size(), (Vector2{1, 0.5f}));
    EXPECT_TRUE(log.errors.empty());

    // An explicit extension list replaces the usual order, so both.png is passed over here.
    auto found = Resources::Find("icons/both", {".jpg"});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, root / "icons/both.jpg");
}

TEST_F(ResourcesTest, BrokenPictureIsNoneWithOneLineAndNoFallback) {
    LogCapture log;
    // broken.png is garbage; the good broken.jpg beside it must not hide that.
    EXPECT_EQ(Resources::LoadTexture("icons/broken"), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("broken.png"), std::string::npos) << log.errors[0];
    // Existence is decided without decoding, so true does not promise that LoadTexture returns a
    // picture.
    EXPECT_TRUE(Resources::TextureExists("icons/broken"));
}

TEST_F(ResourcesTest, PathsLeavingTheRootAreRefusedAndLogged) {
    const std::string outsideAbsolute = (base / "outside").string();
    // The relative paths climb one level more than they descend: Maps/../../outside goes down one
    // and up two, ending in base.
    const std::string cases[] = {
        "../outside",
        "Maps/../../outside",
        "Maps/Map 000/../../../outside",
        outsideAbsolute,  // exists, but not in the content folder
        "/etc/hostname",
        "",
    };
    for (const std::string& path : cases) {
        // A fresh capture for each path keeps the count of three lines from adding up over the
        // loop.
        LogCapture log;
        EXPECT_FALSE(Resources::LoadText(path).has_value()) << path;
        EXPECT_EQ(Resources::LoadTexture(path), nullptr) << path;
        EXPECT_FALSE(Resources::TextExists(path)) << path;
        ASSERT_EQ(log.errors.size(), 3u) << path;  // one per call
        EXPECT_NE(log.errors[0].find("'" + path + "'"), std::string::npos) << log.errors[0];
    }
}

// A folder lent under a name (the feed's installed content in the data folder) is read as the
// content folder is, the paths inside it as strictly; withdrawn, the name is an ordinary folder again.
TEST_F(ResourcesTest, AMountedFolderIsReadUnderItsNameAndPathsStayInside) {
    const fs::path lent = base / "lent";
    fs::create_directories(lent / "c-1" / "Level 000");
    std::ofstream(lent / "c-1" / "Level 000" / "level content.txt") << "delivered";
    fs::copy_file(kPictures / "rgba.png", lent / "c-1" / "map icon.png");
    write("@lent/c-1/Level 000/level content.txt", "packaged under that name");
    Resources::Mount("@lent", lent);
    EXPECT_EQ(Resources::LoadText("@lent/c-1/Level 000/level content"), "delivered");
    EXPECT_NE(Resources::LoadTexture("@lent/c-1/map icon"), nullptr);
    EXPECT_EQ(Resources::Locate("@lent/c-1"), lent / "c-1");
    EXPECT_EQ(Resources::LoadText("texts/bare"), "no extension") << "the rest stays in the content folder";
    {
        LogCapture log;
        EXPECT_FALSE(Resources::LoadText("@lent/../../outside").has_value());
        EXPECT_EQ(log.errors.size(), 1u);
    }
    Resources::Mount("@lent", {});
    EXPECT_EQ(Resources::LoadText("@lent/c-1/Level 000/level content"), "packaged under that name");
}

TEST_F(ResourcesTest, RootCanBeChanged) {
    EXPECT_EQ(Resources::Root(), root);
    // Lookups follow the new root at once: the level is now found without its Maps/Map 000 prefix,
    // and texts/both, still on disk, is out of reach.
    Resources::SetRoot(root / "Maps" / "Map 000");
    auto text = Resources::LoadText("Level 007/level content");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "{\"level\": 7}");
    EXPECT_FALSE(Resources::TextExists("texts/both"));
}

}  // namespace
