// The cross-promotion's placements in the main scene: who sees the videos, what the switches and
// the master switch do, the settings banner before and after its download, the store link, and a
// video served by a loopback server playing in a headless screenshot.
#include <atomic>
#include <chrono>
#include <thread>
#include <fstream>

#include "engine/platform/UrlOpener.h"
#include "engine/render/Renderer.h"
#include "engine/video/VideoStream.h"
#include "services/CrossPromotionController.h"
#include "services/CrossPromotionManager.h"
#include "tests/engine/LogCapture.h"
#include "tests/rewards/WalletScreensFixture.h"
#include "tests/services/LoopbackServer.h"
#include "tests/services/TestVideo.h"

namespace {

namespace fs = std::filesystem;
using Quarvel::CrossPromotion::CrossPromotionController;
using Quarvel::CrossPromotion::CrossPromotionManager;

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CrossPromotionPlacementTest : public WalletScreensFixture {
protected:
    void SetUp() override {
        WalletScreensFixture::SetUp();
        engine::Log::SetListener([this](bool isError, const std::string& line) {
            (isError ? errors : infos).push_back(line);
        });
        clip = root / "promo-source.mp4";
        ASSERT_TRUE(testvideo::Write(clip, {96, 54, 10, 60, true}));
        engine::Texture banner(40, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 40; ++x) banner.SetPixel(x, y, {250, 200, 20, 255});
        const auto png = banner.EncodeToPNG();
        bannerBytes.assign(png.begin(), png.end());
        server.server.Get("/promo/start.mp4", [this](const httplib::Request&, httplib::Response& res) {
            ++videoRequests;
            res.set_content(fileText(clip), "video/mp4");
        });
        server.server.Get("/banner.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(bannerBytes, "image/png");
        });
        server.Start();
        engine::UrlOpener::SetLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.at(1));
            return true;
        });
    }
    void TearDown() override {
        // A download the test left running may still be served: the handlers read the members below
        // and the files under the root the fixture removes.
        server.Stop();
        engine::UrlOpener::SetLauncher(nullptr);
        WalletScreensFixture::TearDown();
    }
    void openWithStars(int stars) {
        engine::Prefs::SetInt("star", stars);
        open();
        promo = CrossPromotionController::instance();
        manager = CrossPromotionManager::instance();
        ASSERT_NE(promo, nullptr);
        ASSERT_NE(manager, nullptr);
    }
    // This run's settings arrive with every placement switched on.
    void configure(int enable, const std::string& store = "https://store.example/other-game") {
        promo->SetUrl("", server.Url("/banner.png"), server.Url("/promo/start.mp4"), server.Url("/promo/start.mp4"),
                      store, "", 1, 1, 1, 1, 1, 1, enable);
    }
    fs::path cachedStart() const {
        return root / "data" / "promo" / CrossPromotionController::CacheName(server.Url("/promo/start.mp4")).value();
    }
    bool startShown() const { return manager->VideoShown(manager->videoPlayer); }
    bool endShown() const { return manager->VideoShown(manager->videoPlayerEndGame); }
    bool settle() {
        for (int i = 0; i < 5000 && promo->PendingDownloads() > 0; ++i) {
            app.RunFor(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return promo->PendingDownloads() == 0;
    }
    int count(const std::vector<std::string>& lines, const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    fs::path clip;
    std::string bannerBytes;
    std::atomic<int> videoRequests{0};
    std::vector<std::string> opened, infos;
    CrossPromotionController* promo = nullptr;
    CrossPromotionManager* manager = nullptr;
    LoopbackServer server;  // last: its threads stop before what its handlers touch goes
};

TEST_F(CrossPromotionPlacementTest, TheVideosNeedThreeStarsAndTheMasterSwitch) {
    openWithStars(2);
    configure(1);
    manager->ShowVideo111();
    manager->_ShowVideoEndGame();
    EXPECT_FALSE(startShown());
    EXPECT_FALSE(endShown());

    dm->AddStar(1);  // 3 stars, but the configuration switches the promotion off
    configure(0);
    manager->ShowVideo111();
    manager->_ShowVideoEndGame();
    manager->_ShowBannerInSettings();
    EXPECT_FALSE(startShown());
    EXPECT_FALSE(endShown());
    EXPECT_FALSE(manager->sprBannerSetting->GetNode()->ActiveSelf());
    ASSERT_TRUE(settle());
    EXPECT_EQ(videoRequests.load(), 0);
}

TEST_F(CrossPromotionPlacementTest, ThePreviousRunsSwitchesApplyUntilThisRunsSettingsArrive) {
    // Stored by the previous run: start video on, end-of-level video off.
    engine::Prefs::SetInt("EnableVideoOnStart", 1);
    engine::Prefs::SetInt("EnableVideoOnEndgame", 0);
    openWithStars(3);
    EXPECT_FALSE(startShown()) << "no configuration yet: the master switch is off";
    EXPECT_TRUE(CrossPromotionController::EnableVideoOnStart());
    // Before SetUrl of this run the end-of-level switch is the stored one (off): a promotion that is
    // on from the last run's addresses still shows nothing there.
    promo->EnableCrossPromotion = true;
    promo->videoURLEndgame = server.Url("/promo/start.mp4");
    manager->_ShowVideoEndGame();
    EXPECT_FALSE(endShown());
    promo->EnableCrossPromotion = false;
    // This run's settings: the start video comes now, since no level has been opened.
    promo->SetUrl("", "", server.Url("/promo/start.mp4"), "", "", "", 1, 0, 0, 0, 0, 0, 1);
    EXPECT_TRUE(startShown());
    EXPECT_EQ(count(infos, "Video"), 1);
    promo->SetUrl("", "", "", "", "", "", 0, 0, 0, 0, 0, 0, 1);
    EXPECT_FALSE(CrossPromotionController::EnableVideoOnStart()) << "the new switches are stored";
}

TEST_F(CrossPromotionPlacementTest, AServedVideoIsCachedPlaysInTheWindowAndCloses) {
    openWithStars(3);
    configure(1);
    ASSERT_TRUE(startShown());
    ASSERT_TRUE(settle());
    EXPECT_EQ(videoRequests.load(), 1);
    EXPECT_TRUE(fs::exists(cachedStart()));
    engine::VideoPlayer* player = manager->videoPlayer.get();
    for (int i = 0; i < 3000 && player->FramesShown() < 3; ++i) {
        app.RunFor(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(player->FramesShown(), 3) << (errors.empty() ? "" : errors.back());
    // The first third of the clip is red: a headless screenshot shows it in the video's place.
    auto renderer = engine::Renderer::CreateHeadless(540, 960);
    ASSERT_TRUE(renderer);
    const fs::path shot = root / "shot.png";
    ASSERT_TRUE(renderer->CaptureScreenshot(app, shot));
    auto picture = engine::Texture::LoadFromFile(shot);
    ASSERT_NE(picture, nullptr);
    auto centre = engine::Raycaster::RectPointToScreen(player->GetNode());
    ASSERT_TRUE(centre.has_value());
    const engine::Color32 c = picture->GetPixel(static_cast<int>(centre->x), static_cast<int>(centre->y));
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.g, 60);
    EXPECT_LT(c.b, 60);
    // Frames follow the game clock.
    const double before = player->PlayedSeconds();
    app.RunFor(1.0);
    EXPECT_NEAR(player->PlayedSeconds() - before, 1.0, 0.05);
    // The sound track plays through the mixer (sound is on by default).
    ASSERT_TRUE(player->audioSource);
    EXPECT_TRUE(player->audioSource->IsPlaying());
    // Close.
    ASSERT_TRUE(tap(manager->videoPlayer->GetNode()->Parent()->Find("Close")));
    app.RunFor(0.1);
    EXPECT_FALSE(startShown());
    EXPECT_FALSE(player->IsPlaying());
    // The end-of-level video has the same address: it plays from the file, with no new request.
    manager->_ShowVideoEndGame();
    ASSERT_TRUE(endShown());
    for (int i = 0; i < 3000 && manager->videoPlayerEndGame->FramesShown() < 1; ++i) {
        app.RunFor(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(manager->videoPlayerEndGame->FramesShown(), 1);
    EXPECT_EQ(videoRequests.load(), 1);
}

TEST_F(CrossPromotionPlacementTest, AKeptVideoThatCannotBePlayedClosesThePanelWithOneLineAndLeavesTheCache) {
    const fs::path tooLarge = root / "too-large.mp4";
    ASSERT_TRUE(testvideo::Write(tooLarge, {engine::VideoStream::kMaxSourceSide + 80, 16, 10, 3}));
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {{"not a video", "<html>not a video</html>"}, {"cut short", fileText(clip).substr(0, 900)},
                 {"too large", fileText(tooLarge)}};
    openWithStars(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case under an address of its own, kept by an earlier run.
        const std::string url = server.Url(std::string("/promo/start.mp4?case=") + c.what[0]);
        const fs::path kept = root / "data" / "promo" / CrossPromotionController::CacheName(url).value();
        fs::create_directories(kept.parent_path());
        std::ofstream(kept, std::ios::binary) << c.bytes;
        errors.clear();
        promo->SetUrl("", "", url, url, "", "", 1, 1, 1, 1, 1, 1, 1);
        manager->ShowVideo();
        ASSERT_TRUE(startShown());
        for (int i = 0; i < 3000 && startShown(); ++i) {
            app.RunFor(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(startShown());
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_FALSE(fs::exists(kept)) << "dropped from the cache";
        // Not fetched again in this run: the next showing closes at once, with no new line.
        manager->ShowVideo();
        EXPECT_FALSE(startShown());
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(promo->PendingDownloads(), 0);
        EXPECT_EQ(videoRequests.load(), 0);
    }
}

TEST_F(CrossPromotionPlacementTest, TheSettingsBannerShowsOnceDownloadedAndATapOpensTheStoreLink) {
    openWithStars(0);
    configure(1);
    engine::Node* settingsButton = MapUI::instance()->panel->Find("TopBar/Settings");
    engine::Image* banner = manager->sprBannerSetting.get();
    ASSERT_TRUE(tap(settingsButton));  // before the banner has arrived
    app.RunFor(0.1);
    EXPECT_FALSE(banner->GetNode()->ActiveSelf());
    EXPECT_EQ(count(infos, "No Banner Cross"), 1);
    ASSERT_TRUE(settle());
    ASSERT_NE(promo->appBanner, nullptr);
    engine::Node* settings = banner->GetNode()->Parent();
    settings->SetActive(false);
    ASSERT_TRUE(tap(settingsButton));
    app.RunFor(0.1);
    ASSERT_TRUE(banner->GetNode()->ActiveInHierarchy());
    ASSERT_TRUE(tap(banner->GetNode()));
    app.RunFor(0.1);
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/other-game"});
    EXPECT_EQ(analytics("cross_promotion"), 1);
    // No store link: a tap does nothing and logs no event.
    configure(1, "");
    manager->clickCrossPromotionGame();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(analytics("cross_promotion"), 1);
}

}  // namespace
