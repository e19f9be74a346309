// The advertising client of a desktop build: house adverts drawn by the game itself through the
// scene's AdPresenter. Loads take a set time and fill at a set rate (or always fail, or never fill
// with the "none" provider); every report comes from the client's own worker thread, as a real
// network client's would. The worker delivers a report once the frame clock handed to Pump has
// reached its time, and Pump waits until it has, so a headless run on the virtual clock gets the
// same reports in the same frames every time. A browser build has no threads: Pump delivers them itself.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "services/AdClient.h"
#include "services/DeploymentSettings.h"

namespace QuarvelMobileAds {

class LocalAdClient final : public AdClient {
public:
    // `settings.provider` "none" makes every load fail with a no-fill report. `seed` draws the fills.
    LocalAdClient(AdsSettings settings, uint64_t seed);
    ~LocalAdClient() override;

    void SetTestDeviceIds(std::vector<std::string> ids) override;
    void Initialize(std::function<void(std::vector<AdapterStatus>)> onComplete) override;
    void RunOnMainThread(std::function<void()> action) override;
    void Pump(double now) override;
    std::unique_ptr<BannerView> CreateBanner(const std::string& unitId) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
    std::unique_ptr<RewardedAd> CreateRewarded(const std::string& unitId) override;
    void ShowMediationTestSuite() override;

    // Internal, for the advert objects: queue `report` for the worker at game time `due`
    // (or at the next Pump when `due` is 0), and the decision of one load.
    void Schedule(double due, std::function<void()> report);
    double Now() const;
    bool DrawFill();
    const AdsSettings& Settings() const { return settings_; }

private:
    void run();
    void runDue();  // delivers the due reports on the calling thread (no worker)

    AdsSettings settings_;
    std::mt19937_64 random_;
    std::vector<std::string> testDevices_;

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::multimap<std::pair<double, uint64_t>, std::function<void()>> jobs_;  // (due, order) → report
    uint64_t order_ = 0;
    double now_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::deque<std::function<void()>> mainActions_;
    std::thread worker_;
};

}  // namespace QuarvelMobileAds
