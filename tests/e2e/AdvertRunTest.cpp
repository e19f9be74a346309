// The whole game with house adverts at full fill and remote settings from a loopback server that
// sets the interstitial interval to 0: no interstitial in the first collection, interstitials
// between the levels of the second one, which autoplay closes and plays on; the log holds the
// facade's and the fetch's lines, the analytics journal the open event and the wins.
#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"

#include <httplib.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, which the callers then see as a count of 0
// or a text not found.
std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts matches that do not overlap, because the search goes on behind the last match: "aa" in
// "aaaa" gives 2. `what` must not be empty, since an empty match would never move the position
// forward.
int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class AdvertRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mosivo-adverts-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        // The handler runs on the server's side while the test thread reads the counter, which is
        // why `fetches` is atomic.
        server.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            ++fetches;
            // The value of `mobile_ads_android` is itself JSON packed into a string, so its inner
            // quotes must stay escaped in the reply.
            res.set_content(R"({"mobile_ads_android":"{\"timeIntersitialDefault\":0,\"firstTime\":0}"})",
                            "application/json");
        });
        // Binding comes before the thread starts because the port the system picks must be known
        // for the settings file below.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Gives up after 2000 sleeps of at least 1 ms, so a server that never starts cannot hang
        // the set-up.
        for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The unnamed stream closes at the end of this statement, so the file is complete before a
        // game process reads it.
        std::ofstream(dir / "deployment.json")
            << R"({"ads":{"provider":"local","fill_rate":1,"load_seconds":1},"remote_settings_url":"http://127.0.0.1:)"
            << port << R"(/config"})";
    }
    void TearDown() override {
        // `stop` makes `listen_after_bind` return; without it the join would wait forever, and
        // destroying an unjoined thread would end the test program.
        server.stop();
        thread.join();
        fs::remove_all(dir);
    }
    // A headless autoplay of `levels` wins in a fresh data folder; returns what it printed.
    std::string play(int levels, const std::string& data) {
        fs::remove_all(dir / data);
        const ProgramRun run = RunGame("--headless --autoplay --levels " + std::to_string(levels) +
                                       " --seconds 900 --seed 2 --now '2026-12-23 10:00:00' --settings '" +
                                       (dir / "deployment.json").string() + "' --data-dir '" + (dir / data).string() + "'");
        // A fatal ASSERT needs a function returning void, so this check only records the failure
        // and the output still goes back to the caller.
        EXPECT_EQ(run.exitCode, 0);
        return run.output;
    }

    fs::path dir;
    httplib::Server server;
    std::atomic<int> fetches{0};
    int port = 0;
    std::thread thread;
};

TEST_F(AdvertRunTest, InterstitialsComeBetweenTheLevelsOfTheSecondCollectionAndAutoplayClosesThem) {
    int firstCollection = 0;
    // Counted from the content itself, so the test follows when levels are added; each matching
    // folder adds a bool worth 1.
    for (const auto& e : fs::directory_iterator(fs::path(MOSIVO_CONTENT) / "Maps/Map 000"))
        firstCollection += e.is_directory() && e.path().filename().string().rfind("Level ", 0) == 0;
    ASSERT_GT(firstCollection, 1);

    std::string first = play(firstCollection, "first");
    EXPECT_EQ(countOf(first, "\"mode\":\"campaign\""), firstCollection);
    EXPECT_EQ(countOf(readAll(dir / "first" / "log.txt"), "house advert: interstitial card shown"), 0)
        << "the first collection never shows one";

    std::string more = play(firstCollection + 3, "more");
    EXPECT_EQ(countOf(more, "\"mode\":\"campaign\""), firstCollection + 3) << more;
    // Numbers start at 0, so map 1 level 2 is the third win of the second collection, the last of
    // the `firstCollection + 3` wins.
    EXPECT_NE(more.find("{\"map\":1,\"level\":2,"), std::string::npos) << more;
    const std::string log = readAll(dir / "more" / "log.txt");
    const int cards = countOf(log, "house advert: interstitial card shown");
    EXPECT_GE(cards, 2) << "after the second collection's first and second wins";
    EXPECT_EQ(countOf(log, "house advert: closed"), cards) << "autoplay closed every one";
    for (const char* line : {"=====Banner Show success!=====", "=====Intersitial Show success!=====", "Fetching data...",
                             "Fetch completed successfully!", "thanh cong roi"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    const std::string analytics = readAll(dir / "more" / "analytics.jsonl");
    EXPECT_EQ(countOf(analytics, "{\"event\":\"app_open\""), 1);
    EXPECT_EQ(countOf(analytics, "{\"event\":\"Map_0_Level_0\""), 1);
    // The closing quote in the searched text keeps "Map_1_Level_1" from also matching a name such
    // as "Map_1_Level_10".
    EXPECT_EQ(countOf(analytics, "{\"event\":\"Map_1_Level_1\""), 1);
    // `play` started the game twice, and each start is expected to fetch the settings once.
    EXPECT_EQ(fetches, 2);
}

}  // namespace
