// The first-run gift, the catalogue read as the frames' time allows, the wallet, and opening and
// finishing levels.
#include "tests/progress/CatalogueFixture.h"

#include "tests/engine/LogCapture.h"

#include <sys/stat.h>

#include <limits>

#include "engine/core/Application.h"
#include "progress/DataManager.h"
#include "progress/CatalogueReader.h"
#include "progress/GameManager.h"
#include "progress/Loading.h"

using engine::Prefs;

namespace {

// One recorded Generate call. Generate fills it with a brace list in this order, and the four
// leading ints would swap silently if a field moved. The picture is kept only as a yes or no, so
// no texture stays alive through the record.
struct Opened {
    int map, level, count, number;
    std::string category;
    bool hasPicture;
};

// Records what the DataManager opens instead of building a board. Opening nothing leaves the list
// as it was, and the daily test relies on that to tell that a sequence has run out.
struct FakePlayer : ILevelPlayer {
    std::vector<Opened> opened;
    void Generate(const LevelData& d, std::shared_ptr<engine::Texture> picture, const std::string& category,
                  int levelCount, int levelNumber) override {
        opened.push_back({d.mapID, d.levelID, levelCount, levelNumber, category, picture != nullptr});
    }
};

// Keeps the ready callback instead of calling it, so that a test decides when the map's curtain is
// over. The MapData pointers are borrowed and are not deleted here.
struct FakeMap : IMapScreen {
    std::vector<MapData*> maps;
    std::function<void()> ready;
    std::vector<int> refreshed;
    void Load(const std::vector<MapData*>& m, std::function<void()> onReady) override {
        maps = m;
        ready = std::move(onReady);
    }
    void RefreshMap(int mapID) override { refreshed.push_back(mapID); }
};

// start() builds the scene and loadAll() then steps frames until the catalogue has been handed
// over. A test can look in between, at what the build alone has done. dm points at the manager
// built last, which belongs to its scene node; several tests point it at a manager of another
// Application.
class DataManagerTest : public CatalogueFixture {
protected:
    // Builds the main scene's two managers the way the scene builder does.
    DataManager* start() {
        // The builder runs inside LoadScene, so dm is set by the time start() returns. The two
        // fakes are attached after AddComponent has returned. A test may call start() again: the
        // name is registered anew and dm moves to the new manager, whose loaded() starts out
        // false.
        app.RegisterScene("main", [this](engine::Scene& s) {
            s.CreateNode("GameManager")->AddComponent<GameManager>();
            dm = s.CreateNode("DataManager")->AddComponent<DataManager>();
            dm->levelPlayer = &player;
            dm->mapScreen = &mapScreen;
        });
        app.LoadScene("main");
        return dm;
    }
    void loadAll() {
        // The limit of 20 frames turns a load that never ends into a failure instead of a hang.
        // The ASSERT below leaves only this helper; the calling test goes on.
        for (int i = 0; i < 20 && !dm->loaded(); ++i) app.Step();
        ASSERT_TRUE(dm->loaded());
    }

    engine::Application app;
    DataManager* dm = nullptr;
    FakePlayer player;
    FakeMap mapScreen;
};

TEST_F(DataManagerTest, FreshInstallGetsTheGiftAndTheTutorialOnce) {
    addMap(0, "Start", 0, 2);
    start();
    // Checked before the first frame: the gift is already in the wallet when the scene has been
    // built.
    EXPECT_EQ(dm->coin(), 125);
    EXPECT_EQ(dm->gem(), 0);
    EXPECT_EQ(dm->star(), 0);
    EXPECT_EQ(Prefs::GetInt("vibration"), 2020) << "a desktop is not an Android device: vibration off";
    loadAll();
    // The callback arrives with Load, so it is set only once the catalogue is handed over. Calling
    // an empty std::function would throw, hence the ASSERT.
    ASSERT_TRUE(mapScreen.ready);
    EXPECT_TRUE(player.opened.empty()) << "the tutorial waits for the map's curtain";
    mapScreen.ready();
    ASSERT_EQ(player.opened.size(), 1u);
    EXPECT_EQ(player.opened[0].map, 0);
    EXPECT_EQ(player.opened[0].level, 0);
    mapScreen.ready();
    EXPECT_EQ(player.opened.size(), 1u) << "only the very first start opens it";

    // The second start of the program: no gift, no tutorial.
    dm->AddCoin(-100);
    // A second Application over the same store plays the part of a restart: what the first run
    // stored is all that tells it that this is not a fresh install.
    engine::Application second;
    second.RegisterScene("main", [this](engine::Scene& s) {
        dm = s.CreateNode("DataManager")->AddComponent<DataManager>();
        dm->levelPlayer = &player;
        dm->mapScreen = &mapScreen;
    });
    second.LoadScene("main");
    // loadAll() steps the fixture's own app, so this one is stepped by hand. Its Load replaces
    // mapScreen.ready, and the call below is therefore the second start's callback.
    for (int i = 0; i < 5; ++i) second.Step();
    mapScreen.ready();
    // 125 from the gift less the 100 just spent. A gift added again would show 125, and one set
    // again would show 125 too.
    EXPECT_EQ(dm->coin(), 25);
    EXPECT_EQ(player.opened.size(), 1u);
}

TEST_F(DataManagerTest, CatalogueStopsAtTheFirstMissingCollection) {
    addMap(0, "Start", 0, 1);
    addMap(1, "Daily Puzzle", 5, 3);
    // Number 2 is not there, so the count stops before this one although its folder is complete.
    addMap(3, "Never", 0, 1);
    start();
    EXPECT_EQ(dm->mapDatas().size(), 2u) << "a frame with time to spare reads every collection";
    EXPECT_FALSE(dm->loaded()) << "the map screen is handed the list once the whole scene is awake";
    EXPECT_TRUE(mapScreen.maps.empty());
    loadAll();
    ASSERT_EQ(dm->mapDatas().size(), 2u);
    ASSERT_NE(dm->dailyMapData(), nullptr);
    EXPECT_EQ(dm->dailyMapData()->mapID(), 1);
    // It asks for 5 stars and the player has none, so the stars cannot have opened it; the flag
    // checked below did.
    EXPECT_TRUE(dm->dailyMapData()->unlocked()) << "the daily collection is opened by the loader";
    EXPECT_EQ(Prefs::GetInt("Map1Unlocked"), 2020);
    EXPECT_EQ(mapScreen.maps.size(), 2u);
}

// A clock on which every look at the time finds `perLook` seconds of work done since the last one.
class BusyClock final : public engine::Clock {
public:
    // Only the work time depends on perLook; the frame delta stays at a sixtieth of a second, so
    // the scene's own time runs evenly whatever the reading costs.
    explicit BusyClock(double perLook) : perLook_(perLook) {}
    double NextFrameDelta() override { return 1.0 / 60; }
    // The time is added before it is returned: with 0.004 the looks give 0.004, 0.008, 0.012, and
    // two neighbouring looks always lie one perLook apart.
    double WorkSeconds() override { return now_ += perLook_; }

private:
    double perLook_;
    double now_ = 0;
};

TEST_F(DataManagerTest, CatalogueReadsAsManyCollectionsAFrameAsTheFrameHasTime) {
    for (int n = 0; n < 7; ++n) addMap(n, "Collection " + std::to_string(n), 0, 1);
    struct Case {
        double perCollection;  // seconds each collection takes to read
        std::vector<size_t> read;  // collections read by the end of the build, then of each frame
    };
    // The budget is 10 ms a frame: a frame reads on while less than that is spent, at least one.
    const Case cases[] = {
        {0.0, {7, 7}},                      // no time passes: all at once, handed over a frame later
        {0.004, {3, 6, 7}},                 // three fit in a frame
        {0.011, {1, 2, 3, 4, 5, 6, 7, 7}},  // each one spends a frame: one a frame
    };
    // With 4 ms each, 4 and 8 ms leave time for another and 12 ms does not: 3, then 6, and the
    // last frame reads the seventh and still has time to find the end. With 11 ms the seventh uses
    // up its frame, so the end is found a frame later and 7 stands twice.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perCollection << " s a collection");
        FakeMap screen;
        // The Application takes over the clock. Each case has its own clock, Application and map
        // screen, so neither spent time nor a handed-over list is carried from one case to the
        // next.
        engine::Application busy(std::make_unique<BusyClock>(c.perCollection));
        busy.RegisterScene("main", [&](engine::Scene& s) {
            dm = s.CreateNode("DataManager")->AddComponent<DataManager>();
            dm->mapScreen = &screen;
        });
        busy.LoadScene("main");
        // The first entry is what the build read before any frame; each step then adds one entry.
        // The limit of 20 makes a load that never ends show up as a list that does not match.
        std::vector<size_t> read{dm->mapDatas().size()};
        while (!dm->loaded() && read.size() < 20) {
            busy.Step();
            read.push_back(dm->mapDatas().size());
        }
        EXPECT_EQ(read, c.read);
        EXPECT_TRUE(dm->loaded());
        EXPECT_EQ(screen.maps.size(), 7u);
    }
}

// The loading scene starts reading the catalogue; the main scene takes that read instead of
// reading the content again, and only a read of the content folder in use.
TEST_F(DataManagerTest, TheCatalogueReadAtTheLoadingSceneIsTakenOnceAndNotReadAgain) {
    addMap(0, "Start", 0, 2);
    addMap(1, "Daily Puzzle", 5, 3);
    write(mapFolder(2) + "/Map Content.txt", "[1, 2]");  // left out, and the collection after it keeps its number
    addMap(3, "Later", 2, 1);
    {
        LogCapture log;
        auto reader = CatalogueReader::Start();
        // The read has to be over before the log is checked and before the folder is deleted
        // below; otherwise the result would depend on how far it had got.
        reader->Wait();
        ASSERT_EQ(log.errors.size(), 1u) << "a header that cannot be read is told as the headers are read";
        EXPECT_NE(log.errors[0].find("Maps/Map 002/Map Content"), std::string::npos) << log.errors[0];
        CatalogueReader::Offer(std::move(reader));
    }
    std::filesystem::remove_all(root / "Maps");  // what was read before is what the main scene gets
    start();
    loadAll();
    // Collections 0, 1 and 3. The place in the list and the collection's number part here: place 2
    // holds number 3, while GetMapData looks up by number.
    ASSERT_EQ(dm->mapDatas().size(), 3u);
    EXPECT_EQ(dm->mapDatas()[0]->levelCount(), 2);
    EXPECT_EQ(dm->mapDatas()[2]->mapID(), 3);
    EXPECT_EQ(dm->GetMapData(3)->categoryText(), "Later");
    ASSERT_NE(dm->dailyMapData(), nullptr);
    EXPECT_EQ(dm->dailyMapData()->levelCount(), 3);
    EXPECT_EQ(mapScreen.maps.size(), 3u);

    // Handed out once: the next start reads the content as it is now (none left).
    {
        LogCapture log;
        // Nothing is on offer any more, yet Take() still gives a reader, one that reads the folder
        // as it stands. With Maps deleted it has no first collection, so Next() is empty at once
        // and the end is at 0.
        auto again = CatalogueReader::Take();
        EXPECT_FALSE(again->Next().has_value());
        EXPECT_EQ(again->End(), 0);
    }

    // A read of another content folder is not taken; one whose loading scene went away is dropped.
    addMap(0, "Here", 0, 1);
    const auto elsewhere = root / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    engine::Resources::SetRoot(elsewhere);
    // The read is started and offered while the root is the other folder, and the root is put back
    // before Take(). This order is what makes the offer one of a folder no longer in use.
    CatalogueReader::Offer(CatalogueReader::Start());
    engine::Resources::SetRoot(root);
    auto taken = CatalogueReader::Take();
    // Only the folder in use has a collection 0, so a value here shows which folder was read.
    ASSERT_TRUE(taken->Next().has_value()) << "the folder in use is read";
    EXPECT_EQ(taken->Root(), root);

    // The test keeps its own handle through the block below. The reader therefore stays alive, and
    // a new one cannot turn up at the same address and spoil the comparison at the end.
    auto kept = CatalogueReader::Start();
    {
        engine::Application loadingScene;
        auto* loading = loadingScene.CreateScene("Loading")->CreateNode("Loading")->AddComponent<Loading>();
        // The loading component knows its offer by this pointer. The end of the block destroys the
        // Application and the component with it, and the offer has to go at that moment.
        loading->offeredCatalogue = kept.get();
        CatalogueReader::Offer(kept);
    }
    EXPECT_NE(CatalogueReader::Take(), kept) << "withdrawn when the loading scene was destroyed";
}

TEST_F(DataManagerTest, ContentThatEndsTheCatalogueUnseenIsLoggedOnce) {
    addMap(0, "Start", 0, 1);
    addMap(1, "Next", 0, 1);
    // Lies behind the missing number 2 and so is not read. The one line in the log has to name
    // both the gap and this folder, so that whoever made the content can see why it does not
    // appear.
    addMap(3, "After a gap", 0, 1);
    LogCapture log;
    start();
    loadAll();
    EXPECT_EQ(dm->mapDatas().size(), 2u);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Map 002 is missing"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("Map 003"), std::string::npos) << log.errors[0];

    // The level's picture is not there: the board opens without one, and the log says which.
    log.errors.clear();
    dm->LoadLevel(0, 0);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Maps/Map 000/Level 000/picture"), std::string::npos) << log.errors[0];
}

TEST_F(DataManagerTest, NoContentAtAllIsLoggedOnce) {
    for (bool folderExists : {true, false}) {
        SCOPED_TRACE(folderExists ? "an empty content folder" : "a content folder that does not exist");
        // The existing folder goes first because this change of root is not undone within the
        // test. The two cases give different lines: an empty folder has no collections, a wrong
        // path does not exist.
        if (!folderExists) engine::Resources::SetRoot(root / "no such folder");
        LogCapture log;
        start();
        loadAll();
        EXPECT_TRUE(dm->mapDatas().empty());
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(folderExists ? "no collections" : "does not exist"), std::string::npos)
            << log.errors[0];
    }
}

TEST_F(DataManagerTest, AnUnreadableHeaderLeavesItsCollectionOutAndTheNextKeepTheirNumbers) {
    struct Case {
        const char* name;
        const char* header;
    };
    for (const Case& c : {Case{"not JSON", "{\"category\":\"Broken\","}, Case{"not an object", "[1, 2]"}}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Each case starts from an empty Maps folder. The damaged header is written after addMap,
        // which lays out a whole collection, so that only the header is wrong and the levels
        // beside it are in order.
        std::filesystem::remove_all(root / "Maps");
        addMap(0, "Start", 0, 1);
        addMap(1, "Broken", 30, 2);
        write(mapFolder(1) + "/Map Content.txt", c.header);
        addMap(2, "Later", 4, 2);
        // An Application for each case, so that dm, its list and loaded() all start anew.
        engine::Application run;
        run.RegisterScene("main", [this](engine::Scene& s) {
            dm = s.CreateNode("DataManager")->AddComponent<DataManager>();
            dm->mapScreen = &mapScreen;
        });
        run.LoadScene("main");
        for (int i = 0; i < 10 && !dm->loaded(); ++i) run.Step();
        ASSERT_TRUE(dm->loaded());
        ASSERT_EQ(dm->mapDatas().size(), 2u);
        EXPECT_EQ(mapScreen.maps.size(), 2u);
        // Looked up by number, not by place: the list does have an entry at index 1, but that is
        // collection 2.
        EXPECT_EQ(dm->GetMapData(1), nullptr);
        ASSERT_NE(dm->GetMapData(2), nullptr);
        EXPECT_EQ(dm->GetMapData(2)->mapID(), 2);
        EXPECT_EQ(dm->GetMapData(2)->categoryText(), "Later");
        EXPECT_EQ(dm->GetMapData(2)->levelCount(), 2);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("Maps/Map 001/Map Content"), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find("left out"), std::string::npos) << log.errors[0];
    }
}

// Damaged content must never strand a player: each case damages one level or one header of a small
// catalogue, which then skips it with exactly one line naming it, and lowers what the later
// collections ask by the stars that can no longer be earned.
TEST_F(DataManagerTest, DamagedContentIsSkippedWithOneLineAndTheNextCollectionStaysReachable) {
    // The ways to damage a file. The pipe and the links matter because they are not plain files:
    // opening a pipe that has no writer normally blocks, /dev/zero never comes to an end, and a
    // link to itself cannot be followed.
    enum class EPut { text, fifo, linkToZero, linkToItself, remove };
    struct Case {
        const char* name;
        bool header;  // the damage is to collection 1's header, else to its level 1
        EPut put;
        std::string text;
        int lost;  // stars that can no longer be earned before collection 2
    };
    // A damaged level loses one star. A damaged header loses the whole of collection 1 and so the
    // stars of all its three levels.
    const Case cases[] = {
        {"level cut short", false, EPut::text, R"({"scale_ratio":1,"gro)", 1},
        {"level empty", false, EPut::text, "", 1},
        {"level missing", false, EPut::remove, "", 1},
        {"level a named pipe", false, EPut::fifo, "", 1},
        {"level a link to /dev/zero", false, EPut::linkToZero, "", 1},
        {"level a link to itself", false, EPut::linkToItself, "", 1},
        {"level with overlapping cells", false, EPut::text,
         R"({"scale_ratio":1,"picture_size_x":400,"picture_size_y":300,"groups":[{"hexagons":[{"pos_x":0,"pos_y":0},{"pos_x":0,"pos_y":0}]}]})", 1},
        {"header cut short", true, EPut::text, R"({"category":"Bro)", 3},
        {"header empty", true, EPut::text, "", 3},
        {"header missing", true, EPut::remove, "", 3},
        {"header a named pipe", true, EPut::fifo, "", 3},
        {"header a link to /dev/zero", true, EPut::linkToZero, "", 3},
        {"header a link to itself", true, EPut::linkToItself, "", 3},
        {"header too large", true, EPut::text, std::string(CatalogueReader::kMaxHeaderBytes + 1, ' '), 3},
        {"header not an object", true, EPut::text, "[1, 2]", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root / "Maps");
        // Progress and unlock flags are stored under the collections' numbers, which are the same
        // in every case, so they would be carried over without this.
        Prefs::DeleteAll();
        addMap(0, "Start", 0, 4);
        addMap(1, "Middle", 2, 3);
        // Asks for exactly what the two before it give, 4 + 3 = 7. One star lost would close it
        // for good if the requirement were not lowered as well.
        addMap(2, "Later", 7, 2);
        addMap(3, "Daily Puzzle", 0, 2);
        const std::string damaged = c.header ? mapFolder(1) + "/Map Content.txt" : mapFolder(1) + "/Level 001/level content.txt";
        const std::filesystem::path file = root / damaged;
        // The intact file goes first: mkfifo and create_symlink fail when the name is already
        // taken. In the remove cases this line is the whole damage.
        std::filesystem::remove(file);
        switch (c.put) {
            case EPut::text: write(damaged, c.text); break;
            case EPut::fifo: ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); break;
            case EPut::linkToZero: std::filesystem::create_symlink("/dev/zero", file); break;
            case EPut::linkToItself: std::filesystem::create_symlink(file, file); break;
            case EPut::remove: break;
        }
        LogCapture log;
        FakeMap screen;
        engine::Application run;
        run.RegisterScene("main", [&](engine::Scene& s) {
            s.CreateNode("GameManager")->AddComponent<GameManager>();
            dm = s.CreateNode("DataManager")->AddComponent<DataManager>();
            dm->mapScreen = &screen;
        });
        run.LoadScene("main");
        for (int i = 0; i < 10 && !dm->loaded(); ++i) run.Step();
        ASSERT_TRUE(dm->loaded());
        ASSERT_EQ(log.errors.size(), 1u) << log.errors[0] << " / " << log.errors[1];
        EXPECT_NE(log.errors[0].find(c.header ? "Map 001/Map Content" : "Map 001/Level 001"), std::string::npos) << log.errors[0];
        ASSERT_NE(dm->dailyMapData(), nullptr);
        EXPECT_EQ(dm->dailyMapData()->mapID(), 3) << "the first daily collection stays the daily one";
        MapData* later = dm->GetMapData(2);
        ASSERT_NE(later, nullptr);
        // A lost level leaves 7 - 1 = 6, which is 4 + 2 levels that can still be played. A lost
        // header leaves 7 - 3 = 4, the levels of the first collection alone.
        EXPECT_EQ(later->starRequirement(), 7 - c.lost);
        // Every level that can be played, played once: enough stars for the collection after.
        int earnable = 0;
        // Counts from the list the map screen was given, so it is what a player could really
        // reach. Daily levels are left out of the sum.
        for (MapData* map : screen.maps)
            if (map->categoryText() != "Daily Puzzle" && map->mapID() < 2) earnable += map->levelCount();
        EXPECT_GE(earnable, later->starRequirement());
        if (c.header) {
            EXPECT_EQ(dm->GetMapData(1), nullptr) << "the collection is left out";
        } else {
            ASSERT_NE(dm->GetMapData(1), nullptr);
            EXPECT_EQ(dm->GetMapData(1)->levelCount(), 2) << "the collection goes on after the broken level";
            EXPECT_EQ(dm->GetMapData(1)->starRequirement(), 2) << "nothing before it was lost";
        }
    }
}

TEST_F(DataManagerTest, AStarRequirementNoCatalogueCanMeetOpensAtWhatTheCollectionsBeforeGive) {
    // Two numbers too large for an int, the largest int itself, and a plain 40 that fits but that
    // this small catalogue cannot meet. All four have to end at the same requirement.
    for (const char* stars : {"1e20", "2147483648", "2147483647", "40"}) {
        SCOPED_TRACE(stars);
        std::filesystem::remove_all(root / "Maps");
        addMap(0, "Start", 0, 4);
        addMap(1, "Greedy", 0, 2);
        write(mapFolder(1) + "/Map Content.txt", std::string(R"({"category":"Greedy","star_requirement":)") + stars + "}");
        addMap(2, "Daily Puzzle", 0, 3);
        LogCapture log;
        start();
        loadAll();
        ASSERT_NE(dm->GetMapData(1), nullptr);
        // The collection's own two levels are not counted, or it would be 9: they cannot be played
        // before it opens. The daily one counts although its number comes later.
        EXPECT_EQ(dm->GetMapData(1)->starRequirement(), 4 + 3) << "the first collection's and the daily stars";
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("Map 001/Map Content asks for"), std::string::npos) << log.errors[0];
    }
}

TEST_F(DataManagerTest, ASecondDailyCollectionIsLeftOutWithOneLine) {
    addMap(0, "Start", 0, 2);
    addMap(1, "Daily Puzzle", 0, 4);
    addMap(2, "Later", 2, 2);
    addMap(3, "Daily Puzzle", 0, 6);
    LogCapture log;
    start();
    loadAll();
    ASSERT_NE(dm->dailyMapData(), nullptr);
    EXPECT_EQ(dm->dailyMapData()->mapID(), 1);
    // The two daily collections differ in size, 4 and 6 levels, so the count shows that the levels
    // come from the first one too.
    EXPECT_EQ(dm->dailyMapData()->levelCount(), 4);
    EXPECT_EQ(dm->GetMapData(3), nullptr);
    EXPECT_EQ(dm->GetMapData(2)->starRequirement(), 2) << "a daily collection's levels never counted for stars";
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Map 003/Map Content"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("second \"Daily Puzzle\""), std::string::npos) << log.errors[0];
}

TEST_F(DataManagerTest, WalletRefusesToGoNegative) {
    start();
    std::vector<bool> events;
    dm->coinChangedEvt.Add([&](bool up) { events.push_back(up); });
    // Setting the amount directly raises no event: the listener is already attached, and the list
    // is still empty after this and the refused payment.
    dm->setCoin(24);
    EXPECT_FALSE(dm->AddCoin(-25));
    EXPECT_EQ(dm->coin(), 24);
    EXPECT_TRUE(events.empty());
    dm->setCoin(25);
    EXPECT_TRUE(dm->AddCoin(-25));
    EXPECT_EQ(dm->coin(), 0);
    EXPECT_TRUE(dm->AddCoin(0));
    // One event for the payment of 25 and one for adding 0, which succeeds and counts as not going
    // up. The refused payment raised none.
    EXPECT_EQ(events, (std::vector<bool>{false, false}));
    EXPECT_FALSE(dm->AddGem(-1));
    dm->AddStar(1);
    // Stars differ from coins and gems: taking too many is not refused but stops at zero, here 1 -
    // 3.
    dm->AddStar(-3);
    EXPECT_EQ(dm->star(), 0) << "no fewer stars than none";
}

TEST_F(DataManagerTest, WalletAmountsSaturateInsteadOfWrapping) {
    start();
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    dm->setStar(most);
    dm->AddStar(1);
    EXPECT_EQ(dm->star(), most);
    dm->setStar(least);
    dm->AddStar(-1);
    EXPECT_EQ(dm->star(), 0) << "a negative stored count reads as none";
    // Two below the top, so adding 100 has to stop at the largest int. The call still succeeds,
    // though only 2 of the 100 are stored.
    dm->setCoin(most - 2);
    EXPECT_TRUE(dm->AddCoin(100));
    EXPECT_EQ(dm->coin(), most);
    dm->setGem(most);
    EXPECT_TRUE(dm->AddGem(most));
    EXPECT_EQ(dm->gem(), most);
    // The largest int plus the smallest is -1, which is below zero and so refused like any other
    // overdraft.
    EXPECT_FALSE(dm->AddGem(least)) << "still refused below zero";
    dm->CreditInFlight(ECurrency::coin, 5);
    EXPECT_EQ(dm->coin(), most);
    // The stored amount was full and did not grow, yet the whole 5 counts as in flight and is held
    // back from what is shown until it lands.
    EXPECT_EQ(dm->Shown(ECurrency::coin), most - 5);
}

TEST_F(DataManagerTest, RewardInFlightIsStoredAtOnceAndShownWhenItLands) {
    start();
    dm->setCoin(10);
    std::vector<bool> events;
    dm->coinChangedEvt.Add([&](bool up) { events.push_back(up); });
    // Shown is the stored amount less what is in flight: 35 - 25 = 10 now, 35 - 5 = 30 after the
    // first landing, and 35 once the rest has landed.
    dm->CreditInFlight(ECurrency::coin, 25);
    EXPECT_EQ(Prefs::GetInt("coin"), 35);
    EXPECT_EQ(dm->Shown(ECurrency::coin), 10);
    EXPECT_TRUE(events.empty()) << "the counter does not move yet";
    dm->Land(ECurrency::coin, 20);
    EXPECT_EQ(dm->Shown(ECurrency::coin), 30);
    dm->Land(ECurrency::coin, 20);  // more than is left in flight: the rest
    EXPECT_EQ(dm->Shown(ECurrency::coin), 35);
    EXPECT_EQ(dm->InFlight(ECurrency::coin), 0);
    // One event for each landing and none for the credit, so the counter moves when the reward
    // arrives.
    EXPECT_EQ(events, (std::vector<bool>{true, true}));
    EXPECT_EQ(dm->Shown(ECurrency::star), dm->star());
}

TEST_F(DataManagerTest, FinishingAdvancesOnlyNewLevelsAndMarksTheCollection) {
    addMap(0, "Start", 0, 3);
    start();
    loadAll();
    dm->LoadLevel(0, 0);
    // The number handed to the board counts from 1, while the level's id counts from 0.
    EXPECT_EQ(player.opened.back().number, 1);
    EXPECT_EQ(player.opened.back().count, 3);
    EXPECT_EQ(player.opened.back().category, "Start");
    EXPECT_FALSE(player.opened.back().hasPicture) << "a missing picture opens the board without one";
    EXPECT_TRUE(dm->FinishCurrentLevel());
    EXPECT_EQ(mapScreen.refreshed, (std::vector<int>{0}));
    dm->LoadLevel(0, 0);
    EXPECT_FALSE(dm->FinishCurrentLevel()) << "a replay of a passed level records nothing";
    EXPECT_EQ(dm->GetMapData(0)->currentLevel(), 1);
    EXPECT_TRUE(dm->PlayNextLevel());
    EXPECT_EQ(player.opened.back().level, 1);
    dm->FinishCurrentLevel();
    dm->PlayNextLevel();
    // Finishing the last level in daily mode still records the progress, hence the true below, but
    // it leaves no mark on the GameManager.
    GameManager::instance()->SetPlayMode(EGameMode::daily_puzzle);
    EXPECT_TRUE(dm->FinishCurrentLevel());
    EXPECT_EQ(GameManager::instance()->justFinishedACollection(), 0) << "only a campaign win marks it";
    EXPECT_FALSE(dm->PlayNextLevel()) << "no level after the last";
    EXPECT_EQ(player.opened.back().level, 2);

    // Puts the stored progress back to the last level, which is still the open one, so that the
    // same win counts as new once more, this time in campaign mode.
    Prefs::SetInt("Map0CurrentLevel", 2);
    GameManager::instance()->SetPlayMode(EGameMode::campaign);
    dm->FinishCurrentLevel();
    EXPECT_EQ(GameManager::instance()->justFinishedACollection(), 3);
}

TEST_F(DataManagerTest, DailySequencesPlayEvenAndOddLevels) {
    addMap(0, "Start", 0, 1);
    addMap(1, "Daily Puzzle", 0, 5);
    start();
    loadAll();
    auto play = [&](bool even) {
        // LoadDailyLevel is judged by whether the player was given another level; -1 means that
        // the sequence had nothing left to open.
        size_t before = player.opened.size();
        dm->LoadDailyLevel(even);
        if (player.opened.size() == before) return -1;
        // Finishing is what moves the sequence on. Without it the next call would find the same
        // level again.
        dm->FinishDailyLevel(even);
        return player.opened.back().level;
    };
    std::vector<int> puzzle, challenge;
    // One play more than there are levels in each sequence: 0, 2 and 4 are the even ones of five,
    // 1 and 3 the odd ones. Playing one sequence to its end does not move the other.
    for (int i = 0; i < 4; ++i) puzzle.push_back(play(true));
    for (int i = 0; i < 3; ++i) challenge.push_back(play(false));
    EXPECT_EQ(puzzle, (std::vector<int>{0, 2, 4, -1}));
    EXPECT_EQ(challenge, (std::vector<int>{1, 3, -1}));
    EXPECT_EQ(player.opened.front().category, "Daily Puzzle");
    EXPECT_EQ(dm->currentOpenMapID, 0) << "a daily level leaves the campaign collection alone";
}

}  // namespace
