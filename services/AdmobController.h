// The game's only user of the advertising client: it starts the client, keeps a banner, an
// interstitial and a rewarded advert loaded, reloads them after use or failure, decides whether an
// interstitial may be shown now, and hands the client's reports back to the game on the main thread.
// The client's reports only set the flags below; Update reads and clears them and runs the
// game's close and reward actions, so those always run on the main thread, a frame or more later.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "services/AdClient.h"

namespace QuarvelMobileAds {

class AdmobController : public engine::Component {
public:
    // Settings of the deployment, set before the component first runs. An empty identifier switches
    // that kind of advert off.
    std::string bannerId, interstitialId, rewardedVideoId;
    std::vector<std::string> testDevices;
    bool isLoadToFaild = true;    // retry failed loads
    bool isTestMediation = false; // open the mediation test screen after start-up
    // The advertising client; made from the deployment settings at start when none was given.
    std::unique_ptr<AdClient> client;

    static constexpr float reloadTime = 20.0f;  // banner retry delay, seconds
    static constexpr int maxRetryCount = 10;    // retries per kind after consecutive failures

    // Stores the pacing settings ("TimeShowAdDefault", "OpenAdsOnAwake", "AdsFreeSeconds") and
    // restarts the interval. `adsFreeSeconds` 0 means a new player waits for no first stretch of play.
    void SetAdsData(float _timeIntersitialDefault, int openAdsOnAwake, float adsFreeSeconds = 0);
    float TimeShowAdDefault() const;
    int OpenAdsOnAwake() const;
    float AdsFreeSeconds() const;
    // Seconds the player has spent in the game, over every run (the game clock, so not the time an
    // advert card holds it still); kept under "PlaySeconds" once a second.
    double PlaySeconds() const { return playSeconds_; }

    bool ShowBanner();
    void HideBanner();
    // While held, no banner shows, not even one that finishes loading; letting go shows a loaded one.
    void HoldBanner(bool held);
    bool BannerHeld() const { return bannerHeld_; }
    // True when an interstitial is now on screen; `onCloseEvent` then runs once it has closed.
    // Otherwise `onCloseEvent` has already run when this returns.
    bool ShowIntersitial(std::function<void()> onCloseEvent);
    // True when a rewarded advert is now on screen. `onCompletedEvent` runs after it closes if it
    // was watched to its reward, else `onCloseEvent`; none ready: `onCloseEvent` runs at once.
    bool ShowRewarded(std::function<void()> onCompletedEvent, std::function<void()> onCloseEvent);
    bool isCheckTimeShowInter();
    void ShowMediationTestSuite();
    bool IsBannerAvailable() const;
    bool IsInterstitialAvailable() const;
    bool IsRewardVideoAvailable() const;

    void InitializeAds();
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Run state, readable by tests.
    double lastTimeShowAds = 0;  // game clock, seconds
    bool startShow = false;
    bool initialized = false;
    bool bannerLoaded = false;
    int currentRetryBanner() const { return reports_->retryBanner; }
    int currentRetryInterstitial() const { return reports_->retryInterstitial; }
    int currentRetryRewardedVideo() const { return reports_->retryRewarded; }

private:
    // Everything the client's thread may touch. Shared, so a late report never outlives it.
    struct Reports {
        std::atomic<bool> isLoadToFaild{true};
        std::atomic<bool> isinterstitialclosed{false}, isrewardclose{false}, isrewardcompleted{false};
        std::atomic<bool> interstitialFailedToLoad{false}, rewardedVideoFailedToLoad{false};
        std::atomic<bool> bannerLoadedReport{false}, bannerFailedReport{false};
        std::atomic<int> retryBanner{0}, retryInterstitial{0}, retryRewarded{0};
    };

    void LoadBanner();
    void LoadInterstitial();
    void LoadRewardedVideo();
    double now() const;

    std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
    std::unique_ptr<BannerView> bannerView;
    std::unique_ptr<InterstitialAd> interstitial;
    std::unique_ptr<RewardedAd> rewardedVideo;
    std::function<void()> onIntersitialClose, onRewardedComplete, onRewardClose;
    bool initStarted_ = false;
    bool bannerHeld_ = false;
    bool playLoaded_ = false;
    double playSeconds_ = 0;
    long long playStored_ = 0;  // the whole seconds last written
    void countPlay();
};

}  // namespace QuarvelMobileAds
