// The cross-promotion controller against a loopback server: the switches it keeps, the pictures it
// fetches, the video file cache (safe names, one download, failures not cached), and the decoding
// of a video the test writes with FFmpeg's encoders.
#include <atomic>
#include <fstream>
#include <regex>
#include <set>

#include "LoopbackServer.h"
#include "ServicesFixture.h"
#include "TestVideo.h"
#include "engine/video/VideoStream.h"
#include "services/CrossPromotionController.h"

namespace {

namespace fs = std::filesystem;
using Quarvel::CrossPromotion::CrossPromotionController;

// Read as binary so that videos compare byte for byte. A file that cannot be opened gives an empty
// text.
std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts a loopback server with one good video, one missing and one broken off next to the game's
// scene. Tests ask the controller for addresses on it and call settle, which steps frames until
// the downloads are over; callbacks are then checked on the test's own thread.
class CrossPromotionTest : public ServicesFixture {
protected:
    void SetUp() override {
        // Comes first, because the video is written into the base fixture's folder.
        ServicesFixture::SetUp();
        video = folder / "clip.mp4";
        ASSERT_TRUE(testvideo::Write(video));
        server.server.Get("/v/clip.mp4", [this](const httplib::Request&, httplib::Response& res) {
            // Raised on the server's thread and read by the test, hence atomic.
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
                // Returning false ends the response there, so the client is left with fewer bytes
                // than it was promised.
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
        // 5000 passes of 2 ms make the ten seconds. The sleep gives the server's threads real time
        // to answer between frames.
        for (int i = 0; i < 5000 && promo->PendingDownloads() > 0; ++i) {
            app->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return promo->PendingDownloads() == 0;
    }

    fs::path video;
    std::atomic<int> videoRequests{0};
    CrossPromotionController* promo = nullptr;
    LoopbackServer server;  // last: its threads stop before what its handlers touch goes
};

TEST(CrossPromotionCacheName, IsASafeBaseNameWithAHashOfTheWholeAddressOrNone) {
    struct Case {
        const char* url;
        const char* stem;  // null: not cached
        const char* extension;
    } cases[] = {
        {"a/b/video.mp4?x=1", "video", ".mp4"},
        {"http://h/promo/clip.mp4#t=3", "clip", ".mp4"},
        {"../../x", "x", ""},
        {"http://h/", nullptr, nullptr},
        {"http://h/.bashrc", nullptr, nullptr},
        {"http://h/..", nullptr, nullptr},
        {"http://h/dir/..?q=/etc/passwd", nullptr, nullptr},
        {"http://h/a\\..\\..\\evil.mp4", "evil", ".mp4"},
        {"http://h/my video (1).mp4", "my_video__1_", ".mp4"},
        {"http://h/%2e%2e%2fx.mp4", "_2e_2e_2fx", ".mp4"},
        {"http://h/clip.tar.gz", "clip.tar", ".gz"},
        {"http://h/clip.averyveryverylongextension", "clip.averyveryverylongextension", ""},
        {"", nullptr, nullptr},
    };
    // A dash and twelve hex digits, the 13 characters counted in the sizes below.
    const std::regex hash("-[0-9a-f]{12}");
    // The last part of the path is taken without query or fragment, split at its last dot, and
    // gets the hash in between. A backslash separates like a slash, other unusual characters turn
    // into underscores, and %2e is not decoded but becomes _2e. An overlong extension stays in the
    // stem. A last part that is empty or starts with a dot gives no name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto name = CrossPromotionController::CacheName(c.url);
        if (!c.stem) {
            EXPECT_FALSE(name.has_value()) << *name;
            continue;
        }
        ASSERT_TRUE(name.has_value());
        const std::string stem = c.stem, extension = c.extension;
        ASSERT_EQ(name->size(), stem.size() + 13 + extension.size()) << *name;
        EXPECT_EQ(name->substr(0, stem.size()), stem);
        EXPECT_TRUE(std::regex_match(name->substr(stem.size(), 13), hash)) << *name;
        EXPECT_EQ(name->substr(stem.size() + 13), extension);
    }
    // The whole address tells files apart: a new query, another server, another folder.
    std::set<std::string> names;
    // All six end in clip.mp4, so the stem and extension are the same and the hash alone keeps
    // them apart. The query and the fragment both count towards it.
    for (const char* url : {"https://cdn.example/promo/clip.mp4?v=1", "https://cdn.example/promo/clip.mp4?v=2",
                            "https://cdn.example/promo/clip.mp4", "https://other.example/promo/clip.mp4",
                            "https://cdn.example/old/clip.mp4", "https://cdn.example/promo/clip.mp4#t=1"})
        names.insert(CrossPromotionController::CacheName(url).value());
    EXPECT_EQ(names.size(), 6u);
    // The same address always gives the same name, in every run and on every machine.
    EXPECT_EQ(CrossPromotionController::CacheName("https://cdn.example/promo/clip.mp4?v=2"),
              CrossPromotionController::CacheName("https://cdn.example/promo/clip.mp4?v=2"));
    // Pins the formula: with another hash, the videos players already have would no longer be
    // found under their names.
    EXPECT_EQ(CrossPromotionController::CacheName("http://h/clip.mp4"), "clip-d85193ad0daf.mp4");  // FNV-1a, low 48 bits
    // Long names are cut to a stem of 64 characters.
    auto longName = CrossPromotionController::CacheName("http://h/" + std::string(90, 'a') + ".mp4");
    ASSERT_TRUE(longName.has_value());
    // The 90 letters are cut to 64, while the hash and the extension are kept whole: 81
    // characters.
    EXPECT_EQ(longName->size(), 64u + 13 + 4);
}

TEST_F(CrossPromotionTest, AVideoIsDownloadedOnceKeptInThePromoFolderAndThenFoundThere) {
    startPromotion();
    std::vector<fs::path> got;
    const std::string url = server.Url("/v/clip.mp4?session=1");
    promo->GetVideo(url, [&](const fs::path& p) { got.push_back(p); });
    // Joins the download already running: both callbacks get the file, and the server sees one
    // request.
    promo->GetVideo(url, [&](const fs::path& p) { got.push_back(p); });  // while the first is on its way
    ASSERT_TRUE(settle());
    const fs::path cached = folder / "data" / "promo" / CrossPromotionController::CacheName(url).value();
    ASSERT_EQ(got, (std::vector<fs::path>{cached, cached}));
    EXPECT_EQ(videoRequests.load(), 1);
    EXPECT_EQ(fileText(cached), fileText(video));
    // Found at once afterwards, with no request.
    got.clear();
    promo->GetVideo(url, [&](const fs::path& p) { got.push_back(p); });
    // Compared without settling first, so the callback must have run inside GetVideo.
    EXPECT_EQ(got, std::vector<fs::path>{cached});
    EXPECT_EQ(videoRequests.load(), 1);
    // An empty folder would let the loop below pass without comparing anything.
    EXPECT_TRUE(fs::is_empty(folder / "data" / "promo") == false);
    for (const auto& entry : fs::directory_iterator(folder / "data" / "promo"))
        EXPECT_EQ(entry.path(), cached) << "no partial file left behind";
}

TEST_F(CrossPromotionTest, AVideoPublishedUnderANewQueryReachesAPlayerWhoHasTheOldOne) {
    server.server.Get("/v/promo.mp4", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("video of " + req.get_param_value("v"), "video/mp4");
    });
    startPromotion();
    std::vector<fs::path> got;
    // The first address comes round again at the end, to see that the second did not displace its
    // file.
    for (const char* query : {"?v=1", "?v=2", "?v=1"}) {
        promo->GetVideo(server.Url(std::string("/v/promo.mp4") + query), [&](const fs::path& p) { got.push_back(p); });
        ASSERT_TRUE(settle());
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NE(got[0], got[1]);
    EXPECT_EQ(got[0], got[2]) << "the old one is still kept under its own name";
    EXPECT_EQ(fileText(got[0]), "video of 1");
    EXPECT_EQ(fileText(got[1]), "video of 2");
    for (const auto& p : got) EXPECT_EQ(p.parent_path(), folder / "data" / "promo");
}

TEST_F(CrossPromotionTest, AddressesThatAreNotWebAddressesAreNeverFetchedNorCopied) {
    const fs::path secret = folder / "secret.txt";
    // A real, readable file, so a refusal cannot be put down to a missing one.
    std::ofstream(secret) << "password";
    startPromotion();
    // Covers the file scheme in small and capital letters and with a host, another protocol, and a
    // bare path with no scheme at all.
    for (std::string url : {"file://" + secret.string(), std::string("file:///etc/passwd"),
                            std::string("file:///proc/self/environ"), std::string("FILE:///etc/passwd"),
                            "file://localhost" + secret.string(), std::string("ftp://127.0.0.1/clip.mp4"),
                            secret.string()}) {
        SCOPED_TRACE(url);
        log.errors.clear();
        int failed = 0, called = 0;
        promo->GetVideo(url, [&](const fs::path&) { ++called; }, [&] { ++failed; });
        promo->GetImage(url, [&](std::shared_ptr<engine::Texture>) { ++called; });
        promo->GetText(url, [&](const std::string&) { ++called; });
        // Checked before a single frame: the addresses are turned down in the call and never
        // become downloads.
        EXPECT_EQ(promo->PendingDownloads(), 0);
        ASSERT_TRUE(settle());
        EXPECT_EQ(called, 0);
        // Only the video request was given a failure callback, so one call is right although three
        // requests were refused.
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(log.errors.size(), 3u) << "one line for each refused request";
    }
    // The same addresses by the other way in: SetUrl fetches the icon and the banner on its own.
    promo->SetUrl("file:///etc/passwd", "file://" + secret.string(), "file:///etc/passwd", "", "", "", 1, 1, 1, 1, 1, 1, 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(promo->appIcon, nullptr);
    EXPECT_EQ(promo->appBanner, nullptr);
    // Not even the folder is made when nothing was accepted.
    EXPECT_FALSE(fs::exists(folder / "data" / "promo"));

    // Below the game, the transport itself reads a file only for a request that allows it (the
    // studio's own deployment settings).
    engine::HttpRequest request;
    request.url = "file://" + secret.string();
    EXPECT_FALSE(engine::PerformHttp(request).completed);
    request.allowFileAddress = true;
    const auto allowed = engine::PerformHttp(request);
    EXPECT_TRUE(allowed.Success());
    EXPECT_EQ(allowed.body, "password");
}

TEST_F(CrossPromotionTest, AFailedDownloadIsAFailureNotCachedAndNotCalledBack) {
    startPromotion();
    // One complete answer with an error status, and one good status whose body stops early. Both
    // must end as a single failure with a single log line.
    for (const char* path : {"/missing.mp4", "/cut.mp4"}) {
        SCOPED_TRACE(path);
        int called = 0, failed = 0;
        log.errors.clear();
        promo->GetVideo(server.Url(path), [&](const fs::path&) { ++called; }, [&] { ++failed; });
        ASSERT_TRUE(settle());
        EXPECT_EQ(called, 0);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(log.errors.size(), 1u);
        EXPECT_FALSE(fs::exists(folder / "data" / "promo" / fs::path(path).filename()));
    }
    // An address with no safe name is never fetched nor kept.
    int failed = 0;
    // The path has no last part to name a file after, so the failure is reported within the call
    // and nothing is left pending.
    promo->GetVideo(server.Url("/"), [](const fs::path&) { ADD_FAILURE(); }, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(promo->PendingDownloads(), 0);
    // Pictures and texts: only a good answer calls back.
    int pictures = 0, texts = 0;
    promo->GetImage(server.Url("/missing.mp4"), [&](std::shared_ptr<engine::Texture>) { ++pictures; });
    // The server answers this one well, but the bytes of a video do not decode as a picture.
    promo->GetImage(server.Url("/v/clip.mp4"), [&](std::shared_ptr<engine::Texture>) { ++pictures; });  // not a picture
    promo->GetText(server.Url("/missing.mp4"), [&](const std::string&) { ++texts; });
    promo->GetImage("", [&](std::shared_ptr<engine::Texture>) { ++pictures; });
    ASSERT_TRUE(settle());
    EXPECT_EQ(pictures, 0);
    EXPECT_EQ(texts, 0);
}

TEST_F(CrossPromotionTest, SetUrlKeepsTheSwitchesAndFetchesIconAndBanner) {
    // 8 × 4, so the width checked at the end shows that this very picture was fetched and decoded.
    engine::Texture png(8, 4);
    const auto bytes = png.EncodeToPNG();
    const std::string body(bytes.begin(), bytes.end());
    // The handler keeps its own copy of the bytes, as it runs on the server's thread.
    server.server.Get("/banner.png", [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "image/png"); });
    startPromotion();
    EXPECT_FALSE(promo->EnableCrossPromotion);
    promo->SetUrl("", server.Url("/banner.png"), "http://v/start.mp4", "http://v/end.mp4", "https://store.example/app",
                  "123", 1, 0, 1, 0, 5, 0, 1);
    EXPECT_TRUE(promo->EnableCrossPromotion);
    EXPECT_TRUE(CrossPromotionController::EnableVideoOnStart());
    EXPECT_FALSE(CrossPromotionController::EnableVideoOnEndgame());
    EXPECT_TRUE(CrossPromotionController::EnableIconOnMenu());
    EXPECT_TRUE(CrossPromotionController::EnableBannerOnSetting());
    // The 5 is stored as it came, and the switch above still reads as on. The master switch is
    // stricter and wants exactly 1, as the last call shows with 2.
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
    // 30 frames at 10 a second make the 3 s that the sound's length is checked against.
    ASSERT_TRUE(testvideo::Write(withSound, {64, 48, 10, 30, true}));
    auto stream = engine::VideoStream::Open(withSound, 32, 32);
    // Opening returns before the file has been read, so this waits for either outcome, about 4 s
    // at most, and a failure ends it early.
    for (int i = 0; i < 2000 && !stream->Ready() && stream->State() != engine::VideoStream::EState::failed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(stream->Ready()) << stream->Error();
    ASSERT_NE(stream->Sound(), nullptr);
    EXPECT_NEAR(stream->Sound()->Length(), 3.0, 0.2);
    // Frames due at 0 s, 1.5 s (green, the middle third) and the end (blue); scaled to fit 32 × 32.
    struct Due {
        double at;
        // The three seconds are red, green and blue in turn, and each time asked for falls well
        // inside its own third.
        int r, g, b;
    } due[] = {{0, 255, 0, 0}, {1.5, 0, 255, 0}, {2.7, 0, 0, 255}};
    for (const Due& d : due) {
        // The worker keeps a few frames ahead: take until the one due has come.
        engine::VideoFrame frame;
        // Earlier than any frame, so the loop also runs for the one due at 0 s, where the bound is
        // -0.11.
        frame.seconds = -1;
        // Frames are 0.1 s apart, so 0.11 accepts the frame due or its neighbour. TakeFrame
        // returns false when it has none to give yet, and the loop then waits.
        for (int i = 0; i < 2000 && frame.seconds < d.at - 0.11; ++i)
            if (!stream->TakeFrame(d.at, frame)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(frame.width, 32);
        // 64 × 48 fitted into 32 × 32 keeps its shape: half of each side, 32 × 24.
        EXPECT_EQ(frame.height, 24);
        EXPECT_NEAR(frame.seconds, d.at, 0.11);
        const engine::Color32 c = frame.pixels[frame.pixels.size() / 2];
        // Encoding and colour conversion shift the values a little, so 40 either way is allowed;
        // that still tells the three colours apart.
        EXPECT_NEAR(c.r, d.r, 40) << d.at;
        EXPECT_NEAR(c.g, d.g, 40) << d.at;
        EXPECT_NEAR(c.b, d.b, 40) << d.at;
    }
    engine::VideoFrame rest;
    // 100 s is far past the end, so every frame left is due and can be taken. The stream counts as
    // finished only once they have been drained.
    for (int i = 0; i < 2000 && !stream->Finished(); ++i)
        if (!stream->TakeFrame(100, rest)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(stream->Finished());
    EXPECT_EQ(stream->State(), engine::VideoStream::EState::ended);

    const fs::path notVideo = folder / "notes.mp4";
    // The name ends in .mp4, so the refusal has to come from the contents.
    std::ofstream(notVideo) << "#!/bin/sh\necho this is not a video\n";
    auto bad = engine::VideoStream::Open(notVideo, 32, 32);
    for (int i = 0; i < 2000 && bad->State() != engine::VideoStream::EState::failed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(bad->State(), engine::VideoStream::EState::failed);
    EXPECT_FALSE(bad->Error().empty());
}

TEST_F(CrossPromotionTest, AVideoLargerThanItsCapOnEitherSideIsRefusedBeforeItsFramesAreDecoded) {
    constexpr int cap = engine::VideoStream::kMaxSourceSide;
    // The error text checked below spells the number out, so a change of the cap has to fail here
    // first.
    ASSERT_EQ(cap, 1920);
    struct Case {
        int width, height;
        bool plays;
    } cases[] = {{cap + 80, 16, false}, {16, cap + 80, false}, {cap, 16, true}, {16, cap, true}};
    // 2000 on either side is refused and exactly 1920 plays, so the cap itself is still allowed.
    // The other side stays at 16 to keep the files small.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const fs::path file = folder / ("size-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".mp4");
        ASSERT_TRUE(testvideo::Write(file, {c.width, c.height, 10, 3, true}));
        auto stream = engine::VideoStream::Open(file, 64, 64);
        stream->WaitReady(10);
        if (c.plays) {
            EXPECT_TRUE(stream->Ready()) << stream->Error();
            EXPECT_FALSE(stream->FileRefused());
            continue;
        }
        EXPECT_EQ(stream->State(), engine::VideoStream::EState::failed);
        // Failing alone could have other causes; this flag says that the file itself was turned
        // down.
        EXPECT_TRUE(stream->FileRefused());
        EXPECT_NE(stream->Error().find("larger than 1920 x 1920"), std::string::npos) << stream->Error();
        engine::VideoFrame frame;
        // 100 s is later than the whole clip, so a frame that had been decoded would be handed out
        // here.
        EXPECT_FALSE(stream->TakeFrame(100, frame)) << "not one frame was decoded";
    }
}

}  // namespace
