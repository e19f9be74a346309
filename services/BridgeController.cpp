/*
 * Forwards the game's requests to the advert, community and event logging controllers, and carries
 * on when a run has none. One component is kept as the current instance: Awake claims the slot and
 * OnDestroy gives it up. The controllers are looked up through the services object on each call,
 * so no pointer to them is held between calls. Without an advert controller the close callback
 * still runs, so a waiting caller goes on.
 */
#include "services/BridgeController.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPaths.h"
#include "services/AdmobController.h"
#include "services/CommunityController.h"
#include "services/EventJournal.h"
#include "services/ServiceController.h"

namespace Quarvel::Bridge {
namespace {

// The slot is a function static, built on first use, so instance() can be asked before any
// component has woken.
engine::Ref<BridgeController>& current() {
    static engine::Ref<BridgeController> ref;
    return ref;
}

// Null when there is no services object; callers test for it, so a banner call in such a run does
// nothing beyond its logging.
QuarvelMobileAds::AdmobController* admob() {
    auto* services = QuarvelMobileAds::ServiceController::instance();
    return services ? services->Admob() : nullptr;
}

QuarvelMobileAds::CommunityController* community() {
    auto* services = QuarvelMobileAds::ServiceController::instance();
    return services ? services->Communnity() : nullptr;
}

// Calling an empty std::function throws std::bad_function_call, so a caller that passes no
// callback is covered here.
void raise(const std::function<void()>& action) {
    if (action) action();
}

}  // namespace

BridgeController* BridgeController::instance() { return current().get(); }

void BridgeController::Awake() {
    // A second copy returns before it touches the slot, so instance() keeps pointing at the first.
    if (current() && current().get() != this) {
        engine::Application::Destroy(GetNode());
        return;
    }
    current() = this;
    // Only a node without a parent is asked to outlast scene loads, and only when an application
    // is running.
    if (auto* app = engine::Application::Current(); app && !GetNode()->Parent()) app->DontDestroyOnLoad(GetNode());
}

void BridgeController::OnDestroy() {
    // A duplicate turned away by Awake must not clear the slot that the first component still
    // holds.
    if (current().get() == this) current().reset();
}

void BridgeController::ShowBannerAd() {
    engine::Log::Info("=====Banner Show success!=====");
    if (auto* ads = admob()) ads->ShowBanner();
}

void BridgeController::HideBannerAD() {
    engine::Log::Info("=====Banner Hide success!=====");
    if (auto* ads = admob()) ads->HideBanner();
}

void BridgeController::HoldBannerAd(bool held) {
    if (auto* ads = admob()) ads->HoldBanner(held);
}

bool BridgeController::ShowIntersitialAd(const std::function<void()>& onClosed) {
    engine::Log::Info("=====Intersitial Show success!=====");
    if (auto* ads = admob()) return ads->ShowIntersitial(onClosed);
    raise(onClosed);  // no advert controller in this run: nothing to wait for
    return false;
}

bool BridgeController::ShowRewardedAd(const std::function<void()>& onRewarded, const std::function<void()>& onClosed) {
    engine::Log::Info("=====Rewarded Show success!=====");
    if (auto* ads = admob()) return ads->ShowRewarded(onRewarded, onClosed);
    // No advert was watched, so only the close callback runs and onRewarded is left alone.
    raise(onClosed);
    return false;
}

void BridgeController::RateGame(const std::function<void()>& onRateRewarded) {
    engine::Log::Info("=====Rate Success=====");
    raise(onRateRewarded);
    if (auto* c = community()) c->RateGame();
}

void BridgeController::ShareGame(const std::function<void()>& onShareRewarded) {
    engine::Log::Info("=====Share Success=====");
    raise(onShareRewarded);
}

void BridgeController::ShowFacebook(const std::function<void()>& onOpenFBRewarded) {
    engine::Log::Info("=====Show Facebook Success=====");
    raise(onOpenFBRewarded);
    if (auto* c = community()) c->OpenFacebook();
}

void BridgeController::ShowInstagram(const std::function<void()>& onInstaRewarded) {
    engine::Log::Info("=====Show Instagram Success=====");
    raise(onInstaRewarded);
    if (auto* c = community()) c->OpenInstagram();
}

void BridgeController::ShowTwitter(const std::function<void()>& onTwitterRewarded) {
    engine::Log::Info("=====Show Twitter Success=====");
    raise(onTwitterRewarded);
}

void BridgeController::Moregames() {
    engine::Log::Info("=====Show Moregames success!=====");
    if (auto* c = community()) c->OpenMoreGames();
}

void BridgeController::PublishHighScore(int score) {
    engine::Log::Info("=====Publish Score:" + std::to_string(score) + "Success=====");
}

void BridgeController::ShowLeaderBoard() { engine::Log::Info("=====Show Leaderboard success!====="); }
void BridgeController::CheckTutComplete(bool) { engine::Log::Info("=====Tuturial success!====="); }
void BridgeController::ShowWebsite() {
    engine::Log::Info("=====Show Website success!=====");
    if (auto* c = community()) c->VisitGame();
}

void BridgeController::TrackingDataGame(const std::string& index) {
    if (auto* services = QuarvelMobileAds::ServiceController::instance()) {
        services->LogEvent(index);
        services->TrackEvent(index);
        return;
    }
    // A screen built without the services object (tests, tools) still leaves its lines.
    const auto folder = engine::DataPaths::PersistentDataPath();
    // Each journal is built for a single Append, so one call leaves one entry in both files,
    // matching the two calls made when services exist.
    for (const char* name : {"analytics.jsonl", "attribution.jsonl"})
        QuarvelMobileAds::EventJournal(folder / name, "", nullptr).Append(index);
}

}  // namespace Quarvel::Bridge
