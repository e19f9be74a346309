// What the advert controller needs of an advertising network: start-up with an adapter report,
// banners, interstitials and rewarded adverts with load, show and destroy, and their reports.
// Reports may arrive on the client's own thread: whoever subscribes must only set flags there.
// Subscribe (assign the report functions) before calling Load; never change them afterwards.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QuarvelMobileAds {

struct AdapterStatus {
    std::string name;
    bool initialized = false;
};

// The reports of one advert.
struct LoadReports {
    std::function<void()> onAdLoaded;
    std::function<void(const std::string& error)> onAdFailedToLoad;
};
struct InterstitialReports : LoadReports {
    std::function<void()> onAdClosed;
};
struct RewardedReports : LoadReports {
    std::function<void(const std::string& error)> onAdFailedToShow;
    std::function<void()> onAdClosed;
    std::function<void()> onUserEarnedReward;  // always reported before the advert's close
};

class BannerView : public LoadReports {
public:
    virtual ~BannerView() = default;
    virtual void Load() = 0;  // with an empty request
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

class InterstitialAd : public InterstitialReports {
public:
    virtual ~InterstitialAd() = default;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class RewardedAd : public RewardedReports {
public:
    virtual ~RewardedAd() = default;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class AdClient {
public:
    virtual ~AdClient() = default;

    // Configuration, before Initialize.
    virtual void SetTestDeviceIds(std::vector<std::string> ids) = 0;
    // Starts the client; `onComplete` runs once, on the client's thread, with each adapter's state.
    virtual void Initialize(std::function<void(std::vector<AdapterStatus>)> onComplete) = 0;
    // Runs `action` on the main thread during the next Pump. Any thread.
    virtual void RunOnMainThread(std::function<void()> action) = 0;
    // Main thread, once a frame, with the unscaled game time: lets the client's thread deliver the
    // reports that are due by `now`, then runs the actions handed to the main thread.
    virtual void Pump(double now) = 0;

    virtual std::unique_ptr<BannerView> CreateBanner(const std::string& unitId) = 0;  // standard size, bottom
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::unique_ptr<RewardedAd> CreateRewarded(const std::string& unitId) = 0;

    // The mediation test screen; `onDismissed` is reported on the client's thread.
    std::function<void()> onMediationTestSuiteDismissed;
    virtual void ShowMediationTestSuite() = 0;
};

}  // namespace QuarvelMobileAds
