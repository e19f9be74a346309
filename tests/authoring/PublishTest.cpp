// Publishing content for the game to fetch: keygen's key pair, the signed site of a content folder
// (every file under its digest, the daily collection left out), the same bytes for the same input,
// a release that grows only when something changed, and dated daily levels cut from a recipe.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "cutter/ContentPaths.h"
#include "authoring/ContentPublisher.h"
#include "engine/core/Log.h"
#include "engine/security/Crypto.h"
#include "scenes/LevelLayout.h"
#include "tests/authoring/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own copy of some packaged content, a fresh key pair and an empty place for
// the site, so tests can edit or delete content without touching the originals.
class PublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        // Error lines are kept so that a failed publish can show its reason in the assertion
        // message. The listener captures this fixture, so it must not outlive it.
        engine::Log::SetListener([this](bool isError, const std::string& line) {
            if (isError) errors.push_back(line);
        });
        // Two campaign collections and the daily one, from the packaged content.
        for (const char* map : {"Map 000", "Map 001", "Map 007"})
        {
            fs::create_directories(content / "Maps" / map);
            fs::copy(fs::path(MOSIVO_CONTENT) / "Maps" / map, content / "Maps" / map, fs::copy_options::recursive);
        }
        // A fatal failure here makes gtest skip the test body, so no test runs without its keys.
        ASSERT_TRUE(ContentPublisher::Keygen(folder / "studio"));
    }
    void TearDown() override {
        // Removes the listener before the fixture and its errors vector are destroyed; a later log
        // line would otherwise call into a dead object.
        engine::Log::SetListener(nullptr);
        engine::Log::SetQuiet(false);
    }
    // Release 0 leaves the number to the publisher, empty days means no daily levels, and an empty
    // key path falls back to the pair made in SetUp.
    bool publish(std::int64_t release = 0, fs::path days = {}, fs::path key = {}) {
        ContentPublisher publisher(&scenes::LevelLayout::TrayArea, scenes::LevelLayout::MaxPictureHeight());
        return publisher.Publish({content, site, key.empty() ? folder / "studio.key" : key, days, release});
    }
    // Reads the catalogue back from disk, so tests see what was really written. A parse failure is
    // recorded with EXPECT, since ASSERT cannot be used in a function that returns a value, and an
    // empty catalogue is returned.
    FeedCatalogue catalogue() {
        std::string why;
        auto c = FeedCatalogue::Parse(ReadFile(site / "catalogue.json"), &why);
        EXPECT_TRUE(c) << why;
        return c ? *c : FeedCatalogue{};
    }

    // Must stay the first member: content and site are built from it, and members are initialised
    // in the order they are declared.
    TempFolder folder{"publish"};
    fs::path content = folder / "content", site = folder / "site";
    std::vector<std::string> errors;
};

TEST_F(PublishTest, KeygenWritesAPrivateSecretKeyAndNeverReplacesOne) {
    struct stat s {};
    ASSERT_EQ(::stat((folder / "studio.key").c_str(), &s), 0);
    // The mask drops the file type bits and keeps the permissions; 0600 lets only the owner read
    // and write the secret key.
    EXPECT_EQ(s.st_mode & 0777, 0600u);
    auto secret = engine::Crypto::FromBase64(ReadFile(folder / "studio.key"));
    auto pub = engine::Crypto::FromBase64(ReadFile(folder / "studio.pub"));
    ASSERT_TRUE(secret && pub);
    EXPECT_EQ(secret->size(), engine::Crypto::kSecretKeyBytes);
    EXPECT_TRUE(engine::Crypto::Verify("x", engine::Crypto::Sign("x", *secret), *pub)) << "a pair";
    // A second Keygen on the same path must fail and leave the bytes alone, because a replaced key
    // could no longer sign for the public key already handed out.
    const std::string before = ReadFile(folder / "studio.key");
    EXPECT_FALSE(ContentPublisher::Keygen(folder / "studio"));
    EXPECT_EQ(ReadFile(folder / "studio.key"), before);
}

TEST_F(PublishTest, TheSiteIsSignedAndServesEveryFileUnderItsDigest) {
    ASSERT_TRUE(publish()) << (errors.empty() ? "" : errors.back());
    // The signature covers the exact bytes of the file, so it is checked against the raw text and
    // not against a parsed catalogue.
    const std::string text = ReadFile(site / "catalogue.json");
    auto pub = engine::Crypto::FromBase64(ReadFile(folder / "studio.pub"));
    ASSERT_TRUE(pub);
    EXPECT_TRUE(engine::Crypto::Verify(text, ReadFile(site / "catalogue.sig"), *pub));
    FeedCatalogue c = catalogue();
    EXPECT_EQ(c.release, 1);
    ASSERT_EQ(c.collections.size(), 2u) << "the daily collection goes out by date, not as a collection";
    EXPECT_EQ(c.collections[0].id, "flowers-and-plants");
    EXPECT_EQ(c.collections[0].name, "Flowers and Plants");
    EXPECT_EQ(c.collections[1].id, "animals");
    // Counts level folders from 0 up to the first gap, straight from the content folder, so the
    // expected number does not come from the catalogue under test.
    auto levelsIn = [&](const char* map) {
        int n = 0;
        while (fs::exists(content / "Maps" / map / ContentPaths::LevelFolderName(n))) ++n;
        return n;
    };
    EXPECT_EQ(c.collections[0].levels, levelsIn("Map 000"));
    EXPECT_EQ(c.collections[1].levels, levelsIn("Map 001"));
    int files = 0;
    for (const auto& m : c.collections)
        for (const auto& f : m.files) {
            const std::string served = ReadFile(site / f.ServedName());
            EXPECT_EQ(static_cast<std::int64_t>(served.size()), f.size) << f.ServedName();
            EXPECT_EQ(engine::Crypto::Sha256Hex(served), f.sha256) << f.ServedName();
            ++files;
        }
    // Each collection lists two files of its own and two for each level, so one with 3 levels
    // would list 8. A missing or extra entry breaks the sum.
    EXPECT_EQ(files, 2 + 2 * c.collections[0].levels + 2 + 2 * c.collections[1].levels);
}

TEST_F(PublishTest, TheSameInputGivesTheSameBytesAndAChangeTheNextRelease) {
    ASSERT_TRUE(publish());
    // Both files are read before publishing again, as the second run writes to the same site.
    const std::string first = ReadFile(site / "catalogue.json"), firstSig = ReadFile(site / "catalogue.sig");
    ASSERT_TRUE(publish());
    EXPECT_EQ(ReadFile(site / "catalogue.json"), first);
    EXPECT_EQ(ReadFile(site / "catalogue.sig"), firstSig);

    WriteFile(content / "Maps/Map 001/Map Content.txt", R"({"category":"Animals","star_requirement":9})");
    ASSERT_TRUE(publish());
    FeedCatalogue c = catalogue();
    EXPECT_EQ(c.release, 2);
    EXPECT_EQ(c.collections[1].stars, 9);
    // The site is at release 2 by now, so asking for 1 is refused and the catalogue stays as it
    // was. A higher number such as 10 is accepted even though it skips some and the content is
    // unchanged.
    EXPECT_FALSE(publish(1)) << "a release older than the site's";
    EXPECT_EQ(catalogue().release, 2);
    ASSERT_TRUE(publish(10));
    EXPECT_EQ(catalogue().release, 10);
}

TEST_F(PublishTest, IdsAreStableAndClashingOrBadInputPublishesNothing) {
    // The name is lowercased and each run of other characters becomes one hyphen, with none left
    // at the end. A name with nothing usable falls back to the number in the third argument.
    EXPECT_EQ(ContentPublisher::IdFor("", "Sky & Space!", 3), "sky-space");
    EXPECT_EQ(ContentPublisher::IdFor("", "  ", 3), "collection-3");
    EXPECT_EQ(ContentPublisher::IdFor("ocean-2", "Sea", 3), "ocean-2") << "the header's own id wins";
    EXPECT_EQ(ContentPublisher::IdFor("../x", "Sea", 3), "sea") << "a header id that is not one is ignored";

    // The exclamation mark is dropped when the id is made, so this name gives flowers-and-plants,
    // the id Map 000 already has. An explicit id in the header, as written further down, settles
    // the clash.
    WriteFile(content / "Maps/Map 001/Map Content.txt", R"({"category":"Flowers and Plants!","star_requirement":8})");
    EXPECT_FALSE(publish()) << "two collections would share an id";
    EXPECT_FALSE(fs::exists(site / "catalogue.json"));
    WriteFile(content / "Maps/Map 001/Map Content.txt",
              R"({"category":"Flowers and Plants!","star_requirement":8,"id":"more-flowers"})");
    EXPECT_TRUE(publish());
    EXPECT_EQ(catalogue().collections[1].id, "more-flowers");

    WriteFile(folder / "bad.key", "not a key\n");
    EXPECT_FALSE(publish(0, {}, folder / "bad.key"));
    // The site already holds a good release at this point, so this failure also shows that a
    // refused publish does not overwrite it.
    fs::remove(content / "Maps/Map 001/Level 002/picture.jpg");
    EXPECT_FALSE(publish()) << "a level without its picture";
    EXPECT_EQ(catalogue().collections[1].id, "more-flowers") << "the last good site stays";
}

TEST_F(PublishTest, DailyLevelsAreCutFromTheirRecipeAndListedByDate) {
    const fs::path pictures = fs::path(MOSIVO_FIXTURES) / "pictures";
    const std::string level0 = R"({"picture": "baseline.jpg", "columns": 5, "rows": 4, "pieces": 4})";
    const std::string level1 = R"({"picture": "cmyk.jpg", "columns": 5, "rows": 4, "pieces": 5})";
    const std::string level2 = R"({"picture": "grayscale.jpg", "columns": 6, "rows": 5, "pieces": 6})";
    const std::string level3 = R"({"picture": "rgba.png", "columns": 5, "rows": 4, "pieces": 4})";
    // The later date is written first on purpose: the catalogue must come out sorted by date, not
    // in recipe order. Picture names are given relative to base, and the size shared by all four
    // levels sits in defaults.
    WriteFile(folder / "days.json", "{\"base\": \"" + pictures.string() + "\", \"seed\": 3, " +
                                        "\"defaults\": {\"width\": 160, \"height\": 160, \"max_upscale\": 20}, \"days\": [" +
                                        "{\"date\": \"2027-03-02\", \"puzzle\": " + level2 + ", \"challenge\": " + level3 + "}," +
                                        "{\"date\": \"2027-03-01\", \"puzzle\": " + level0 + ", \"challenge\": " + level1 + "}]}");
    ASSERT_TRUE(publish(0, folder / "days.json")) << (errors.empty() ? "" : errors.front());
    FeedCatalogue c = catalogue();
    ASSERT_EQ(c.days.size(), 2u);
    EXPECT_EQ(c.days[0].date, "2027-03-01");
    EXPECT_EQ(c.days[1].date, "2027-03-02");
    // Both levels of each day are checked file by file, since daily files are served under their
    // digest just like those of the collections.
    for (const auto& d : c.days)
        for (const auto* set : {&d.puzzle, &d.challenge})
            for (const auto& f : *set) EXPECT_EQ(engine::Crypto::Sha256Hex(ReadFile(site / f.ServedName())), f.sha256);
    EXPECT_NE(c.days[0].puzzle, c.days[0].challenge);
    EXPECT_FALSE(fs::exists(site / ".days-scratch")) << "the cutting leaves nothing behind on the site";

    // Cutting involves random choices, so equal bytes on a second run show that they follow from
    // the recipe and its seed alone.
    const std::string first = ReadFile(site / "catalogue.json");
    ASSERT_TRUE(publish(0, folder / "days.json"));
    EXPECT_EQ(ReadFile(site / "catalogue.json"), first) << "cut again, the same levels";

    WriteFile(folder / "bad-days.json", "{\"days\": [{\"date\": \"2027-13-01\", \"puzzle\": " + level0 +
                                            ", \"challenge\": " + level1 + "}]}");
    EXPECT_FALSE(publish(0, folder / "bad-days.json"));
}

}  // namespace
