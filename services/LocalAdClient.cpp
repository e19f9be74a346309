/*
 * Plays the part of an advertising network with a queue of timed reports. The advert objects
 * decide a load's outcome at once and queue its report through Schedule; the worker, or Pump
 * itself where there is no worker, runs it when the game clock reaches its time. Listeners can
 * pass work back with RunOnMainThread, and Pump runs that after the due reports, normally in the
 * same frame. mutex_ guards the queue, the clock, the flags and the main-thread actions, and is
 * released while a report or action runs.
 */
#include "services/LocalAdClient.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "services/AdPresenter.h"

namespace QuarvelMobileAds {
namespace {

// What the worker and the main thread share about one advert: the report functions (fixed before
// the first load), whether it is loaded, and whether it was destroyed (its late reports are dropped).
template <class Reports>
struct Shared {
    Reports reports;
    std::atomic<bool> loaded{false};
    std::atomic<bool> destroyed{false};
};

// Decides the outcome now and reports it later. DrawFill comes last, so a load that fails for
// another reason uses up no random number and the sequence of fills stays the same.
template <class Ad>
void scheduleLoad(LocalAdClient& client, const std::shared_ptr<Shared<Ad>>& shared, const std::string& unitId) {
    const AdsSettings& s = client.Settings();
    std::string error;
    if (unitId.empty()) error = "Invalid ad unit";
    else if (s.provider == "none") error = "No fill";
    else if (s.failLoads) error = "Network error";
    else if (!client.DrawFill()) error = "No fill";
    // A new load takes back the earlier one's readiness until its own report arrives.
    shared->loaded = false;
    double due = client.Now() + (s.provider == "none" ? 0 : s.loadSeconds);
    // The job holds the shared state and not the advert, so the advert object may be gone by the
    // time it runs.
    client.Schedule(due, [shared, error] {
        if (shared->destroyed) return;
        if (error.empty()) {
            shared->loaded = true;
            if (shared->reports.onAdLoaded) shared->reports.onAdLoaded();
        } else if (shared->reports.onAdFailedToLoad) {
            shared->reports.onAdFailedToLoad(error);
        }
    });
}

class LocalBanner final : public BannerView {
public:
    LocalBanner(LocalAdClient& client, std::string unitId) : client_(client), unitId_(std::move(unitId)) {}
    ~LocalBanner() override { Destroy(); }
    void Load() override {
        // The report functions are copied at the first load and reused by later ones, so a handler
        // set on the advert after that is not seen.
        if (!shared_) {
            shared_ = std::make_shared<Shared<LoadReports>>();
            shared_->reports = static_cast<const LoadReports&>(*this);
        }
        scheduleLoad(client_, shared_, unitId_);
    }
    void Show() override {
        // A banner that is not loaded yet is not shown later by this call; Show has to be called
        // again once it is loaded.
        if (shared_ && shared_->loaded && !shared_->destroyed)
            if (auto* p = AdPresenter::Current()) p->ShowBanner();
    }
    void Hide() override {
        if (auto* p = AdPresenter::Current()) p->HideBanner();
    }
    void Destroy() override {
        // Hides the banner the first time only. A second call, such as the destructor's after an
        // explicit Destroy, must not hide a banner that another object has shown since.
        if (!shared_ || shared_->destroyed) return;
        shared_->destroyed = true;
        Hide();
    }

private:
    LocalAdClient& client_;
    std::string unitId_;
    std::shared_ptr<Shared<LoadReports>> shared_;
};

class LocalInterstitial final : public InterstitialAd {
public:
    LocalInterstitial(LocalAdClient& client, std::string unitId) : client_(client), unitId_(std::move(unitId)) {}
    ~LocalInterstitial() override { Destroy(); }
    void Load() override {
        if (!shared_) {
            shared_ = std::make_shared<Shared<InterstitialReports>>();
            shared_->reports = static_cast<const InterstitialReports&>(*this);
        }
        scheduleLoad(client_, shared_, unitId_);
    }
    bool IsLoaded() const override { return shared_ && shared_->loaded && !shared_->destroyed; }
    void Show() override {
        if (!IsLoaded()) return;
        shared_->loaded = false;  // one showing per load
        auto shared = shared_;
        LocalAdClient* client = &client_;
        // Goes through the queue instead of calling the handler directly, so the close is reported
        // like the other reports and not from inside Show. The captured state keeps the handler
        // alive if the advert is destroyed meanwhile.
        auto closed = [client, shared] {
            client->Schedule(0, [shared] {
                if (shared->reports.onAdClosed) shared->reports.onAdClosed();
            });
        };
        if (auto* p = AdPresenter::Current())
            p->ShowFullScreen(EAdFormat::interstitial, client_.Settings().interstitialSeconds, {}, closed);
        else
            closed();  // nowhere to draw it: it closes at once, so whoever waits for it goes on
    }
    void Destroy() override {
        if (shared_) shared_->destroyed = true;
    }

private:
    LocalAdClient& client_;
    std::string unitId_;
    std::shared_ptr<Shared<InterstitialReports>> shared_;
};

class LocalRewarded final : public RewardedAd {
public:
    LocalRewarded(LocalAdClient& client, std::string unitId) : client_(client), unitId_(std::move(unitId)) {}
    ~LocalRewarded() override {
        if (shared_) shared_->destroyed = true;
    }
    void Load() override {
        if (!shared_) {
            shared_ = std::make_shared<Shared<RewardedReports>>();
            shared_->reports = static_cast<const RewardedReports&>(*this);
        }
        scheduleLoad(client_, shared_, unitId_);
    }
    bool IsLoaded() const override { return shared_ && shared_->loaded && !shared_->destroyed; }
    void Show() override {
        if (!IsLoaded()) return;
        shared_->loaded = false;
        auto shared = shared_;
        LocalAdClient* client = &client_;
        auto* presenter = AdPresenter::Current();
        // Without a presenter the failure is reported, with neither a reward nor a close. The load
        // is used up already, so another Load is needed before the next try.
        if (!presenter) {
            client->Schedule(0, [shared] {
                if (shared->reports.onAdFailedToShow) shared->reports.onAdFailedToShow("No place to show the advert");
            });
            return;
        }
        // The worker's queue keeps order, so the reward always arrives before the close.
        auto earned = [client, shared] {
            client->Schedule(0, [shared] {
                if (shared->reports.onUserEarnedReward) shared->reports.onUserEarnedReward();
            });
        };
        auto closed = [client, shared] {
            client->Schedule(0, [shared] {
                if (shared->reports.onAdClosed) shared->reports.onAdClosed();
            });
        };
        presenter->ShowFullScreen(EAdFormat::rewarded, client_.Settings().rewardedSeconds, earned, closed);
    }

private:
    LocalAdClient& client_;
    std::string unitId_;
    std::shared_ptr<Shared<RewardedReports>> shared_;
};

}  // namespace

// The thread starts in the body, when all members exist for run() to use. Without a thread,
// worker_ is not joinable, and Pump tests exactly that.
LocalAdClient::LocalAdClient(AdsSettings settings, uint64_t seed) : settings_(std::move(settings)), random_(seed) {
#ifndef __EMSCRIPTEN__
    worker_ = std::thread([this] { run(); });
#endif
}

// The flag is set under the lock so the worker cannot miss it between testing its condition and
// going to sleep. A report already running is finished; those still queued are dropped. The join
// keeps jobs that captured this from outliving the client.
LocalAdClient::~LocalAdClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void LocalAdClient::SetTestDeviceIds(std::vector<std::string> ids) { testDevices_ = std::move(ids); }

void LocalAdClient::Initialize(std::function<void(std::vector<AdapterStatus>)> onComplete) {
    std::vector<AdapterStatus> adapters{{settings_.provider == "none" ? "NoAdverts" : "HouseAdverts", true}};
    Schedule(0, [onComplete = std::move(onComplete), adapters] {
        if (onComplete) onComplete(adapters);
    });
}

// May be called from any thread, including from a report on the worker. The action waits for a
// Pump.
void LocalAdClient::RunOnMainThread(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    mainActions_.push_back(std::move(action));
}

void LocalAdClient::Schedule(double due, std::function<void()> report) {
    {
        std::lock_guard lock(mutex_);
        // "As soon as possible" is the next frame's Pump, never the middle of this one.
        if (due <= now_) due = std::nextafter(now_, std::numeric_limits<double>::infinity());
        // The running number breaks ties: two reports due at 3.0 with numbers 7 and 8 run in that
        // order.
        jobs_.emplace(std::make_pair(due, order_++), std::move(report));
    }
    wake_.notify_one();
}

double LocalAdClient::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

// Rates at or beyond the ends draw nothing from random_. At a rate of 0.25, a draw of 0.1 fills
// and one of 0.6 does not. random_ is used without mutex_, so loads must stay on one thread.
bool LocalAdClient::DrawFill() {
    if (settings_.fillRate >= 1) return true;
    if (settings_.fillRate <= 0) return false;
    return std::uniform_real_distribution<double>(0, 1)(random_) < settings_.fillRate;
}

void LocalAdClient::Pump(double now) {
    // The lock is released before runDue, which takes it itself. The wait further down then ends
    // at once, as nothing due is left and busy_ is never set without a worker.
    if (!worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            now_ = now;
        }
        runDue();
    }
    std::unique_lock lock(mutex_);
    // Moving the clock is what makes reports due. A Pump with an unchanged time does not reach
    // those queued for the next frame.
    now_ = now;
    // The worker sleeps until a report is due: waking it every frame for nothing cost a system
    // call per frame on the main thread.
    if (!jobs_.empty() && jobs_.begin()->first.first <= now_) wake_.notify_one();
    // The worker's reports that are due belong to this frame; a stuck worker is not waited for long.
    idle_.wait_for(lock, std::chrono::milliseconds(500), [this] {
        // An empty queue is not enough: the worker takes a job out before running it, so busy_
        // must be clear too.
        return !busy_ && (jobs_.empty() || jobs_.begin()->first.first > now_);
    });
    if (mainActions_.empty()) return;  // checked first: even an empty deque allocates
    std::deque<std::function<void()>> actions;
    // Taking the whole list and unlocking lets an action call Schedule or RunOnMainThread without
    // a deadlock. Actions added meanwhile wait for the next Pump.
    actions.swap(mainActions_);
    lock.unlock();
    for (auto& action : actions) action();
}

// Runs jobs in order of time with the lock released, so a job may queue others. Those get a time
// after now_, so the loop ends.
void LocalAdClient::runDue() {
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty() || jobs_.begin()->first.first > now_) return;
            job = std::move(jobs_.begin()->second);
            jobs_.erase(jobs_.begin());
        }
        job();
    }
}

void LocalAdClient::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!jobs_.empty() && jobs_.begin()->first.first <= now_); });
        if (stopping_) return;
        auto job = std::move(jobs_.begin()->second);
        jobs_.erase(jobs_.begin());
        // Set before unlocking, so Pump cannot take the shortened queue for finished work.
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        // Wakes Pump after each job; it tests its condition again and sleeps on while more is due.
        idle_.notify_all();
    }
}

std::unique_ptr<BannerView> LocalAdClient::CreateBanner(const std::string& unitId) {
    return std::make_unique<LocalBanner>(*this, unitId);
}
std::unique_ptr<InterstitialAd> LocalAdClient::CreateInterstitial(const std::string& unitId) {
    return std::make_unique<LocalInterstitial>(*this, unitId);
}
std::unique_ptr<RewardedAd> LocalAdClient::CreateRewarded(const std::string& unitId) {
    return std::make_unique<LocalRewarded>(*this, unitId);
}

void LocalAdClient::ShowMediationTestSuite() {
    engine::Log::Info("house adverts: the mediation test screen lists one adapter, " +
                      std::string(settings_.provider == "none" ? "NoAdverts" : "HouseAdverts"));
    // The handler is looked up when the report runs, so one set after this call is still used.
    Schedule(0, [this] {
        if (onMediationTestSuiteDismissed) onMediationTestSuiteDismissed();
    });
}

}  // namespace QuarvelMobileAds
