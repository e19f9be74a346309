// Whole-game runs with the rating prompt and the cross-promotion: autoplay goes on past the prompt
// of the tenth win, and past the promotion videos of a remote settings document served from a
// loopback server; the start video is cached by the first run and plays in the next one's window.
#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/resources/Texture.h"
#include "services/CrossPromotionController.h"
#include "tests/services/LoopbackServer.h"
#include "tests/services/TestVideo.h"

namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

class PromotionRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mosivo-promo-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "data");
    }
    void TearDown() override { if (!HasFailure()) fs::remove_all(dir); }
    std::string dataArg() const { return "--data-dir '" + (dir / "data").string() + "' "; }
    fs::path dir;
};

TEST_F(PromotionRunTest, AutoplayClosesTheRatingPromptOfTheTenthWinAndPlaysOn) {
    ProgramRun r = RunGame("--headless --autoplay --levels 11 --seconds 400 --seed 3 --now '2026-12-23 10:00:00' " + dataArg());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(lines(r.output), 11) << r.output;
    const std::string dump = RunGame("prefs dump " + dataArg()).output;
    // Shown at the tenth win (10:00 plus the run's minutes, plus a day), closed without rating.
    EXPECT_NE(dump.find("\"RateAppearTime\":\""), std::string::npos) << dump;
    EXPECT_EQ(dump.find("\"rated\""), std::string::npos) << dump;
}

TEST_F(PromotionRunTest, RemoteSettingsShowTheVideosAutoplayWatchesThemAndTheNextStartPlaysFromTheCache) {
    ASSERT_TRUE(testvideo::Write(dir / "clip.mp4", {160, 90, 10, 300, true}));  // 30 s; red for 10 s
    const std::string clip = fileText(dir / "clip.mp4");
    std::atomic<int> videoRequests{0};
    LoopbackServer server;  // after what its handlers touch, so it stops first
    server.server.Get("/promo/clip.mp4", [&](const httplib::Request&, httplib::Response& res) {
        ++videoRequests;
        res.set_content(clip, "video/mp4");
    });
    server.Start();
    const std::string document =
        R"({"LevelAllowADS":100,"timeIntersitialDefault":45,"enableCrossPromotion":1,"videoUrl":")" +
        server.Url("/promo/clip.mp4") + R"(","videoUrlEndGame":")" + server.Url("/promo/clip.mp4") +
        R"(","startShowVideo":1,"endgameShowVideo":1,"settingShowBanner":1,"androidApp":"https://store.example/other"})";
    std::string escaped;
    for (char c : document) escaped += (c == '"' ? std::string("\\\"") : std::string(1, c));
    server.server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"mobile_ads_android\":\"" + escaped + "\"}", "application/json");
    });
    std::ofstream(dir / "deployment.json") << R"({"ads":{"provider":"none"},"remote_settings_url":")"
                                           << server.Url("/config") << R"("})";
    const std::string settings = "--settings '" + (dir / "deployment.json").string() + "' ";

    // Three wins bring the third star: from then on each level ends with the video, which autoplay
    // watches for 3 s and closes.
    ProgramRun first = RunGame("--headless --autoplay --levels 5 --seconds 400 --seed 3 " + settings + dataArg());
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(lines(first.output), 5) << first.output;
    const std::string log = fileText(dir / "data" / "log.txt");
    EXPECT_NE(log.find("Video\n"), std::string::npos) << log;
    EXPECT_EQ(fileText(dir / "data" / "promo" /
                       Quarvel::CrossPromotion::CrossPromotionController::CacheName(server.Url("/promo/clip.mp4")).value()),
              clip);
    EXPECT_EQ(videoRequests.load(), 1);

    // The next start (5 stars): the start video plays from the file; a frame of it is on screen.
    // The video waits for the remote settings; drawn every frame, as a window would be.
    const fs::path shot = dir / "start.png";
    ProgramRun second =
        RunGame("--headless --draw-every-frame --seconds 5 --screenshot '" + shot.string() + "' --at 4 " + settings + dataArg());
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(videoRequests.load(), 1) << "played from the cache";
    auto picture = engine::Texture::LoadFromFile(shot);
    ASSERT_NE(picture, nullptr);
    // The video's box is centred 60 canvas units above the middle: (270, 450) of a 540 × 960 window,
    // counted from the top; textures count rows from the bottom.
    const engine::Color32 c = picture->GetPixel(270, 960 - 450);
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.g, 60);
    EXPECT_LT(c.b, 60);
}

// The same command twice against a server that answers late (settings, banner and videos): a
// headless run waits for each exchange, so both runs print the same lines, store the same values
// and log the same lines in the same order.
TEST_F(PromotionRunTest, TwoHeadlessRunsAgainstASlowServerAreTheSameRun) {
    ASSERT_TRUE(testvideo::Write(dir / "clip.mp4", {96, 54, 10, 40, true}));
    const std::string clip = fileText(dir / "clip.mp4");
    engine::Texture banner(40, 10);
    const auto png = banner.EncodeToPNG();
    const std::string bannerBytes(png.begin(), png.end());
    std::string answer;  // set before the server starts
    auto late = [] { std::this_thread::sleep_for(std::chrono::milliseconds(600)); };
    LoopbackServer server;  // after what its handlers touch, so it stops first
    server.server.Get("/promo/clip.mp4", [&](const httplib::Request&, httplib::Response& res) {
        late();
        res.set_content(clip, "video/mp4");
    });
    server.server.Get("/banner.png", [&](const httplib::Request&, httplib::Response& res) {
        late();
        res.set_content(bannerBytes, "image/png");
    });
    server.server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        late();
        res.set_content(answer, "application/json");
    });
    const int port = server.server.bind_to_any_port("127.0.0.1");
    server.port = port;
    const std::string document =
        R"({"timeIntersitialDefault":7,"firstTime":1,"enableCrossPromotion":1,"videoUrl":")" +
        server.Url("/promo/clip.mp4") + R"(","videoUrlEndGame":")" + server.Url("/promo/clip.mp4") +
        R"(","bannerUrl":")" + server.Url("/banner.png") + R"(","startShowVideo":1,"endgameShowVideo":1,"settingShowBanner":1})";
    answer = nlohmann::json{{"mobile_ads_android", document}}.dump();
    server.thread = std::thread([&server] { server.server.listen_after_bind(); });
    for (int i = 0; i < 2000 && !server.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::ofstream(dir / "deployment.json") << R"({"ads":{"provider":"local","load_seconds":1},"remote_settings_url":")"
                                           << server.Url("/config") << R"("})";

    struct Run {
        std::string printed, stored, log;
    };
    auto run = [&](const std::string& name) {
        const fs::path data = dir / name;
        fs::create_directories(data);
        const std::string dataArg = "--data-dir '" + data.string() + "' ";
        Run r;
        r.printed = RunGame("--headless --autoplay --levels 4 --seconds 400 --seed 5 --now '2026-12-23 10:00:00' --settings '" +
                            (dir / "deployment.json").string() + "' " + dataArg)
                        .output;
        r.stored = RunGame("prefs dump " + dataArg).output;
        r.log = fileText(data / "log.txt");
        for (auto at = r.log.find(data.string()); at != std::string::npos; at = r.log.find(data.string()))
            r.log.replace(at, data.string().size(), "DATA");
        return r;
    };
    const Run first = run("first"), second = run("second");
    EXPECT_EQ(lines(first.printed), 4) << first.printed;
    EXPECT_EQ(first.printed, second.printed);
    EXPECT_EQ(first.stored, second.stored);
    EXPECT_EQ(first.log, second.log);
    // The late answers did take part: the remote pacing is stored and the end-of-level video played.
    EXPECT_NE(first.stored.find("\"TimeShowAdDefault\":7.0"), std::string::npos) << first.stored;
    EXPECT_NE(first.log.find("thanh cong roi"), std::string::npos);
    EXPECT_NE(first.log.find("Video\n"), std::string::npos) << first.log;
}

}  // namespace
