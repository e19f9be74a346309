// The services object on a headless application with a virtual clock, an in-memory store and a
// temporary data and content folder. Full-screen adverts go to a presenter the test drives by hand;
// the local advert client behind the controller is the real one, with its worker thread.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/platform/DataPaths.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/PrefsStore.h"
#include "services/AdPresenter.h"
#include "services/AdmobController.h"
#include "services/AdsManager.h"
#include "services/BridgeController.h"
#include "services/CommunityController.h"
#include "services/DeploymentSettings.h"
#include "services/EventJournal.h"
#include "services/FacebookController.h"
#include "services/ServiceController.h"
#include "../engine/LogCapture.h"

// Stands in for the real presenter by recording each request and keeping its callbacks, so an
// advert ends only when the test calls Close.
struct FakePresenter : QuarvelMobileAds::AdPresenter {
    struct Shown {
        QuarvelMobileAds::EAdFormat format;
        double seconds;
        std::function<void()> onEarned, onClosed;
    };
    // Entries are added and never removed, so a test can count past adverts; Close acts on the
    // last one.
    std::vector<Shown> shown;
    bool open = false;
    int banners = 0;

    void ShowFullScreen(QuarvelMobileAds::EAdFormat format, double seconds, std::function<void()> onEarned,
                        std::function<void()> onClosed) override {
        shown.push_back({format, seconds, std::move(onEarned), std::move(onClosed)});
        open = true;
    }
    bool FullScreenShowing() const override { return open; }
    void ShowBanner() override { ++banners; }
    void HideBanner() override {}

    // The player closes the card; `watched` says whether the countdown ran out first.
    void Close(bool watched) {
        // A failed ASSERT returns from the function, which is why Close is void, and it stops
        // shown.back() from running on an empty list.
        ASSERT_TRUE(open);
        // Cleared before the callbacks run, so they see no advert on screen. If one of them shows
        // another advert, `open` becomes true again and stays so.
        open = false;
        // Taken as a copy because a callback may call ShowFullScreen, whose push_back can
        // reallocate `shown` and would leave a reference dangling.
        auto s = shown.back();
        // The reward is reported before the closing, and either callback may be empty.
        // Close(false) skips the reward but still reports the closing.
        if (watched && s.onEarned) s.onEarned();
        if (s.onClosed) s.onClosed();
    }
};

// SetUp points the process-wide hooks at this test's own objects but builds no application. A test
// adjusts `settings` and writes content first, then calls start(), then steps frames with
// runUntil.
class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps test processes that run side by side out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("mosivo-services-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder / "content");
        engine::Resources::SetRoot(folder / "content");
        engine::DataPaths::SetPersistentDataPath(folder / "data");
        // Prefs gets a raw pointer while the fixture keeps ownership, so TearDown has to detach it
        // before `store` is destroyed.
        engine::Prefs::Use(store.get());
        QuarvelMobileAds::EventJournal::ResetRunIdForTesting();
        QuarvelMobileAds::AdPresenter::Use(&presenter);
        settings.ads.loadSeconds = 0;
        settings.ads.bannerId = "";  // each test switches on what it looks at
    }

    void TearDown() override {
        // The application goes first, while the presenter, the store and the folders its
        // components may still use are in place. From here on `scene` and the component pointers
        // dangle.
        app.reset();
        QuarvelMobileAds::AdPresenter::Use(nullptr);
        // These settings are process-wide too, so they are put back to keep one test's adverts
        // from leaking into the next.
        QuarvelMobileAds::DeploymentSettings::Use(QuarvelMobileAds::DeploymentSettings::Unconfigured());
        engine::Prefs::Use(nullptr);
        engine::Resources::SetRoot({});
        engine::DataPaths::SetPersistentDataPath({});
        // With an error code remove_all reports failure instead of throwing, so a leftover file
        // can't fail a test that has passed.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Builds the services object from `settings` and runs the first frames (start-up, first loads).
    void start() {
        // Installed before any component exists, so each of them finds this test's values from its
        // construction on. Changing `settings` after start() doesn't pass through here again.
        QuarvelMobileAds::DeploymentSettings::Use(settings);
        app = std::make_unique<engine::Application>();
        scene = app->CreateScene("main");
        engine::Node* root = scene->CreateNode("ServiceController");
        services = root->AddComponent<QuarvelMobileAds::ServiceController>();
        admob = root->AddChild("AdmobController")->AddComponent<QuarvelMobileAds::AdmobController>();
        // The ids are copied after the component is added but before RunFrames, so they are set by
        // the time the first frame runs.
        admob->bannerId = settings.ads.bannerId;
        admob->interstitialId = settings.ads.interstitialId;
        admob->rewardedVideoId = settings.ads.rewardedId;
        admob->isLoadToFaild = settings.ads.retryFailedLoads;
        root->AddChild("FacebookController")->AddComponent<QuarvelMobileAds::FacebookController>();
        community = root->AddChild("CommunityController")->AddComponent<QuarvelMobileAds::CommunityController>();
        // The bridge and the adverts manager sit on nodes of their own, not under the
        // ServiceController node.
        bridge = scene->CreateNode("BridgeController")->AddComponent<Quarvel::Bridge::BridgeController>();
        ads = scene->CreateNode("AdsManager")->AddComponent<AdsManager>();
        app->RunFrames(3);
    }

    // Needs start() to have run, since `app` is null until then.
    double now() const { return app->GetTime().time(); }
    // Frames until the game clock reads `seconds`.
    void runUntil(double seconds) {
        while (now() + 1e-9 < seconds) app->Step();
    }
    // Frames until `done` holds, at most `limit` seconds of game time; false if it never did.
    bool runUntil(const std::function<bool()>& done, double limit = 30) {
        // The limit counts from the present game time, not from the start of the test.
        double end = now() + limit;
        // The condition is tested before the clock, so one that already holds costs no frame, and
        // the frame that crosses the limit still gets a last check before false is returned.
        while (!done()) {
            if (now() > end) return false;
            app->Step();
        }
        return true;
    }
    void writeContent(const std::string& relative, const std::string& text) {
        auto path = folder / "content" / relative;
        // An ofstream doesn't create missing folders, so a nested path would otherwise write
        // nothing.
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk when
        // this returns; an existing file is replaced.
        std::ofstream(path) << text;
    }
    // A file that doesn't exist gives an empty list, the same as an empty file.
    std::vector<std::string> lines(const std::string& file) const {
        std::ifstream in(folder / "data" / file);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    int count(const std::vector<std::string>& lines, const std::string& start) const {
        int n = 0;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test: "ad" counts "ad shown" but not "bad". The bool adds 0 or 1.
        for (const auto& l : lines) n += l.rfind(start, 0) == 0;
        return n;
    }

    std::filesystem::path folder;
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
    LogCapture log;
    FakePresenter presenter;
    QuarvelMobileAds::DeploymentSettings settings;
    // Owns the scene and everything the raw pointers below refer to; they are null until start()
    // fills them.
    std::unique_ptr<engine::Application> app;
    engine::Scene* scene = nullptr;
    QuarvelMobileAds::ServiceController* services = nullptr;
    QuarvelMobileAds::AdmobController* admob = nullptr;
    QuarvelMobileAds::CommunityController* community = nullptr;
    Quarvel::Bridge::BridgeController* bridge = nullptr;
    AdsManager* ads = nullptr;
};
