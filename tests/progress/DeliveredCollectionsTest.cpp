// Delivered collections in the game's catalogue: read from the feed's folder like packaged ones,
// after the packaged ones or, with a packaged collection's id, in its place; their progress bound to
// their stable ids, so that what arrives, moves or goes never hands progress to another collection,
// and an existing player's progress under the old place numbers stays where it was.
#include "tests/progress/CatalogueFixture.h"

#include "engine/core/Application.h"
#include "progress/CatalogueReader.h"
#include "progress/CollectionKeys.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"

using engine::Prefs;

namespace {

struct NoPlayer : ILevelPlayer {
    void Generate(const LevelData&, std::shared_ptr<engine::Texture>, const std::string&, int, int) override {}
};

class DeliveredCollectionsTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        engine::Resources::Mount("@feed", root / "feed");
    }
    void TearDown() override {
        engine::Resources::Mount("@feed", {});
        MapData::ClearFolders();
        CatalogueFixture::TearDown();
    }
    // A delivered collection in the feed's folder `folder`, laid out as a packaged one.
    void deliver(const std::string& folder, const std::string& category, int levels) {
        const std::string saved = "Maps/Map 999";
        addMap(999, category, 0, levels);
        std::filesystem::rename(root / saved, root / "feed" / folder);
    }
    void load(std::vector<CatalogueReader::Delivered> delivered) {
        CatalogueReader::Offer(CatalogueReader::Start(std::move(delivered)));
        app.RegisterScene("main", [this](engine::Scene& s) {
            s.CreateNode("GameManager")->AddComponent<GameManager>();
            dm = s.CreateNode("DataManager")->AddComponent<DataManager>();
            dm->levelPlayer = &player;
        });
        app.LoadScene("main");
        for (int i = 0; i < 20 && !dm->loaded(); ++i) app.Step();
        ASSERT_TRUE(dm->loaded());
    }
    void makeFeedFolder() { std::filesystem::create_directories(root / "feed"); }

    engine::Application app;
    DataManager* dm = nullptr;
    NoPlayer player;
};

}  // namespace

TEST_F(DeliveredCollectionsTest, DeliveredCollectionsFollowThePackagedOnesAndOneWithAPackagedIdTakesItsPlace) {
    addMap(0, "Start", 0, 2);
    addMap(1, "Sky", 0, 1);
    makeFeedFolder();
    deliver("c-sky-r2", "Sky", 3);
    deliver("c-fresh-r1", "Fresh", 2);
    Prefs::SetInt("Map1CurrentLevel", 1);  // a player of the packaged Sky, from before ids were kept
    load({{"fresh-2027", "@feed/c-fresh-r1"}, {"sky", "@feed/c-sky-r2"}});

    const auto& maps = dm->mapDatas();
    ASSERT_EQ(maps.size(), 3u);
    struct Expect {
        const char* category;
        int levels;
        bool delivered;
        std::string id, folder;
    } expected[] = {{"Start", 2, false, "start", "Maps/Map 000"},
                    {"Sky", 3, true, "sky", "@feed/c-sky-r2"},
                    {"Fresh", 2, true, "fresh-2027", "@feed/c-fresh-r1"}};  // the catalogue's id
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].category);
        EXPECT_EQ(maps[i]->mapID(), i);
        EXPECT_EQ(maps[i]->categoryText(), expected[i].category);
        EXPECT_EQ(maps[i]->levelCount(), expected[i].levels) << "read from its own folder";
        EXPECT_EQ(maps[i]->delivered(), expected[i].delivered);
        EXPECT_EQ(maps[i]->id(), expected[i].id);
        EXPECT_EQ(MapData::Folder(i), expected[i].folder);
    }
    EXPECT_FALSE(maps[0]->isNew());
    EXPECT_FALSE(maps[1]->isNew()) << "a packaged collection delivered anew is no newcomer";
    EXPECT_TRUE(maps[2]->isNew());
    EXPECT_EQ(maps[1]->currentLevel(), 1) << "the replaced collection keeps the packaged one's progress";
    EXPECT_EQ(maps[2]->currentLevel(), 0);
    EXPECT_EQ(maps[2]->storeNumber(), 2);

    maps[2]->MarkOpened();
    EXPECT_FALSE(maps[2]->isNew());
    maps[2]->setCurrentLevel(1);
    EXPECT_EQ(Prefs::GetInt("Map2CurrentLevel"), 1);
    EXPECT_TRUE(CollectionKeys::Started("fresh-2027"));
    EXPECT_FALSE(CollectionKeys::Started("start"));
}

TEST_F(DeliveredCollectionsTest, TwoCollectionsOfOneNameKeepTheirProgressApart) {
    addMap(0, "Animals", 0, 1);
    addMap(1, "Animals", 0, 1);
    load({});
    ASSERT_EQ(dm->mapDatas().size(), 2u);
    EXPECT_NE(dm->mapDatas()[0]->id(), dm->mapDatas()[1]->id());
    EXPECT_NE(dm->mapDatas()[0]->storeNumber(), dm->mapDatas()[1]->storeNumber());
}

// One store, calls in order: each a collection asking for its number at a place on the map.
TEST(CollectionKeysTest, AnIdKeepsItsNumberWhereverItStandsAndNewOnesNeverTakeAHeldNumber) {
    auto store = engine::PrefsStore::OpenInMemory();
    engine::Prefs::Use(store.get());
    struct Call {
        const char* id;
        int place, floor, number;
        const char* why;
    } calls[] = {
        {"a", 0, 3, 0, "a packaged collection takes its place's number"},
        {"b", 1, 3, 1, ""},
        {"c", 2, 3, 2, ""},
        {"b", 0, 3, 1, "moved to the front, it keeps its number"},
        {"d", 1, 3, 3, "a new collection where another stood gets a new number"},
        {"e", -1, 3, 4, "a delivered one: the next number"},
        {"f", -1, 9, 9, "never below the end of the packaged collections"},
        {"a", 7, 3, 0, "bound once"},
    };
    for (const Call& c : calls) EXPECT_EQ(CollectionKeys::NumberFor(c.id, c.place, c.floor), c.number) << c.id << ": " << c.why;
    // A binding the store contradicts (its number owned by another id) is made afresh.
    Prefs::SetInt("CollectionNumber.x", 1);
    EXPECT_EQ(CollectionKeys::NumberFor("x", 1, 3), 10);
    EXPECT_EQ(CollectionKeys::NumberFor("b", 1, 3), 1) << "b keeps its own";

    Prefs::SetInt("Map1CurrentLevel", 2);
    Prefs::SetInt("Map4Opened", 2020);
    EXPECT_TRUE(CollectionKeys::Started("b"));
    EXPECT_TRUE(CollectionKeys::Started("e"));
    EXPECT_FALSE(CollectionKeys::Started("c"));
    EXPECT_FALSE(CollectionKeys::Started("unknown"));
    engine::Prefs::Use(nullptr);
}
