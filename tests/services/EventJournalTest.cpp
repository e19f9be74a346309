// Event journals and the collector: every event is on disk at once, reaches a collector once
// across a kill and a restart, and waits on disk while the collector fails.
#include <chrono>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "LoopbackServer.h"
#include "ServicesFixture.h"

namespace {

using QuarvelMobileAds::EventJournal;

// The collector's handler runs on a server thread while the test thread steps the journal, so m
// guards what the two share. A test sets failFirst before its first Step, and so before any
// request can arrive.
class EventJournalTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // The body holds one JSON event per line, so a batch of three events is one request but
        // three entries in received. Refused requests count too, which lets a test tell attempts
        // from deliveries.
        server.server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m);
            ++requests;
            // A refused batch leaves no trace in received. With failFirst at 3, requests one to
            // three get 503 and the fourth is stored and answered with 204.
            if (failFirst > 0) {
                --failFirst;
                res.status = 503;
                return;
            }
            std::istringstream in(req.body);
            for (std::string line; std::getline(in, line);) received.push_back(line);
            res.status = 204;
        });
        server.Start();
        std::filesystem::create_directories(folder / "data");
    }
    // Steps a journal on a clock of its own until everything on disk is acknowledged (10 s of real time at most).
    bool drain(EventJournal& journal, engine::Downloader& downloads, double& clock) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            downloads.Poll();
            journal.Step(clock);
            // Acknowledged is a byte position in the journal file, so it equals the file size only
            // when the last appended line has been confirmed. An unsent event keeps the file
            // longer and the loop running.
            if (!journal.Sending() && journal.Acknowledged() == std::filesystem::file_size(journal.File())) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            // The journal's clock gains 1/60 s per turn for about 1 ms of real sleep, so a 4 s
            // wait passes in 240 turns. The caller keeps the clock and can read how much time went
            // by.
            clock += 1.0 / 60;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::vector<std::string> receivedEvents() {
        std::lock_guard lock(m);
        std::vector<std::string> names;
        for (const auto& l : received) names.push_back(nlohmann::json::parse(l)["event"]);
        return names;
    }

    std::mutex m;
    std::vector<std::string> received;
    int requests = 0;
    int failFirst = 0;
    LoopbackServer server;  // last: its threads stop before what its handlers touch goes
};

TEST_F(EventJournalTest, TheCollectorGetsEveryEventOnceAcrossAKillAndARestart) {
    auto file = folder / "data" / "analytics.jsonl";
    double clock = 0;
    {
        // Declared before the journal, which gets a bare pointer to it, so that it is destroyed
        // after the journal.
        auto downloads = engine::Downloader::Create();
        EventJournal journal(file, server.Url("/collect"), downloads.get());
        for (const char* e : {"app_open", "Map_0_Level_0", "Map_0_Level_1"}) journal.Append(e);
        ASSERT_TRUE(drain(journal, *downloads, clock));
        journal.Append("Map_0_Level_2");
        journal.Append("ads_coin");
        // Killed here: these two are on disk and not sent.
    }
    EXPECT_EQ(lines("analytics.jsonl").size(), 5u);
    // Both journals live in one process, so the run id has to be reset for the second one to count
    // as a new run.
    EventJournal::ResetRunIdForTesting();
    auto downloads = engine::Downloader::Create();
    EventJournal journal(file, server.Url("/collect"), downloads.get());
    journal.Append("app_open");
    ASSERT_TRUE(drain(journal, *downloads, clock));
    EXPECT_EQ(receivedEvents(), (std::vector<std::string>{"app_open", "Map_0_Level_0", "Map_0_Level_1",
                                                          "Map_0_Level_2", "ads_coin", "app_open"}));
    // A set drops repeats, so an event delivered twice would leave fewer than six pairs. The name
    // alone would not do, as app_open rightly comes once in each run.
    std::set<std::pair<std::string, int>> ids;
    // Taken only after receivedEvents() has returned, because that method locks the same
    // non-recursive mutex.
    std::lock_guard lock(m);
    for (const auto& l : received) {
        auto e = nlohmann::json::parse(l);
        ids.insert({e["run"].get<std::string>(), e["seq"].get<int>()});
    }
    EXPECT_EQ(ids.size(), 6u) << "run and sequence name each event";
    EXPECT_EQ(ids.begin()->first, "1");
    EXPECT_EQ(ids.rbegin()->first, "2");
}

TEST_F(EventJournalTest, AFailingCollectorIsRetriedWithDoublingWaitsAndLosesNothing) {
    failFirst = 3;
    auto downloads = engine::Downloader::Create();
    EventJournal journal(folder / "data" / "analytics.jsonl", server.Url("/collect"), downloads.get());
    journal.Append("a");
    journal.Append("b");
    double clock = 0;
    ASSERT_TRUE(drain(journal, *downloads, clock));
    {
        std::lock_guard lock(m);
        // Three refusals and one success: the single accepted request carried both events.
        EXPECT_EQ(requests, 4);
    }
    EXPECT_GE(clock, 1 + 2 + 4) << "waits of 1, 2 and 4 s between the attempts";
    // The 2 s above the 7 s of waits leave 120 turns for the requests themselves; a further
    // doubled wait of 8 s would not fit.
    EXPECT_LT(clock, 1 + 2 + 4 + 2);
    EXPECT_EQ(receivedEvents(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(log.errors.size(), 1u) << "one line per run of failures";
}

TEST_F(EventJournalTest, ACollectorThatIsNotAWebServerLeavesTheEventsUnsent) {
    // A file:// "collector" used to take every batch: the events counted as sent and were lost.
    const auto sink = folder / "sink.jsonl";
    std::ofstream(sink) << "";
    for (std::string collector : {"file://" + sink.string(), std::string("FILE:///dev/null"), std::string("ftp://127.0.0.1/x"),
                                  std::string("/tmp/collect"), std::string("gopher://127.0.0.1:70/")}) {
        SCOPED_TRACE(collector);
        log.errors.clear();
        auto file = folder / "data" / "analytics.jsonl";
        // Each collector starts with no journal and no sent mark, or the line count below would
        // grow from one case to the next.
        std::filesystem::remove(file);
        std::filesystem::remove(folder / "data" / "analytics.jsonl.sent");
        auto downloads = engine::Downloader::Create();
        EventJournal journal(file, collector, downloads.get());
        journal.Append("app_open");
        journal.Append("Map_0_Level_0");
        for (double clock = 0; clock < 5; clock += 1.0 / 60) {
            downloads->Poll();
            journal.Step(clock);
        }
        EXPECT_EQ(downloads->Pending(), 0) << "nothing was posted";
        EXPECT_FALSE(journal.Sending());
        EXPECT_EQ(journal.Acknowledged(), 0u);
        EXPECT_FALSE(std::filesystem::exists(folder / "data" / "analytics.jsonl.sent"));
        EXPECT_EQ(lines("analytics.jsonl").size(), 2u) << "the events wait on disk";
        EXPECT_EQ(log.errors.size(), 1u);
    }
    EXPECT_EQ(std::filesystem::file_size(sink), 0u);
    // The same events reach a web collector once the deployment names one.
    auto downloads = engine::Downloader::Create();
    // Nothing is appended here: the two events are those the last refused collector left in the
    // file.
    EventJournal journal(folder / "data" / "analytics.jsonl", server.Url("/collect"), downloads.get());
    double clock = 0;
    ASSERT_TRUE(drain(journal, *downloads, clock));
    EXPECT_EQ(receivedEvents(), (std::vector<std::string>{"app_open", "Map_0_Level_0"}));
}

TEST_F(EventJournalTest, ALineCutOffByAKillDoesNotSwallowTheNextEvent) {
    auto file = folder / "data" / "analytics.jsonl";
    std::ofstream(file) << "{\"event\":\"app_open\"}\n{\"event\":\"Map_0_Le";
    EventJournal journal(file, "", nullptr);
    journal.Append("Map_0_Level_0");
    auto all = lines("analytics.jsonl");
    // The whole line, the torn one and the new one. Had Append written straight after the torn
    // text, there would be two lines and the new event would be unreadable.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(all[2])["event"], "Map_0_Level_0");
}

}  // namespace
