// Remote settings fetched from a loopback server the test starts: applied on the next frame, kept
// on disk, throttled, failing, malformed, too big, looping, cut off and slow — the game keeps its
// frames and its last good settings (or the packaged fallback) and logs it; a headless run waits.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "LoopbackServer.h"
#include "ServicesFixture.h"

namespace {

using QuarvelMobileAds::ELastFetchStatus;

// Follows a remote settings fetch from the request to the stored preference, with a server whose
// answer each test chooses. A test typically registers a handler, calls start(), waits in
// fetchDone() and steps a few more frames so that the fetched document is applied. The outcome is
// read back as the TimeShowAdDefault preference. The settings document travels as a string inside
// an outer JSON object, which the helper here builds, so the two layers can fail separately.
std::string answer(const std::string& document) {
    nlohmann::json a;
    a["mobile_ads_android"] = document;
    a["other_parameter"] = "x";
    return a.dump();
}

class RemoteSettingsTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        server.Start();
        // Has to come after Start(), which picks the free port that Url() puts into the address.
        settings.remoteSettingsUrl = server.Url("/config");
        settings.remoteSettingsTimeout = 2;
        // The packaged fallback. No server answer in these tests uses 33, so reading 33 back shows
        // that the fallback was applied.
        writeContent("jsonData.json", R"({"timeIntersitialDefault":33,"firstTime":0})");
    }
    // Serves `body` with `status` at /config.
    void serve(std::string body, int status = 200) {
        // The handler runs later on a server thread, after this call has returned, so it keeps its
        // own copies of the body and the status.
        server.server.Get("/config", [this, body, status](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = status;
            res.set_content(body, "application/json");
        });
    }
    // Frames until the fetch has ended, at most 10 s of real time (the server and the timeout are real).
    bool fetchDone() {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits for the downloader's queue as well as for the status, so no transfer is left over
        // when the checks begin.
        while (services->RemoteConfig()->Info().lastFetchStatus == ELastFetchStatus::pending ||
               services->Downloads()->Pending() > 0) {
            if (std::chrono::steady_clock::now() > end) return false;
            app->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The default of -1 tells a preference that was never written from a stored 0, which is a
    // valid interval.
    float interval() { return engine::Prefs::GetFloat("TimeShowAdDefault", -1); }

    // What a held request waits on; declared before the server, so they outlive its threads.
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::string served;  // what /config answers, under `m`, where a test serves it from here
    std::atomic<int> delayMs{0};
    std::atomic<int> hits{0};
    LoopbackServer server;
};

TEST_F(RemoteSettingsTest, AFetchedDocumentReachesThePacingOnTheNextFrameAndIsKept) {
    serve(answer(R"({"timeIntersitialDefault":60,"firstTime":1})"));
    start();
    ASSERT_TRUE(fetchDone());
    app->RunFrames(2);
    EXPECT_FLOAT_EQ(interval(), 60);
    EXPECT_EQ(engine::Prefs::GetInt("OpenAdsOnAwake"), 1);
    // The document names only two members; the others read as 0 and empty.
    EXPECT_EQ(services->s3Data.enableCrossPromotion, 0);
    EXPECT_EQ(services->s3Data.videoUrl, "");
    for (const char* line : {"Fetching data...", "Fetch completed successfully!", "thanh cong roi"})
        EXPECT_EQ(count(log.infos, line), 1) << line;
    EXPECT_EQ(hits, 1);

    // The next run cannot reach the server: the kept value is still what the parameter reads.
    app.reset();
    server.server.stop();
    // With an empty address and no downloader, the client can get the value only from the file
    // that the first run kept.
    QuarvelMobileAds::RemoteConfigClient kept("", 1, folder / "data" / "remote_settings.json", nullptr);
    EXPECT_EQ(kept.GetString("mobile_ads_android"), R"({"timeIntersitialDefault":60,"firstTime":1})");
}

TEST_F(RemoteSettingsTest, ADocumentWithoutAnIntervalShowsEveryLoadedInterstitial) {
    serve(answer(R"({"firstTime":0})"));
    start();
    ASSERT_TRUE(fetchDone());
    // The interstitial has to be loaded first, or a missing ad could not be told from one held
    // back by pacing.
    ASSERT_TRUE(runUntil([this] { return admob->IsInterstitialAvailable(); }, 5));
    app->RunFrames(2);
    EXPECT_FLOAT_EQ(interval(), 0);
    int closed = 0;
    ads->ShowInterAds([&] { ++closed; }, true);
    EXPECT_EQ(presenter.shown.size(), 1u);
    // The callback belongs to the closing of the ad, and nothing closes it here.
    EXPECT_EQ(closed, 0);
}

TEST_F(RemoteSettingsTest, AThrottledFetchWaitsOutItsPeriodAndTheFirstRunPacesByThePackagedSettings) {
    server.server.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.status = 429;
        res.set_header("Retry-After", "120");
    });
    start();
    ASSERT_TRUE(fetchDone());
    EXPECT_EQ(count(log.infos, "Fetch encountered an error."), 1);
    EXPECT_EQ(count(log.infos, "Fetch throttled until 20"), 1);
    EXPECT_FLOAT_EQ(interval(), 33) << "nothing from the server; a game that never had settings paces by the packaged ones";
    services->FetchDataAsync();
    ASSERT_TRUE(fetchDone());
    EXPECT_EQ(hits, 1) << "no request while throttled";
    EXPECT_EQ(count(log.infos, "Fetch throttled until 20"), 2);
}

TEST_F(RemoteSettingsTest, FailedFetchesKeepTheLastGoodSettings) {
    // The last good settings, from an earlier run.
    engine::Prefs::SetFloat("TimeShowAdDefault", 20);
    // 50 × 2^20 = 52428800 bytes, more than the client is expected to accept.
    std::string big(50u << 20, 'a');
    server.server.Get("/big", [&](const httplib::Request&, httplib::Response& res) { res.set_content(big, "text/plain"); });
    server.server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server.server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
        // Promises 1000 bytes and delivers 24, so the body stops inside the quoted document.
        res.set_content_provider(1000, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;  // hangs up after the first part
            sink.write("{\"mobile_ads_android\":\"{", 24);
            return true;
        });
    });
    server.server.Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    server.server.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("<html>", "text/html"); });
    // The last path has no handler, so the server answers 404. "/text" arrives with status 200 and
    // fails only when it is read as JSON.
    for (const char* path : {"/big", "/loop", "/cut", "/fail", "/text", "/absent"}) {
        log.infos.clear();
        log.errors.clear();
        settings.remoteSettingsUrl = server.Url(path);
        start();
        ASSERT_TRUE(fetchDone()) << path;
        app->RunFrames(2);
        EXPECT_EQ(count(log.infos, "Fetch encountered an error."), 1) << path;
        EXPECT_EQ(count(log.infos, "Fetch failed for unknown reason"), 1) << path;
        EXPECT_EQ(log.errors.size(), 1u) << path;  // the reason, once
        EXPECT_FLOAT_EQ(interval(), 20) << path;
        // Ends this run completely, so the next start() fetches anew from the address set for it.
        app.reset();
    }
    settings.remoteSettingsUrl = "http://127.0.0.1:1/unreachable";
    start();
    ASSERT_TRUE(fetchDone());
    // Checked right after the fetch ended: the refused connection leaves the stored interval as it
    // was.
    EXPECT_FLOAT_EQ(interval(), 20);
}

TEST_F(RemoteSettingsTest, ABadSettingsDocumentLeavesTheLastGoodSettingsActive) {
    const std::string good =
        R"({"timeIntersitialDefault":60,"enableCrossPromotion":1,"videoUrl":"https://cdn.example/promo/clip.mp4"})";
    auto serveDocument = [this](std::string text) {
        std::lock_guard lock(m);
        served = answer(text);
    };
    serveDocument(good);
    server.server.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(m);
        res.set_content(served, "application/json");
    });
    start();  // an earlier run took the good document and kept it
    ASSERT_TRUE(fetchDone());
    app->RunFrames(2);
    ASSERT_FLOAT_EQ(interval(), 60);
    app.reset();

    const char* bad[] = {
        "not json", "", "[]", R"({"timeIntersitialDefault":"ten"})", R"({"timeIntersitialDefault":-1})",
        R"({"timeIntersitialDefault":999999999})", R"({"enableCrossPromotion":"yes"})", R"({"videoUrl":7})",
        R"({"videoUrl":"file:///etc/passwd"})", R"({"videoUrlEndGame":"file:///proc/self/environ"})",
        R"({"iconUrl":"FILE:///etc/shadow"})", R"({"bannerUrl":"ftp://cdn.example/b.png"})",
        R"x({"androidApp":"javascript:alert(1)"})x", R"({"videoUrl":"/etc/passwd"})",
        R"({"videoUrl":"https://cdn.example/a b.mp4"})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        serveDocument(text);
        log.errors.clear();
        engine::Prefs::SetFloat("TimeShowAdDefault", 45);  // as the pacing would fall back to
        start();
        ASSERT_TRUE(fetchDone());
        app->RunFrames(2);
        EXPECT_FLOAT_EQ(interval(), 60);
        EXPECT_EQ(services->s3Data.enableCrossPromotion, 1);
        EXPECT_EQ(services->s3Data.videoUrl, "https://cdn.example/promo/clip.mp4");
        EXPECT_EQ(services->RemoteConfig()->GetString("mobile_ads_android"), good) << "the bad one is not activated";
        EXPECT_EQ(log.errors.size(), 1u);
        app.reset();
    }
}

TEST_F(RemoteSettingsTest, ABadSettingsDocumentOnAFirstRunFallsBackToThePackagedOne) {
    // No good document was ever taken on this device; an absent parameter reads as an empty one.
    server.server.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(m);
        res.set_content(served, "application/json");
    });
    for (std::string answerText : {answer("not json"), answer(R"({"videoUrl":"file:///etc/passwd"})"), std::string("{}")}) {
        SCOPED_TRACE(answerText);
        {
            std::lock_guard lock(m);
            served = answerText;
        }
        engine::Prefs::DeleteAll();
        std::filesystem::remove(folder / "data" / "remote_settings.json");
        log.errors.clear();
        start();
        ASSERT_TRUE(fetchDone());
        app->RunFrames(2);
        EXPECT_FLOAT_EQ(interval(), 33);
        EXPECT_EQ(services->s3Data.videoUrl, "");
        EXPECT_EQ(log.errors.size(), 1u);
        app.reset();
    }
}

// Headless runs wait for the exchange: the settings are in at the same frame whether the server
// answers at once or late, so the same command gives the same run.
TEST_F(RemoteSettingsTest, OnAHeadlessClockTheSettingsArriveAtTheSameFrameHoweverSlowTheServer) {
    struct Waiting {
        Waiting() { engine::Downloader::SetWaitForCompletions(true); }
        ~Waiting() { engine::Downloader::SetWaitForCompletions(false); }
    } waiting;
    server.server.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        res.set_content(answer(R"({"timeIntersitialDefault":60})"), "application/json");
    });
    for (int delay : {0, 400, 0, 400}) {
        SCOPED_TRACE(delay);
        delayMs = delay;
        engine::Prefs::DeleteAll();
        log.infos.clear();
        QuarvelMobileAds::DeploymentSettings::Use(settings);
        app = std::make_unique<engine::Application>();
        scene = app->CreateScene("main");
        services = scene->CreateNode("ServiceController")->AddComponent<QuarvelMobileAds::ServiceController>();
        engine::Node* root = services->GetNode();
        admob = root->AddChild("AdmobController")->AddComponent<QuarvelMobileAds::AdmobController>();
        // The fetch leaves in the first frame, and the same frame's poll of the downloads takes
        // its answer and applies it, late server or not.
        app->RunFrames(1);
        EXPECT_EQ(count(log.infos, "Fetch completed successfully!"), 1);
        EXPECT_EQ(count(log.infos, "thanh cong roi"), 1);
        EXPECT_FLOAT_EQ(interval(), 60);
        app.reset();
    }
}

TEST_F(RemoteSettingsTest, ASlowServerHoldsNoFrameAndTimesOut) {
    server.server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return release; });
        res.set_content(answer(R"({"timeIntersitialDefault":7})"), "application/json");
    });
    settings.remoteSettingsTimeout = 0.5;
    start();
    // Frames run while the server sits on the request: if a frame waited for it, these would not finish.
    app->RunFrames(120);
    EXPECT_EQ(services->RemoteConfig()->Info().lastFetchStatus, ELastFetchStatus::pending);
    ASSERT_TRUE(fetchDone());
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    EXPECT_EQ(count(log.infos, "Fetch encountered an error."), 1);
    EXPECT_FLOAT_EQ(interval(), 33) << "nothing from the server; the packaged settings";
}

TEST_F(RemoteSettingsTest, FileAddressesAreRead) {
    // The file holds the same outer object a server would send. No handler is registered in this
    // test, so the 5 can come only from the file.
    writeContent("rc.json", answer(R"({"timeIntersitialDefault":5})"));
    settings.remoteSettingsUrl = "file://" + (folder / "content" / "rc.json").string();
    start();
    ASSERT_TRUE(fetchDone());
    app->RunFrames(2);
    EXPECT_FLOAT_EQ(interval(), 5);
}

}  // namespace
