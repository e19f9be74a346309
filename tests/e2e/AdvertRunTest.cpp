// The whole game with house adverts at full fill and remote settings from a loopback server that
// serves the kind pacing of the packaged document (ten advert-free minutes, then at most one
// interstitial every three minutes of play): none in the first collection or the first ten
// minutes, then interstitials between levels, which autoplay closes and plays on; the log holds
// the facade's and the fetch's lines, the analytics journal the open event and the wins.
#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"

#include <httplib.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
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
        server.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            ++fetches;
            res.set_content(
                R"({"mobile_ads_android":"{\"timeIntersitialDefault\":180,\"firstTime\":1,\"adsFreeSeconds\":600}"})",
                "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::ofstream(dir / "deployment.json")
            << R"({"ads":{"provider":"local","fill_rate":1,"load_seconds":1},"remote_settings_url":"http://127.0.0.1:)"
            << port << R"(/config"})";
    }
    void TearDown() override {
        server.stop();
        thread.join();
        fs::remove_all(dir);
    }
    // A headless autoplay in the data folder `data`: `levels` wins (0: as many as `seconds` of game
    // time allow); returns what it printed.
    std::string play(int levels, const std::string& data, double seconds = 900, const std::string& more = "") {
        const ProgramRun run = RunGame("--headless --autoplay" + (levels ? " --levels " + std::to_string(levels) : "") +
                                       " --seconds " + std::to_string(seconds) + " " + more +
                                       " --seed 2 --now '2026-12-23 10:00:00' --settings '" +
                                       (dir / "deployment.json").string() + "' --data-dir '" + (dir / data).string() + "'");
        EXPECT_EQ(run.exitCode, 0);
        return run.output;
    }

    // The interstitials a run's log shows: the seconds of play at each, and the collection of the
    // level opened last before it.
    struct Shown {
        int playSeconds;
        int collection;
    };
    static std::vector<Shown> interstitials(const std::string& log) {
        std::vector<Shown> shown;
        const std::regex opened(R"(^level opened: collection (\d+), level \d+$)");
        const std::regex card(R"(^Interstitial shown after (\d+) s of play$)");
        int collection = -1;
        std::istringstream lines(log);
        std::smatch m;
        for (std::string line; std::getline(lines, line);) {
            if (std::regex_match(line, m, opened)) collection = std::stoi(m[1]);
            else if (std::regex_match(line, m, card)) shown.push_back({std::stoi(m[1]), collection});
        }
        return shown;
    }

    // The kind rules over one run's interstitials: none in the first ten minutes of play (counted
    // over every run in the folder) or while a level of the first collection was open, and at least
    // three minutes of play between two.
    static void expectKind(const std::vector<Shown>& shown) {
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_GE(shown[i].playSeconds, 600) << "interstitial " << i;
            EXPECT_GT(shown[i].collection, 0) << "interstitial " << i;
            if (i > 0) {
                EXPECT_GE(shown[i].playSeconds - shown[i - 1].playSeconds, 180) << "interstitial " << i;
            }
        }
    }

    fs::path dir;
    httplib::Server server;
    std::atomic<int> fetches{0};
    int port = 0;
    std::thread thread;
};

TEST_F(AdvertRunTest, InterstitialsComeBetweenTheLevelsOfTheSecondCollectionAndAutoplayClosesThem) {
    int firstCollection = 0;
    for (const auto& e : fs::directory_iterator(fs::path(MOSIVO_CONTENT) / "Maps/Map 000"))
        firstCollection += e.is_directory() && e.path().filename().string().rfind("Level ", 0) == 0;
    ASSERT_GT(firstCollection, 1);

    std::string first = play(firstCollection, "first");
    EXPECT_EQ(countOf(first, "\"mode\":\"campaign\""), firstCollection);
    EXPECT_EQ(countOf(readAll(dir / "first" / "log.txt"), "house advert: interstitial card shown"), 0)
        << "the first collection never shows one";

    // Forty-five minutes of play as a player who declines the rewarded adverts (so nothing but the
    // interstitials' own interval spaces them; the remote document even lets the first of a run
    // skip it).
    std::string more = play(0, "more", 2700);
    EXPECT_GT(countOf(more, "\"mode\":\"campaign\""), firstCollection + 3) << more;
    EXPECT_NE(more.find("{\"map\":1,\"level\":2,"), std::string::npos) << more;
    const std::string log = readAll(dir / "more" / "log.txt");
    const auto shown = interstitials(log);
    const int cards = countOf(log, "house advert: interstitial card shown");
    std::cout << "[ kind pacing ] " << cards << " interstitials in 2700 s, at";
    for (const Shown& s : shown) std::cout << " " << s.playSeconds << " s (collection " << s.collection << ")";
    std::cout << "\n";
    EXPECT_GE(cards, 2) << "interstitials still come once the player knows the game";
    EXPECT_EQ(static_cast<int>(shown.size()), cards);
    expectKind(shown);
    EXPECT_EQ(countOf(log, "house advert: closed"), cards) << "autoplay closed every one";
    for (const char* line : {"=====Banner Show success!=====", "=====Intersitial Show success!=====", "Fetching data...",
                             "Fetch completed successfully!", "thanh cong roi"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    const std::string analytics = readAll(dir / "more" / "analytics.jsonl");
    EXPECT_EQ(countOf(analytics, "{\"event\":\"app_open\""), 1);
    EXPECT_EQ(countOf(analytics, "{\"event\":\"Map_0_Level_0\""), 1);
    EXPECT_EQ(countOf(analytics, "{\"event\":\"Map_1_Level_1\""), 1);

    // The same forty-five minutes taking every advert offered: the rewarded ones put the next
    // interstitial off again, and the rules hold.
    play(0, "watching", 2700, "--watch-ads");
    const std::string watchedLog = readAll(dir / "watching" / "log.txt");
    const auto watched = interstitials(watchedLog);
    std::cout << "[ kind pacing ] watching every advert: " << watched.size() << " interstitials, "
              << countOf(watchedLog, "house advert: rewarded card shown") << " rewarded\n";
    expectKind(watched);
    EXPECT_EQ(countOf(watchedLog, "house advert: interstitial card shown"), static_cast<int>(watched.size()));
    EXPECT_EQ(fetches, 3);
}

TEST_F(AdvertRunTest, TheAdvertFreeMinutesAreCountedOverRestarts) {
    // Seven minutes, then the game is closed and started again: the second run may show one only
    // after three more minutes of play, not ten minutes of its own.
    play(0, "again", 420);
    const std::string firstLog = readAll(dir / "again" / "log.txt");
    EXPECT_TRUE(interstitials(firstLog).empty());
    fs::rename(dir / "again" / "log.txt", dir / "again" / "first-log.txt");
    play(0, "again", 900);
    const auto shown = interstitials(readAll(dir / "again" / "log.txt"));
    ASSERT_FALSE(shown.empty());
    expectKind(shown);
    EXPECT_LT(shown.front().playSeconds, 420 + 600) << "the first run's minutes counted";
}

}  // namespace
