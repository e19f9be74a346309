// The content feed against a site on a loopback server: a published collection and the coming days
// are installed as the game lays them out, a changed level fetches only what changed, a 304 fetches
// nothing, and a hostile site (a tampered file or catalogue, an old release, another key, a server
// dropping a file, a name with a path) installs nothing and keeps the last good content; what a
// kill leaves behind is cleared at the next start.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "tests/TestFiles.h"
#include "engine/core/Log.h"
#include "engine/security/Crypto.h"
#include "services/ContentFeed.h"
#include "tests/services/LoopbackServer.h"

namespace fs = std::filesystem;
using Quarvel::Content::ContentFeed;
using File = FeedCatalogue::File;
using ERole = FeedCatalogue::ERole;

namespace {

std::string readAll(const fs::path& file) { return ReadWholeFile(file); }

// What the studio publishes, held in memory: collections and days with their files' bytes.
struct Studio {
    // Each new Studio gets its own pair, but a copy keeps the key of the one it was copied from.
    // The hostile cases rely on that to sign altered content with the key the feed expects.
    engine::Crypto::KeyPair key = *engine::Crypto::Generate();
    struct Collection {
        std::string id, name;
        int stars = 0;
        // Level -1 marks the files that belong to the whole collection, its header and icon.
        std::map<std::pair<ERole, int>, std::pair<std::string, std::string>> files;  // (role, level) → (type, bytes)
        int levels = 0;
    };
    std::vector<Collection> collections;
    std::map<std::string, std::pair<std::string, std::string>> days;  // date → (puzzle level, challenge level) texts

    // The reference returned points into the vector, so it holds only until the next add or clear.
    Collection& add(const std::string& id, int levels) {
        Collection c{id, "Name of " + id, 3};
        c.levels = levels;
        c.files[{ERole::header, -1}] = {"txt", R"({"category":"Name of )" + id + R"(","star_requirement":3})"};
        c.files[{ERole::icon, -1}] = {"jpg", "icon of " + id};
        for (int l = 0; l < levels; ++l) {
            // The text carries both the level number and the id, so no two levels have the same
            // bytes and each is served under its own name.
            c.files[{ERole::level, l}] = {"txt", "{\"level\":" + std::to_string(l) + ",\"of\":\"" + id + "\"}"};
            c.files[{ERole::picture, l}] = {"png", "picture " + std::to_string(l) + " of " + id};
        }
        collections.push_back(c);
        return collections.back();
    }
    // Size and hash are taken from the bytes themselves. It is static so that a test can work out
    // the served name of a file from its contents alone.
    static File describe(ERole role, int level, const std::string& type, const std::string& bytes) {
        return {role, level, type, static_cast<std::int64_t>(bytes.size()), engine::Crypto::Sha256Hex(bytes)};
    }
    // The site: catalogue.json, catalogue.sig and files/HEX.TYPE.
    std::map<std::string, std::string> publish(std::int64_t release) const {
        // Builds the whole site from the studio's current state: it describes and stores every
        // file, lists them in a catalogue, then writes and signs that. Publishing the same state
        // under the same release gives the same catalogue text, which the test for an unchanged
        // site depends on.
        std::map<std::string, std::string> site;
        FeedCatalogue c;
        c.release = release;
        // Collections are numbered from 10 in the order they were added.
        int order = 10;
        for (const auto& m : collections) {
            FeedCatalogue::Collection e{m.id, m.name, m.stars, order++, m.levels};
            for (const auto& [place, file] : m.files) {
                File f = describe(place.first, place.second, file.first, file.second);
                // The name comes from the contents, so changed bytes move a file to a new address
                // while an unchanged file keeps its old one from release to release.
                site[f.ServedName()] = file.second;
                e.files.push_back(f);
            }
            c.collections.push_back(e);
        }
        for (const auto& [date, levels] : days) {
            FeedCatalogue::Day d{date};
            // Runs once for the puzzle and once for the challenge, writing through pointers into
            // d, so d may be pushed only after the loop has filled both.
            for (auto [set, text] : {std::pair{&d.puzzle, levels.first}, std::pair{&d.challenge, levels.second}}) {
                // A day's picture is made from its level's text, so changing the text changes both
                // files.
                File level = describe(ERole::level, 0, "txt", text), picture = describe(ERole::picture, 0, "jpg", "picture of " + text);
                site[level.ServedName()] = text;
                site[picture.ServedName()] = "picture of " + text;
                *set = {level, picture};
            }
            c.days.push_back(d);
        }
        site["catalogue.json"] = c.Write();
        // The signature covers the exact bytes stored one line up. An edit to the catalogue after
        // this point no longer matches it.
        site["catalogue.sig"] = engine::Crypto::Sign(site["catalogue.json"], key.secretKey);
        return site;
    }
};

// Runs a feed against a loopback site held in a map. serve swaps the site and clears the request
// counts, check drives one whole check to its result, and tree takes a picture of the feed's
// folder for comparing before and after. The handler runs on the server's threads, so site and
// requests are reached under the mutex.
class ContentFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps test runs at the same time out of each other's folders.
        data = fs::temp_directory_path() / ("mosivo-feed-" + std::to_string(std::random_device{}()));
        fs::create_directories(data);
        engine::Log::SetQuiet(true);
        engine::Log::SetListener([this](bool isError, const std::string& line) {
            if (isError) errors.push_back(line);
        });
        // The captured part is the path below /site/, which is also the key in the site map.
        server.server.Get(R"(/site/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            const std::string name = req.matches[1];
            // Counted before the lookup, so a request that ends in 404 counts as well.
            ++requests[name];
            auto it = site.find(name);
            if (it == site.end()) {
                res.status = 404;
                return;
            }
            // A copy, so that cutting it short below leaves the published site whole.
            std::string body = it->second;
            if (name == "catalogue.json") {
                // The tag is the first 12 hex digits of the catalogue's hash, in quotes. It
                // changes with the contents, so only a feed that already has this very catalogue
                // gets the 304.
                const std::string etag = "\"" + engine::Crypto::Sha256Hex(body).substr(0, 12) + "\"";
                res.set_header("ETag", etag);
                if (req.get_header_value("If-None-Match") == etag) {
                    res.status = 304;
                    return;
                }
            }
            if (name == dropped) body.resize(body.size() / 2);  // the connection gave out halfway
            res.set_content(body, "application/octet-stream");
        });
        server.Start();
        settings.url = server.Url("/site/");
        settings.publicKey = engine::Crypto::ToBase64(studio.key.publicKey);
        settings.timeoutSeconds = 10;
        downloader = engine::Downloader::Create();
    }
    void TearDown() override {
        // The feed holds a plain pointer to the downloader, so it goes first.
        feed.reset();
        downloader.reset();
        server.Stop();
        // The listener captures this fixture and must not outlive it.
        engine::Log::SetListener(nullptr);
        engine::Log::SetQuiet(false);
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    void serve(std::map<std::string, std::string> files) {
        std::lock_guard<std::mutex> lock(mutex);
        site = std::move(files);
        // Clearing here makes the counts cover just the time since the latest site was put up.
        requests.clear();
    }
    int requested(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex);
        return requests[name];
    }
    int fileRequests() {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        // Only names under files/ count; the catalogue and its signature are left out.
        for (const auto& [name, count] : requests) n += name.rfind("files/", 0) == 0 ? count : 0;
        return n;
    }
    ContentFeed& open() {
        // Opening again stands for a new start of the game over the same folder. The new feed is
        // built before the assignment destroys the old one, so a test that plants leftovers resets
        // feed beforehand.
        feed = std::make_unique<ContentFeed>(settings, data, downloader.get());
        // Reads the fixture's member at each call, so a test can move the date without opening the
        // feed again.
        feed->today = [this] { return today; };
        return *feed;
    }
    // Starts a check and polls the downloader until the result arrives, for 20 s at most. The
    // result is a plain local with no lock, so the callback has to come on this thread, from Check
    // itself or from Poll.
    ContentFeed::EResult check() {
        if (!feed) open();
        std::optional<ContentFeed::EResult> result;
        feed->Check([&](ContentFeed::EResult r) { result = r; });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!result && std::chrono::steady_clock::now() < until) {
            downloader->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(result) << "the check did not settle";
        // After a timeout the failure is already recorded above; failed merely gives the caller
        // something to compare.
        return result.value_or(ContentFeed::EResult::failed);
    }
    // Every file under the feed's folder, by path relative to it.
    std::map<std::string, std::string> tree() {
        // Two of these are equal only if no file was added, lost or altered. Empty folders leave
        // no trace in it.
        std::map<std::string, std::string> files;
        if (!fs::exists(data / "feed")) return files;
        for (const auto& e : fs::recursive_directory_iterator(data / "feed"))
            if (e.is_regular_file()) files[e.path().lexically_relative(data / "feed").generic_string()] = readAll(e.path());
        return files;
    }

    fs::path data;
    Studio studio;
    ContentFeed::Settings settings;
    std::mutex mutex;
    std::map<std::string, std::string> site;
    std::map<std::string, int> requests;
    // The served name of the file whose body the handler halves.
    std::string dropped;
    std::string today = "2027-03-01";
    std::vector<std::string> errors;
    std::unique_ptr<engine::Downloader> downloader;
    std::unique_ptr<ContentFeed> feed;
    LoopbackServer server;  // last: stopped first, before what its handler reads goes
};

TEST_F(ContentFeedTest, APublishedCollectionAndTheComingDaysAreInstalledAsTheGameLaysThemOut) {
    studio.add("sea-life", 2);
    // The four dates sit on both edges of the window: the day before today, today, the seventh day
    // after and the eighth. Only the middle two may be installed.
    studio.days["2027-02-28"] = {"yesterday's puzzle", "yesterday's challenge"};
    studio.days["2027-03-01"] = {"today's puzzle", "today's challenge"};
    studio.days["2027-03-08"] = {"a week on", "a week on, challenge"};
    studio.days["2027-03-09"] = {"too far ahead", "too far ahead, challenge"};
    serve(studio.publish(1));
    ASSERT_EQ(check(), ContentFeed::EResult::installed) << (errors.empty() ? "" : errors.back());
    EXPECT_TRUE(errors.empty()) << errors.front();

    const fs::path folder = feed->CollectionFolder("sea-life");
    ASSERT_FALSE(folder.empty());
    // The folder's name starts with a prefix of its own and is not simply the id from the
    // catalogue.
    EXPECT_TRUE(folder.lexically_relative(data / "feed").begin()->string().rfind("c-", 0) == 0);
    EXPECT_EQ(readAll(folder / "Map Content.txt"), R"({"category":"Name of sea-life","star_requirement":3})");
    EXPECT_EQ(readAll(folder / "map icon.jpg"), "icon of sea-life");
    // Levels count from 0 and are padded to three digits, so Level 001 is the second of the two.
    EXPECT_EQ(readAll(folder / "Level 001/level content.txt"), R"({"level":1,"of":"sea-life"})");
    EXPECT_EQ(readAll(folder / "Level 001/picture.png"), "picture 1 of sea-life");
    ASSERT_EQ(feed->Installed().collections.size(), 1u);
    EXPECT_EQ(feed->Installed().release, 1);

    std::vector<std::string> dates;
    for (const auto& d : feed->Installed().days) dates.push_back(d.date);
    EXPECT_EQ(dates, (std::vector<std::string>{"2027-03-01", "2027-03-08"})) << "today and the seven days after it";
    // A day's folder has one subfolder for each set, with the level and its picture under fixed
    // names.
    EXPECT_EQ(readAll(feed->DayFolder("2027-03-01") / "challenge/level content.txt"), "today's challenge");
    EXPECT_EQ(readAll(feed->DayFolder("2027-03-08") / "puzzle/picture.jpg"), "picture of a week on");

    // The next start reads the same installation.
    const auto before = tree();
    // No check follows this opening, so everything compared below has been read back from the
    // disk.
    open();
    EXPECT_EQ(feed->Installed(), FeedCatalogue(feed->Installed()));
    EXPECT_EQ(feed->CollectionFolder("sea-life"), folder);
    EXPECT_EQ(feed->Installed().days.size(), 2u);
    EXPECT_EQ(tree(), before);
}

TEST_F(ContentFeedTest, AChangedLevelIsReplacedFetchingOnlyWhatChangedAndAnUnchangedCatalogueNothing) {
    studio.add("sea-life", 3);
    serve(studio.publish(1));
    ASSERT_EQ(check(), ContentFeed::EResult::installed);
    const fs::path first = feed->CollectionFolder("sea-life");

    // Same contents and same release, so the same catalogue and the same tag. serve has also
    // cleared the counts, so the numbers below belong to this check.
    serve(studio.publish(1));
    EXPECT_EQ(check(), ContentFeed::EResult::unchanged);
    EXPECT_EQ(requested("catalogue.json"), 1);
    EXPECT_EQ(requested("catalogue.sig"), 0) << "a 304 answer: nothing else is asked";

    // One picture of three changes. The other seven files (header, icon, three levels, two
    // pictures) keep their names and must come from the installation already there.
    studio.collections[0].files[{ERole::picture, 2}].second = "a new picture 2";
    serve(studio.publish(2));
    ASSERT_EQ(check(), ContentFeed::EResult::installed);
    EXPECT_EQ(fileRequests(), 1) << "only the changed picture is downloaded";
    const fs::path second = feed->CollectionFolder("sea-life");
    // The new release gets a folder of its own and is not written over the old one, so the old
    // content stays whole until the switch.
    EXPECT_NE(second, first);
    EXPECT_FALSE(fs::exists(first)) << "the old folder goes once the new one is in use";
    EXPECT_EQ(readAll(second / "Level 002/picture.png"), "a new picture 2");
    EXPECT_EQ(readAll(second / "Level 000/picture.png"), "picture 0 of sea-life");
    EXPECT_EQ(feed->Installed().release, 2);
}

TEST_F(ContentFeedTest, AHostileSiteInstallsNothingAndTheLastGoodContentStays) {
    studio.add("sea-life", 2);
    // Release 5 leaves room on both sides: the cases publish 6 where the release must not be the
    // reason for turning a site away, and 4 where it must.
    const auto good = studio.publish(5);
    struct Case {
        const char* what;
        // Receives a copy of the studio, fills in the site to serve and may name a file to be cut
        // short.
        std::function<void(Studio&, std::map<std::string, std::string>&, std::string&)> make;
        // The rows expect refused where a signed catalogue arrives but is not accepted, and failed
        // where a file or the signature cannot be had intact.
        ContentFeed::EResult expected;
    } cases[] = {
        {"a file changed after publishing",
         [](Studio& s, auto& site, std::string&) {
             s.collections[0].files[{ERole::level, 1}].second = "changed";
             site = s.publish(6);
             // The altered bytes stay under the name made from the original ones and the catalogue
             // is validly signed, so the mismatch shows only when the file itself is compared.
             for (auto& [name, bytes] : site)
                 if (bytes == "changed") bytes = "tampered";
         },
         ContentFeed::EResult::failed},
        {"the catalogue changed after signing",
         [](Studio& s, auto& site, std::string&) {
             site = s.publish(6);
             // Seven letters replace seven, so the text is still a well-formed catalogue and just
             // the signature is broken.
             site["catalogue.json"].replace(site["catalogue.json"].find("Name of"), 7, "Evil of");
         },
         ContentFeed::EResult::refused},
        {"an older release",
         [](Studio& s, auto& site, std::string&) {
             s.collections[0].name = "Renamed";
             // Signed with the right key, so its number, 4 against the installed 5, is what rules
             // it out.
             site = s.publish(4);
         },
         ContentFeed::EResult::refused},
        {"signed with another key",
         [](Studio& s, auto& site, std::string&) {
             Studio other = s;
             // The copy is consistent with its own signature, but that key is not the one in the
             // feed's settings.
             other.key = *engine::Crypto::Generate();
             other.collections[0].name = "Renamed";
             site = other.publish(6);
         },
         ContentFeed::EResult::refused},
        {"the server drops a file halfway",
         [](Studio& s, auto& site, std::string& dropped) {
             s.collections[0].files[{ERole::picture, 0}].second = "a longer new picture";
             site = s.publish(6);
             // The name is worked out from the same bytes that were just published, so it matches
             // the one in the catalogue.
             dropped = Studio::describe(ERole::picture, 0, "png", "a longer new picture").ServedName();
         },
         ContentFeed::EResult::failed},
        {"an id with a path in it",
         [](Studio& s, auto& site, std::string&) {
             // The signature is valid here, so the refusal has to come from the id.
             s.collections[0].id = "../../escape";
             site = s.publish(6);
         },
         ContentFeed::EResult::refused},
        {"no signature",
         [](Studio& s, auto& site, std::string&) {
             site = s.publish(6);
             site.erase("catalogue.sig");
         },
         ContentFeed::EResult::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Every case starts from its own fresh installation of release 5, so what one site does
        // cannot carry over to the next.
        fs::remove_all(data / "feed", ec);
        feed.reset();
        dropped.clear();
        serve(good);
        ASSERT_EQ(check(), ContentFeed::EResult::installed);
        const auto before = tree();
        // Changes go to a copy; the studio and the good site made from it serve all the cases.
        Studio changed = studio;
        std::map<std::string, std::string> hostile;
        std::string drop;
        c.make(changed, hostile, drop);
        dropped = drop;
        serve(hostile);
        // Cleared after the good installation, so a line found below was logged during the hostile
        // check.
        errors.clear();
        EXPECT_EQ(check(), c.expected);
        EXPECT_EQ(tree(), before) << "nothing installed, nothing lost";
        EXPECT_EQ(feed->Installed().release, 5);
        EXPECT_FALSE(errors.empty()) << "said in the log";
        // Walks all of data and not just feed, because a name with .. in it could land above the
        // feed's folder.
        for (const auto& e : fs::recursive_directory_iterator(data))
            EXPECT_EQ(e.path().string().find("escape"), std::string::npos) << e.path();
    }
}

TEST_F(ContentFeedTest, WhatAKillLeavesBehindIsClearedAndTheInstalledContentStays) {
    studio.add("sea-life", 2);
    serve(studio.publish(1));
    ASSERT_EQ(check(), ContentFeed::EResult::installed);
    const auto installed = tree();
    feed.reset();
    // Killed while downloading release 2 (its staging folder), and while installing it (its folder
    // renamed into place, the record of what is installed not switched yet).
    std::ofstream(data / "feed" / "installed.json.part") << "{half";
    // Release 2 is half fetched here. The second folder below is the later stage, with a new
    // folder in place that the record does not mention.
    fs::create_directories(data / "feed/staging/c-0123456789abcdef-r2/Level 000");
    std::ofstream(data / "feed/staging/c-0123456789abcdef-r2/Level 000/level content.txt") << "half";
    fs::create_directories(data / "feed/c-0123456789abcdef-r2");
    std::ofstream(data / "feed/c-0123456789abcdef-r2/Map Content.txt") << "new";
    // Opening alone has to clear all this, as no check runs before the comparison.
    open();
    EXPECT_EQ(tree(), installed);
    EXPECT_EQ(feed->Installed().release, 1);
    ASSERT_FALSE(feed->CollectionFolder("sea-life").empty());

    // A damaged record of what is installed: the feed starts again from nothing and fetches it all.
    feed.reset();
    // Well-formed JSON with a number where the catalogue belongs, so it parses and has to be
    // rejected for its shape.
    std::ofstream(data / "feed/installed.json", std::ios::trunc) << "{\"release\": 1, \"catalogue\": 7}";
    open();
    EXPECT_TRUE(feed->Installed().collections.empty());
    // The site has not changed, so a tag remembered from before would bring a 304. Getting
    // installed means the feed asked as if it had nothing.
    ASSERT_EQ(check(), ContentFeed::EResult::installed);
    EXPECT_FALSE(feed->CollectionFolder("sea-life").empty());
}

TEST_F(ContentFeedTest, ADroppedCollectionStaysOnlyWhenThePlayerHasStartedItAndOldDaysGo) {
    studio.add("sea-life", 1);
    studio.add("old-town", 1);
    studio.days["2027-03-01"] = {"p", "c"};
    serve(studio.publish(1));
    ASSERT_EQ(check(), ContentFeed::EResult::installed);
    // Asked about collections by id; here just old-town counts as started.
    feed->started = [](const std::string& id) { return id == "old-town"; };
    const fs::path oldTown = feed->CollectionFolder("old-town"), sea = feed->CollectionFolder("sea-life");
    // The days are left in the studio, so release 2 still lists 2027-03-01. It is the date moving
    // on to 2027-03-02 that drops it.
    studio.collections.clear();
    studio.add("new-wave", 1);
    today = "2027-03-02";
    serve(studio.publish(2));
    ASSERT_EQ(check(), ContentFeed::EResult::installed);
    EXPECT_FALSE(feed->CollectionFolder("new-wave").empty());
    // The folder is the very same one, although the catalogue no longer names the collection.
    EXPECT_EQ(feed->CollectionFolder("old-town"), oldTown) << "started: kept";
    EXPECT_TRUE(fs::exists(oldTown));
    EXPECT_TRUE(feed->CollectionFolder("sea-life").empty()) << "never started: gone";
    EXPECT_FALSE(fs::exists(sea));
    EXPECT_TRUE(feed->Installed().days.empty()) << "a day gone by is dropped";
    EXPECT_TRUE(feed->DayFolder("2027-03-01").empty());
}

TEST_F(ContentFeedTest, SettingsThatCannotBeUsedFetchNothing) {
    // Each row spoils one thing and keeps the other good: two addresses that are not web
    // addresses, then two keys. The last key is proper base64 but decodes to five bytes.
    for (auto [url, key] : {std::pair<std::string, std::string>{"file:///etc/", settings.publicKey},
                            {"ftp://example/", settings.publicKey},
                            {settings.url, "not a key"},
                            {settings.url, engine::Crypto::ToBase64("short")}}) {
        SCOPED_TRACE(url + " " + key);
        ContentFeed::Settings s = settings;
        s.url = url;
        s.publicKey = key;
        EXPECT_FALSE(ContentFeed::Usable(s, nullptr));
        ContentFeed f(s, data, downloader.get());
        std::optional<ContentFeed::EResult> result;
        f.Check([&](ContentFeed::EResult r) { result = r; });
        // Nothing has polled the downloader, so the result must have been given inside Check.
        EXPECT_EQ(result, ContentFeed::EResult::failed);
    }
    EXPECT_EQ(requested("catalogue.json"), 0);
    // The untouched settings pass, so the rows above fail for what was changed in them.
    EXPECT_TRUE(ContentFeed::Usable(settings, nullptr));
}

TEST(ContentFeedScheduleTest, ChecksComeEveryFewHoursAndOnceShortlyAfterMidnight) {
    struct Case {
        double sinceMidnight, sinceLast, jitter, expected;
    } cases[] = {
        {10 * 3600, 0, 0.5, 4 * 3600},            // just checked: the next in four hours
        {10 * 3600, 5 * 3600, 0.5, 0},            // overdue
        {23 * 3600, 1 * 3600, 0.5, 1.5 * 3600},   // midnight (plus half an hour) comes before four hours
        {23 * 3600, 1 * 3600, 0.0, 1 * 3600},
        {600, 2 * 3600, 0.5, 1200},               // past midnight, the day's check not run yet
        {2000, 200, 0.5, 4 * 3600 - 200},         // the day's check ran at 00:30: the next in four hours
    };
    // The answer is the nearer of two times, never below zero: four hours after the last check, or
    // midnight plus jitter as a part of an hour. At 23:00, an hour after a check, these are 3 h
    // and 1 + 0.5 h, so 1.5 h. At 00:10 with no check since midnight, 1800 - 600 = 1200 s. At 2000
    // s the last check was at 1800 s, so the day's check is done and 14400 - 200 s remain.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ContentFeed::SecondsUntilNextCheck(c.sinceMidnight, c.sinceLast, c.jitter), c.expected)
            << c.sinceMidnight << " " << c.sinceLast << " " << c.jitter;
}

}  // namespace
