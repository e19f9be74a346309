/*
 * Starts the advertising client once, then turns its reports into game actions from the frame
 * step. Start begins the set-up, and its completion, handed to the main thread, loads the adverts
 * that have an identifier. From then on a report raises a flag in the shared Reports, and Update
 * pumps the client, takes the flags down, schedules reloads and runs the stored close and reward
 * actions. The Show methods store those actions before they check whether an advert is ready. The
 * pacing settings and the play time live in Prefs, so they carry over between runs.
 */
#include "services/AdmobController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Network.h"
#include "engine/storage/Prefs.h"
#include "services/BridgeController.h"
#include "services/DeploymentSettings.h"
#include "services/LocalAdClient.h"

namespace QuarvelMobileAds {
namespace {
constexpr uint64_t kFillSeed = 0x6d6f7369766f;  // fills repeat from run to run

// A copy runs, so an action that asks for the next advert (replacing the stored one) is safe.
void raise(const std::function<void()>& action) {
    if (!action) return;
    auto copy = action;
    copy();
}

}  // namespace

double AdmobController::now() const {
    auto* app = engine::Application::Current();
    return app ? app->GetTime().time() : 0;
}

void AdmobController::SetAdsData(float _timeIntersitialDefault, int openAdsOnAwake, float adsFreeSeconds) {
    engine::Prefs::SetFloat("TimeShowAdDefault", _timeIntersitialDefault);
    engine::Prefs::SetInt("OpenAdsOnAwake", openAdsOnAwake);
    engine::Prefs::SetFloat("AdsFreeSeconds", adsFreeSeconds);
    lastTimeShowAds = now();
}

// The three getters read Prefs on every call, so new settings count from the next check. With
// nothing stored the interval is 45 seconds and the other two are off.
float AdmobController::TimeShowAdDefault() const { return engine::Prefs::GetFloat("TimeShowAdDefault", 45); }
int AdmobController::OpenAdsOnAwake() const { return engine::Prefs::GetInt("OpenAdsOnAwake", 0); }
float AdmobController::AdsFreeSeconds() const { return engine::Prefs::GetFloat("AdsFreeSeconds", 0); }

void AdmobController::Start() {
    countPlay();
    InitializeAds();
}

// The first call only loads the stored total and adds no frame time; Start makes it, so the count
// is ready before Update adds to it.
void AdmobController::countPlay() {
    if (!playLoaded_) {
        playLoaded_ = true;
        playSeconds_ = std::max(0.0f, engine::Prefs::GetFloat("PlaySeconds", 0));
        playStored_ = static_cast<long long>(playSeconds_);
        return;
    }
    auto* app = engine::Application::Current();
    if (!app) return;
    playSeconds_ += std::max(0.0f, app->GetTime().deltaTime());
    // Prefs are written only when the whole second changes: going from 12.98 to 13.01 stores 13,
    // and the frames up to 14 write nothing. The fraction stays in memory and is dropped when the
    // run ends.
    if (static_cast<long long>(playSeconds_) == playStored_) return;
    playStored_ = static_cast<long long>(playSeconds_);
    engine::Prefs::SetFloat("PlaySeconds", static_cast<float>(playStored_));
}

void AdmobController::InitializeAds() {
    // initialized turns true only when the client reports back, so initStarted_ keeps a second
    // call in the meantime from starting the client twice.
    if (initialized || initStarted_) return;
    initStarted_ = true;
    if (!client) {
        const auto& ads = DeploymentSettings::Current().ads;
        client = std::make_unique<LocalAdClient>(ads, kFillSeed);
    }
    // The interstitial and rewarded failure reports read this copy, not the member, because they
    // may run on the client's thread. It is taken once, so the setting has to be in place before
    // the start.
    reports_->isLoadToFaild = isLoadToFaild;
    std::vector<std::string> devices{"SIMULATOR"};
    devices.insert(devices.end(), testDevices.begin(), testDevices.end());
    client->SetTestDeviceIds(devices);
    client->onMediationTestSuiteDismissed = [] { engine::Log::Info("HandleMediationTestSuiteDismissed event received"); };

    engine::Ref<AdmobController> self(this);
    AdClient* c = client.get();
    bool openSuite = isTestMediation;
    // Runs on the client's thread: it logs, and hands the rest to the main thread.
    client->Initialize([self, c, openSuite](std::vector<AdapterStatus> adapters) {
        for (const auto& a : adapters)
            engine::Log::Info("Adapter: " + a.name + (a.initialized ? " is initialized." : " not ready."));
        // The loads replace members that the frame step also uses, so they wait for the main
        // thread. The controller may be gone by then, hence the check.
        c->RunOnMainThread([self, openSuite] {
            AdmobController* me = self.get();
            if (!me) return;
            me->initialized = true;
            if (!me->bannerId.empty()) me->LoadBanner();
            if (!me->interstitialId.empty()) me->LoadInterstitial();
            if (!me->rewardedVideoId.empty()) me->LoadRewardedVideo();
            if (openSuite) me->ShowMediationTestSuite();
        });
    });
}

void AdmobController::ShowMediationTestSuite() {
    engine::Log::Info("Mediation Test Enable");
    if (client) client->ShowMediationTestSuite();
}

void AdmobController::LoadBanner() {
    if (bannerId.empty() || !client) return;
    if (bannerView) bannerView->Destroy();
    bannerView = client->CreateBanner(bannerId);
    // The reports capture the shared flags and not the controller, so one that comes late still
    // has something valid to write to.
    auto r = reports_;
    bannerView->onAdLoaded = [r] { r->bannerLoadedReport = true; };
    bannerView->onAdFailedToLoad = [r](const std::string& error) {
        engine::Log::Info("Banner failed to load: " + error);
        r->bannerFailedReport = true;
    };
    bannerView->Load();
}

void AdmobController::LoadInterstitial() {
    if (!client) return;
    if (interstitial) interstitial->Destroy();
    interstitial = client->CreateInterstitial(interstitialId);
    auto r = reports_;
    interstitial->onAdLoaded = [r] {
        engine::Log::Info("Interstitial loaded");
        r->retryInterstitial = 0;
    };
    interstitial->onAdFailedToLoad = [r](const std::string& error) {
        engine::Log::Info("Interstitial failed to load: " + error);
        // The count rises before the flag is set, so Update already sees 1 after the first
        // failure. Once it reaches maxRetryCount no flag is raised and the reloads stop.
        if (r->isLoadToFaild && r->retryInterstitial < maxRetryCount) {
            ++r->retryInterstitial;
            r->interstitialFailedToLoad = true;
        }
    };
    // The next one is loaded from the frame step that hands the close to the game.
    interstitial->onAdClosed = [r] { r->isinterstitialclosed = true; };
    interstitial->Load();
}

void AdmobController::LoadRewardedVideo() {
    if (!client) return;
    // Assigning the new advert destroys the previous one, so its last reports must have been dealt
    // with before this runs.
    rewardedVideo = client->CreateRewarded(rewardedVideoId);
    auto r = reports_;
    rewardedVideo->onAdLoaded = [r] {
        engine::Log::Info("Rewarded video loaded");
        r->retryRewarded = 0;
    };
    rewardedVideo->onAdFailedToLoad = [r](const std::string& error) {
        engine::Log::Info("Rewarded video failed to load: " + error);
        if (r->isLoadToFaild && r->retryRewarded < maxRetryCount) {
            ++r->retryRewarded;
            r->rewardedVideoFailedToLoad = true;
        }
    };
    rewardedVideo->onAdFailedToShow = [](const std::string& error) {
        engine::Log::Info("Rewarded video failed to show: " + error);
    };
    rewardedVideo->onUserEarnedReward = [r] { r->isrewardcompleted = true; };
    rewardedVideo->onAdClosed = [r] { r->isrewardclose = true; };
    rewardedVideo->Load();
}

bool AdmobController::ShowBanner() {
    if (bannerView && bannerLoaded && !bannerHeld_) {
        bannerView->Show();
        return true;
    }
    return false;
}

void AdmobController::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdmobController::HoldBanner(bool held) {
    // Repeating the current state does nothing, so holds do not add up: one release ends them
    // however many times it was held.
    if (held == bannerHeld_) return;
    bannerHeld_ = held;
    if (held) HideBanner();
    else ShowBanner();
}

bool AdmobController::IsBannerAvailable() const { return bannerView && bannerLoaded; }
bool AdmobController::IsInterstitialAvailable() const { return interstitial && interstitial->IsLoaded(); }
bool AdmobController::IsRewardVideoAvailable() const { return rewardedVideo && rewardedVideo->IsLoaded(); }

bool AdmobController::isCheckTimeShowInter() {
    float interval = TimeShowAdDefault();
    engine::Log::Info("timeShowAdsFinal   " + std::to_string(interval));
    // A new player first gets to know the game: no interstitial in the first stretch of play.
    if (playSeconds_ < AdsFreeSeconds()) return false;
    // With an interval of 45 and the last advert at 100, a check at 130 fails and one at 145
    // passes. The line below waives the interval for the first interstitial of a run when
    // OpenAdsOnAwake is 1, but not the advert-free stretch tested above.
    if (now() - lastTimeShowAds >= interval) return true;
    return !startShow && OpenAdsOnAwake() == 1;
}

bool AdmobController::ShowIntersitial(std::function<void()> onCloseEvent) {
    onIntersitialClose = std::move(onCloseEvent);
    if (!IsInterstitialAvailable()) {
        raise(onIntersitialClose);
        return false;
    }
    if (isCheckTimeShowInter()) {
        startShow = true;
        // The interval counts from the moment of showing, not from the close.
        lastTimeShowAds = now();
        engine::Log::Info("Interstitial shown after " + std::to_string(static_cast<long long>(playSeconds_)) +
                          " s of play");
        interstitial->Show();
        return true;
    }
    if (onIntersitialClose) {
        engine::Log::Info("Time delay:" + std::to_string(now() - lastTimeShowAds));
        raise(onIntersitialClose);
    }
    return false;
}

bool AdmobController::ShowRewarded(std::function<void()> onCompletedEvent, std::function<void()> onCloseEvent) {
    onRewardedComplete = std::move(onCompletedEvent);
    onRewardClose = std::move(onCloseEvent);
    if (IsRewardVideoAvailable()) {
        rewardedVideo->Show();
        return true;
    }
    engine::Log::Info("Reward based video ad is not ready yet");
    raise(onRewardClose);
    return false;
}

void AdmobController::Update() {
    countPlay();
    auto* app = engine::Application::Current();
    // Pumped before the flags are read, so reports delivered now can be acted on in this same
    // frame. Unscaled time keeps them coming while the game clock stands still.
    if (client && app) client->Pump(app->GetTime().unscaledTime());
    Reports& r = *reports_;

    // Banner reports act at once.
    if (r.bannerLoadedReport.exchange(false)) {
        r.retryBanner = 0;
        bannerLoaded = true;
        if (auto* bridge = Quarvel::Bridge::BridgeController::instance()) bridge->ShowBannerAd();
        else ShowBanner();
    }
    if (r.bannerFailedReport.exchange(false)) {
        bannerLoaded = false;
        // The banner waits the same reloadTime before each retry and does not look at the network
        // first.
        if (isLoadToFaild && r.retryBanner <= maxRetryCount - 1) {
            ++r.retryBanner;
            engine::Ref<AdmobController> self(this);
            Invoke([self] { if (self) self->LoadBanner(); }, reloadTime);
        }
    }

    // While offline the two failure flags stay raised, and the reload is scheduled once the
    // network is back.
    if (engine::Network::IsReachable()) {
        if (r.interstitialFailedToLoad.exchange(false)) {
            // The wait doubles with each failure in a row: 2, 4, 8 seconds and so on, up to 64
            // from the sixth onward.
            float delay = std::pow(2.0f, static_cast<float>(std::min(6, r.retryInterstitial.load())));
            engine::Ref<AdmobController> self(this);
            Invoke([self] { if (self) self->LoadInterstitial(); }, delay);
        }
        if (r.rewardedVideoFailedToLoad.exchange(false)) {
            float delay = std::pow(2.0f, static_cast<float>(std::min(6, r.retryRewarded.load())));
            engine::Ref<AdmobController> self(this);
            Invoke([self] { if (self) self->LoadRewardedVideo(); }, delay);
        }
    }

    if (r.isinterstitialclosed.exchange(false)) {
        // The next advert is requested before the game's action runs, so an action that asks for
        // an interstitial meets the new one, not the one just closed.
        LoadInterstitial();
        raise(onIntersitialClose);
    }
    if (r.isrewardclose.exchange(false)) {
        LoadRewardedVideo();
        // The reward is reported before the close, so at the close this flag tells whether it was
        // earned. Clearing it here keeps it from counting for the next advert.
        if (r.isrewardcompleted.exchange(false)) {
            if (onRewardedComplete) {
                // A watched rewarded advert also restarts the interstitial interval, so the two do
                // not follow each other closely.
                lastTimeShowAds = now();
                raise(onRewardedComplete);
            }
        } else {
            raise(onRewardClose);
        }
    }
}

void AdmobController::OnDestroy() {
    // The adverts are released before the client that created them.
    if (bannerView) bannerView->Destroy();
    if (interstitial) interstitial->Destroy();
    bannerView.reset();
    interstitial.reset();
    rewardedVideo.reset();
    client.reset();  // joins the client's thread
}

}  // namespace QuarvelMobileAds
