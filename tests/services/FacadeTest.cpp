// The facade's log lines and events, analytics and attribution lines, and the documents of the
// deployment and of the remote settings read as plain text.
#include "ServicesFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include "services/FileData.h"

namespace {

using QuarvelMobileAds::DeploymentSettings;
using QuarvelMobileAds::FileData;

class FacadeTest : public ServicesFixture {};

TEST_F(FacadeTest, EveryOperationPrintsItsLineAndRaisesItsRewardAtOnce) {
    start();
    int raised = 0;
    // Captures the counter by reference, so resetting raised before each case is enough and one
    // callback serves the whole table.
    auto reward = [&] { ++raised; };
    // One row per operation: the call, the exact text of its first log line and how often the
    // reward must have run. The texts are compared whole, so their spelling counts, and a null
    // reward must leave the log line unchanged.
    struct Case {
        std::function<void()> call;
        const char* line;
        int rewards;
    } cases[] = {
        {[&] { bridge->RateGame(reward); }, "=====Rate Success=====", 1},
        {[&] { bridge->RateGame(nullptr); }, "=====Rate Success=====", 0},
        {[&] { bridge->ShareGame(reward); }, "=====Share Success=====", 1},
        {[&] { bridge->ShowFacebook(reward); }, "=====Show Facebook Success=====", 1},
        {[&] { bridge->ShowInstagram(reward); }, "=====Show Instagram Success=====", 1},
        {[&] { bridge->ShowTwitter(reward); }, "=====Show Twitter Success=====", 1},
        {[&] { bridge->Moregames(); }, "=====Show Moregames success!=====", 0},
        {[&] { bridge->PublishHighScore(120); }, "=====Publish Score:120Success=====", 0},
        {[&] { bridge->ShowLeaderBoard(); }, "=====Show Leaderboard success!=====", 0},
        {[&] { bridge->CheckTutComplete(true); }, "=====Tuturial success!=====", 0},
        {[&] { bridge->ShowWebsite(); }, "=====Show Website success!=====", 0},
        {[&] { bridge->HideBannerAD(); }, "=====Banner Hide success!=====", 0},
        {[&] { bridge->ShowBannerAd(); }, "=====Banner Show success!=====", 0},
        {[&] { bridge->ShowIntersitialAd(nullptr); }, "=====Intersitial Show success!=====", 0},
        {[&] { bridge->ShowRewardedAd(nullptr, nullptr); }, "=====Rewarded Show success!=====", 0},
    };
    for (const auto& c : cases) {
        // Cleared for each case because front() must be the line of this very call; whatever
        // start() or an earlier call logged would otherwise come first.
        log.infos.clear();
        raised = 0;
        c.call();
        ASSERT_FALSE(log.infos.empty()) << c.line;
        // Only the first line is compared, so an operation may log more after it. No frame runs
        // between the call and these checks, so a reward put off to a later frame would fail.
        EXPECT_EQ(log.infos.front(), c.line);
        EXPECT_EQ(raised, c.rewards) << c.line;
    }
}

TEST_F(FacadeTest, ATrackedEventIsOneAnalyticsAndOneAttributionLineAndTheRunOpensOnce) {
    start();
    bridge->TrackingDataGame("ads_coin");
    bridge->TrackingDataGame("Map_3_Level_12");
    app->RunFrames(5);
    auto analytics = lines("analytics.jsonl");
    auto attribution = lines("attribution.jsonl");
    // The two tracked events and the app_open that starts the run. It must be counted once even
    // after several frames.
    ASSERT_EQ(analytics.size(), 3u);
    EXPECT_EQ(count(analytics, "{\"event\":\"app_open\""), 1);
    // The longer prefix also fixes the order of the keys: the time follows the event name directly
    // and is written as a string.
    EXPECT_EQ(count(analytics, "{\"event\":\"ads_coin\",\"time\":\""), 1);
    EXPECT_EQ(count(analytics, "{\"event\":\"Map_3_Level_12\""), 1);
    ASSERT_EQ(attribution.size(), 2u) << "the open event is the analytics client's own";
    EXPECT_EQ(count(attribution, "{\"event\":\"ads_coin\""), 1);
    // Index 1 is ads_coin, as app_open was written first. That is why its sequence number is 2,
    // and why numbering within a run starts at 1.
    auto event = nlohmann::json::parse(analytics[1]);
    EXPECT_EQ(event["params"], nlohmann::json::object());
    EXPECT_EQ(event["run"], "1");
    EXPECT_EQ(event["seq"], 2);
}

TEST(DeploymentSettingsTest, ReadsItsMembersAndKeepsDefaultsForWhatIsMissingOrWrong) {
    // Created before the first Parse so that the error lines it counts are caught; these tests do
    // without the services fixture.
    LogCapture log;
    auto s = DeploymentSettings::Parse(R"({"ads":{"provider":"none","fill_rate":0.25,"load_seconds":3,
        "fail_loads":true,"banner_id":"b","interstitial_id":"i","rewarded_id":"r","test_devices":["X1"]},
        "remote_settings_url":"http://127.0.0.1:1/rc","analytics_url":"http://127.0.0.1:1/a",
        "store_url":"https://store/game","feedback_mail":"a@b.c","extra":1,
        "content_url":"https://cdn.example/mosivo/","content_public_key":"S2V5"})", "full");
    EXPECT_EQ(s.ads.provider, "none");
    EXPECT_DOUBLE_EQ(s.ads.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(s.ads.loadSeconds, 3);
    EXPECT_TRUE(s.ads.failLoads);
    // Joining the three ids checks them together: if the banner and interstitial ids were swapped,
    // the text would be "ibr".
    EXPECT_EQ(s.ads.bannerId + s.ads.interstitialId + s.ads.rewardedId, "bir");
    EXPECT_EQ(s.ads.testDevices, std::vector<std::string>{"X1"});
    EXPECT_EQ(s.remoteSettingsUrl, "http://127.0.0.1:1/rc");
    EXPECT_EQ(s.analyticsUrl, "http://127.0.0.1:1/a");
    EXPECT_EQ(s.storeUrl, "https://store/game");
    EXPECT_EQ(s.feedbackMail, "a@b.c");
    EXPECT_EQ(s.contentUrl, "https://cdn.example/mosivo/");
    EXPECT_EQ(s.contentPublicKey, "S2V5");
    // The unknown member "extra" is passed over without an error line.
    EXPECT_TRUE(log.errors.empty());

    // errors is the number of log lines the text must cause. Wrong members are reported one by
    // one, so three bad ones give 3, while a text that is no JSON object gives a single line. An
    // unknown provider name ends as "none", but a provider of the wrong type keeps the default
    // "local".
    struct Case {
        const char* text;
        int errors;
        const char* provider;
    } cases[] = {
        {"", 1, "local"},
        {"not json", 1, "local"},
        {"[1,2]", 1, "local"},
        {"{}", 0, "local"},
        {R"({"ads":{"provider":"bigads"}})", 1, "none"},
        {R"({"ads":{"provider":7,"fill_rate":"all","load_seconds":-1}})", 3, "local"},
        {R"({"ads":{"fill_rate":2},"remote_settings_url":5})", 2, "local"},
        {R"({"content_url":["http://x/"],"content_public_key":1})", 2, "local"},
    };
    for (const auto& c : cases) {
        log.errors.clear();
        auto d = DeploymentSettings::Parse(c.text, "case");
        EXPECT_EQ(static_cast<int>(log.errors.size()), c.errors) << c.text;
        EXPECT_EQ(d.ads.provider, c.provider) << c.text;
        // Holds for each row: a missing rate, the text "all" and the out-of-range 2 all end at 1.
        EXPECT_DOUBLE_EQ(d.ads.fillRate, 1) << c.text;
        EXPECT_GE(d.ads.loadSeconds, 0) << c.text;
        EXPECT_EQ(d.remoteSettingsUrl, "") << c.text;
        EXPECT_EQ(d.contentUrl + d.contentPublicKey, "") << c.text;
    }
    log.errors.clear();
    auto missing = DeploymentSettings::Load("/nonexistent/deployment.json");
    EXPECT_EQ(missing.ads.provider, "local");
    EXPECT_EQ(log.errors.size(), 1u);

    // A device, a pipe or a huge file named as the settings (--settings /dev/zero) is refused unread.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("mosivo-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
    // plain open and read would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((folder / "pipe.json").c_str(), 0600), 0);
    std::ofstream(folder / "big.json") << "{}";
    // One byte over the limit, the smallest size that has to be refused. Resizing gets there
    // without writing the contents out.
    std::filesystem::resize_file(folder / "big.json", DeploymentSettings::kMaxFileBytes + 1);
    for (const std::filesystem::path& bad : {std::filesystem::path("/dev/zero"), folder / "pipe.json", folder / "big.json"}) {
        log.errors.clear();
        EXPECT_EQ(DeploymentSettings::Load(bad).ads.provider, "local") << bad;
        ASSERT_EQ(log.errors.size(), 1u) << bad;
        // The message has to name the refused path, so that a mistyped settings argument can be
        // found from the log.
        EXPECT_NE(log.errors[0].find(bad.string()), std::string::npos) << log.errors[0];
    }
    std::filesystem::remove_all(folder);
}

TEST(FileDataTest, ReadsByFieldNameAndRefusesWhatCannotBeSettings) {
    std::string error;
    auto d = FileData::FromJson(R"({"timeIntersitialDefault":60,"firstTime":1})", &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->timeIntersitialDefault, 60);
    EXPECT_EQ(d->firstTime, 1);
    EXPECT_EQ(d->adsFreeSeconds, 0) << "absent: no advert-free wait";
    // The error pointer may be left out. The value 600 is accepted here, while -1, 90000 and the
    // string "600" are refused further down.
    EXPECT_EQ(FileData::FromJson(R"({"adsFreeSeconds":600})")->adsFreeSeconds, 600);
    EXPECT_EQ(d->enableCrossPromotion + d->menuShowIcon + d->startShowVideo + d->endgameShowBanner, 0);
    EXPECT_EQ(d->iconUrl + d->videoUrl + d->androidApp + d->iosApp, "");

    // An unknown member is ignored and a null counts as absent, so timeIntersitialDefault reads as
    // 0. A value of the wrong type is treated differently and refuses the document.
    auto full = FileData::FromJson(R"({"LevelAllowADS":3,"iconUrl":"http://x/i.png","countries":[{"code":"VN"}],
        "unknown":{"a":1},"timeIntersitialDefault":null})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->LevelAllowADS, 3);
    EXPECT_EQ(full->iconUrl, "http://x/i.png");
    ASSERT_EQ(full->countries.size(), 1u);
    EXPECT_EQ(full->countries[0].code, "VN");
    EXPECT_EQ(full->timeIntersitialDefault, 0);
    auto web = FileData::FromJson(R"({"videoUrl":"HTTPS://cdn.example/v.mp4?v=2","androidApp":"https://store.example/x",
        "bannerUrl":"http://127.0.0.1:8080/b.png","iosApp":"id123"})");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->videoUrl, "HTTPS://cdn.example/v.mp4?v=2");

    // One bad member refuses the whole document, unlike DeploymentSettings::Parse, which keeps a
    // default for it and reads on. The rows cover text that is no object, wrong types, numbers out
    // of range and addresses that are not http or https, relative paths included.
    for (const char* bad : {"", "   ", "{", "[]", "\"text\"", R"({"timeIntersitialDefault":"45"})",
                            R"({"timeIntersitialDefault":-5})", R"({"timeIntersitialDefault":1e12})",
                            R"({"timeIntersitialDefault":90000})", R"({"iconUrl":3})", R"({"countries":{}})",
                            R"({"countries":[1]})", R"({"videoUrl":"file:///etc/passwd"})",
                            R"({"iconUrl":"file:///proc/self/environ"})", R"({"bannerUrl":"data:image/png;base64,AA"})",
                            R"({"videoUrlEndGame":"../promo/x.mp4"})", R"({"androidApp":"market://details?id=x"})",
                            R"({"adsFreeSeconds":-1})", R"({"adsFreeSeconds":"600"})", R"({"adsFreeSeconds":90000})"}) {
        // Emptied first, or the message of the previous case would satisfy the check that this one
        // gives a reason.
        error.clear();
        EXPECT_FALSE(FileData::FromJson(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
