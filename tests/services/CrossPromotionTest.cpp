// The cross-promotion controller against a loopback server: the switches it keeps, the pictures it
// fetches, the video file cache (safe names, one download, failures not cached), and the decoding
// of a video the test writes with FFmpeg's encoders.
#include <atomic>
#include <fstream>

#include "LoopbackServer.h"
#include "ServicesFixture.h"
#include "TestVideo.h"
#include "engine/video/VideoStream.h"
#include "services/CrossPromotionController.h"

namespace {

namespace fs = std::filesystem;
using Quarvel::CrossPromotion::CrossPromotionController;

// Runs the controller's downloads against a real HTTP server on the loopback and a video written
// for the test, then decodes such a video without the controller. Tests that download call
// startPromotion(), issue their requests and run settle(), which steps the app until no download
// is pending. A counter raised in the server's handler shows when the cache spared a request. Kept
// videos end up in data/promo, where the helper here lets a test compare them byte for byte with
// the source.
std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CrossPromotionTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        video = folder / "clip.mp4";
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its clip.
        ASSERT_TRUE(testvideo::Write(video));
        server.server.Get("/v/clip.mp4", [this](const httplib::Request&, httplib::Response& res) {
            // Runs on a server thread while the test thread reads the counter, hence the atomic.
            ++videoRequests;
            res.set_content(fileText(video), "video/mp4");
        });
        server.server.Get("/missing.mp4", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // Promises 100000 bytes and sends 10: a broken connection.
        server.server.Get("/cut.mp4", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100000, "video/mp4", [](size_t, size_t, httplib::DataSink& sink) {
                sink.write("0123456789", 10);
                // Returning false cancels the response, so the client sees the connection end
                // 99990 bytes short of the promised length.
                return false;
            });
        });
        server.Start();
    }
    void startPromotion() {
        start();
        promo = scene->CreateNode("CrossPromotionController")->AddComponent<CrossPromotionController>();
    }
    // Frames until the downloads are done (they take real time on the loopback), at most ~10 s.
    bool settle() {
        for (int i = 0; i < 5000 && promo->PendingDownloads() > 0; ++i) {
            app->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // False means the time ran out with downloads still pending, so callers assert on the
        // result before looking at callbacks.
        return promo->PendingDownloads() == 0;
    }

    fs::path video;
    std::atomic<int> videoRequests{0};
    CrossPromotionController* promo = nullptr;
    LoopbackServer server;  // last: its threads stop before what its handlers touch goes
};

TEST(CrossPromotionCacheName, IsASafeBaseNameOrNone) {
    // The query and fragment are cut before the last separator is looked for:
    // "dir/..?q=/etc/passwd" leaves "..", which is refused, and not "passwd". A backslash
    // separates like a slash. Other unsuitable characters each become one underscore, so "my video
    // (1).mp4" gives "my_video__1_.mp4". Percent signs are replaced too and not decoded. An empty
    // name or one that begins with a dot gives none.
    struct Case {
        const char* url;
        const char* name;  // null: not cached
    } cases[] = {
        {"a/b/video.mp4?x=1", "video.mp4"},
        {"http://h/promo/clip.mp4#t=3", "clip.mp4"},
        {"../../x", "x"},
        {"http://h/", nullptr},
        {"http://h/.bashrc", nullptr},
        {"http://h/..", nullptr},
        {"http://h/dir/..?q=/etc/passwd", nullptr},
        {"http://h/a\\..\\..\\evil.mp4", "evil.mp4"},
        {"http://h/my video (1).mp4", "my_video__1_.mp4"},
        {"http://h/%2e%2e%2fx.mp4", "_2e_2e_2fx.mp4"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto name = CrossPromotionController::CacheName(c.url);
        if (!c.name) {
            // The message is streamed only when the check fails, that is when a name exists, so an
            // empty optional is never read.
            EXPECT_FALSE(name.has_value()) << *name;
        } else {
            // Must be fatal, because the next line dereferences the optional.
            ASSERT_TRUE(name.has_value());
            EXPECT_EQ(*name, c.name);
        }
    }
}

TEST_F(CrossPromotionTest, AVideoIsDownloadedOnceKeptInThePromoFolderAndThenFoundThere) {
    startPromotion();
    std::vector<fs::path> got;
    // The query is sent to the server but is not part of the cached name, which is plain clip.mp4.
    const std::string url = server.Url("/v/clip.mp4?session=1");
    promo->GetVideo(url, [&](const fs::path& p) { got.push_back(p); });
    promo->GetVideo(url, [&](const fs::path& p) { got.push_back(p); });  // while the first is on its way
    ASSERT_TRUE(settle());
    const fs::path cached = folder / "data" / "promo" / "clip.mp4";
    // Both callbacks get the same path although the server saw one request: the second call joined
    // the download that was under way.
    ASSERT_EQ(got, (std::vector<fs::path>{cached, cached}));
    EXPECT_EQ(videoRequests.load(), 1);
    EXPECT_EQ(fileText(cached), fileText(video));
    // Found at once afterwards, with no request.
    got.clear();
    promo->GetVideo(url, [&](const fs::path& p) { got.push_back(p); });
    // Checked without stepping a frame, so for a kept file the callback has to run inside GetVideo
    // itself.
    EXPECT_EQ(got, std::vector<fs::path>{cached});
    EXPECT_EQ(videoRequests.load(), 1);
    EXPECT_TRUE(fs::is_empty(folder / "data" / "promo") == false);
    for (const auto& entry : fs::directory_iterator(folder / "data" / "promo"))
        EXPECT_EQ(entry.path().filename(), "clip.mp4") << "no partial file left behind";
}

TEST_F(CrossPromotionTest, AFailedDownloadIsAFailureNotCachedAndNotCalledBack) {
    startPromotion();
    for (const char* path : {"/missing.mp4", "/cut.mp4"}) {
        SCOPED_TRACE(path);
        int called = 0, failed = 0;
        log.errors.clear();
        // The first callback is for success and the second for failure; a broken download must run
        // only the second, once.
        promo->GetVideo(server.Url(path), [&](const fs::path&) { ++called; }, [&] { ++failed; });
        ASSERT_TRUE(settle());
        EXPECT_EQ(called, 0);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(log.errors.size(), 1u);
        // For the cut transfer ten bytes did arrive, so this also checks that a partial body is
        // not left under the final name, where a later call would take it for a kept video.
        EXPECT_FALSE(fs::exists(folder / "data" / "promo" / fs::path(path).filename()));
    }
    // An address with no safe name is never fetched nor kept.
    int failed = 0;
    promo->GetVideo(server.Url("/"), [](const fs::path&) { ADD_FAILURE(); }, [&] { ++failed; });
    // The failure is reported inside the call, before any frame, and no download is queued.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(promo->PendingDownloads(), 0);
    // Pictures and texts: only a good answer calls back.
    int pictures = 0, texts = 0;
    promo->GetImage(server.Url("/missing.mp4"), [&](std::shared_ptr<engine::Texture>) { ++pictures; });
    // The server answers this one with status 200, so it is the decoding of the picture that has
    // to fail and hold the callback back.
    promo->GetImage(server.Url("/v/clip.mp4"), [&](std::shared_ptr<engine::Texture>) { ++pictures; });  // not a picture
    promo->GetText(server.Url("/missing.mp4"), [&](const std::string&) { ++texts; });
    promo->GetImage("", [&](std::shared_ptr<engine::Texture>) { ++pictures; });
    ASSERT_TRUE(settle());
    EXPECT_EQ(pictures, 0);
    EXPECT_EQ(texts, 0);
}

TEST_F(CrossPromotionTest, SetUrlKeepsTheSwitchesAndFetchesIconAndBanner) {
    engine::Texture png(8, 4);
    const auto bytes = png.EncodeToPNG();
    const std::string body(bytes.begin(), bytes.end());
    // The handler stays in the server after this scope ends, so it holds its own copy of the
    // bytes.
    server.server.Get("/banner.png", [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "image/png"); });
    startPromotion();
    EXPECT_FALSE(promo->EnableCrossPromotion);
    // The arguments are positional: icon address first, banner address second, and the main switch
    // last. The icon address is empty here, so only the banner is fetched.
    promo->SetUrl("", server.Url("/banner.png"), "http://v/start.mp4", "http://v/end.mp4", "https://store.example/app",
                  "123", 1, 0, 1, 0, 5, 0, 1);
    EXPECT_TRUE(promo->EnableCrossPromotion);
    EXPECT_TRUE(CrossPromotionController::EnableVideoOnStart());
    EXPECT_FALSE(CrossPromotionController::EnableVideoOnEndgame());
    EXPECT_TRUE(CrossPromotionController::EnableIconOnMenu());
    EXPECT_TRUE(CrossPromotionController::EnableBannerOnSetting());
    // The number is stored as given, while the getter above reports it as true. A 5 therefore
    // counts as on here, unlike the main switch, for which 2 means off.
    EXPECT_EQ(engine::Prefs::GetInt("EnableBannerOnSetting"), 5);
    EXPECT_EQ(promo->GetVideoURL(), "http://v/start.mp4");
    EXPECT_EQ(promo->GetVideoURLEndGame(), "http://v/end.mp4");
    EXPECT_FALSE(promo->CheckAppInstallation("com.quarvel.other"));
    EXPECT_EQ(promo->appBanner, nullptr);  // not there before its download
    ASSERT_TRUE(settle());
    ASSERT_NE(promo->appBanner, nullptr);
    EXPECT_EQ(promo->appBanner->Width(), 8);
    EXPECT_EQ(promo->appIcon, nullptr);  // no address, no download
    promo->SetUrl("", "", "", "", "", "", 0, 0, 0, 0, 0, 0, 2);
    EXPECT_FALSE(promo->EnableCrossPromotion) << "only 1 switches it on";
}

TEST_F(CrossPromotionTest, TheVideoDecodesToItsFramesAndSoundAndAFileThatIsNotOneFails) {
    const fs::path withSound = folder / "sound.mp4";
    ASSERT_TRUE(testvideo::Write(withSound, {64, 48, 10, 30, true}));
    // Fitting keeps the proportions: 64 × 48 into a 32 × 32 box is halved to 32 × 24, the size
    // checked for each frame below.
    auto stream = engine::VideoStream::Open(withSound, 32, 32);
    // Opening goes on in the background, so the test polls for at most about 4 s (2000 × 2 ms) and
    // stops early on failure, where the assertion below prints the reason.
    for (int i = 0; i < 2000 && !stream->Ready() && stream->State() != engine::VideoStream::EState::failed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(stream->Ready()) << stream->Error();
    ASSERT_NE(stream->Sound(), nullptr);
    EXPECT_NEAR(stream->Sound()->Length(), 3.0, 0.2);
    // Frames due at 0 s, 1.5 s (green, the middle third) and the end (blue); scaled to fit 32 × 32.
    struct Due {
        double at;
        int r, g, b;
    } due[] = {{0, 255, 0, 0}, {1.5, 0, 255, 0}, {2.7, 0, 0, 255}};
    for (const Due& d : due) {
        // The worker keeps a few frames ahead: take until the one due has come.
        engine::VideoFrame frame;
        // Lies before any due time, so the loop runs at least once even for the frame at 0 s,
        // whose limit is 0 - 0.11 = -0.11.
        frame.seconds = -1;
        // Ends once the frame is no more than 0.11 s early: for 1.5 s, a frame stamped 1.39 s or
        // later. It sleeps only when no frame was ready.
        for (int i = 0; i < 2000 && frame.seconds < d.at - 0.11; ++i)
            if (!stream->TakeFrame(d.at, frame)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(frame.width, 32);
        EXPECT_EQ(frame.height, 24);
        EXPECT_NEAR(frame.seconds, d.at, 0.11);
        // Half of 32 × 24 = 768 pixels is index 384, the start of row 12. Lossy coding shifts the
        // colors a little, hence the tolerance of 40 per channel.
        const engine::Color32 c = frame.pixels[frame.pixels.size() / 2];
        EXPECT_NEAR(c.r, d.r, 40) << d.at;
        EXPECT_NEAR(c.g, d.g, 40) << d.at;
        EXPECT_NEAR(c.b, d.b, 40) << d.at;
    }
    engine::VideoFrame rest;
    // At 100 s each remaining frame is long due, so the loop can take them as fast as the worker
    // delivers them until the stream reports its end.
    for (int i = 0; i < 2000 && !stream->Finished(); ++i)
        if (!stream->TakeFrame(100, rest)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(stream->Finished());
    EXPECT_EQ(stream->State(), engine::VideoStream::EState::ended);

    const fs::path notVideo = folder / "notes.mp4";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // it is opened as a video. The name ends in .mp4, so the failure has to come from the content.
    std::ofstream(notVideo) << "#!/bin/sh\necho this is not a video\n";
    auto bad = engine::VideoStream::Open(notVideo, 32, 32);
    for (int i = 0; i < 2000 && bad->State() != engine::VideoStream::EState::failed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(bad->State(), engine::VideoStream::EState::failed);
    EXPECT_FALSE(bad->Error().empty());
}

}  // namespace
