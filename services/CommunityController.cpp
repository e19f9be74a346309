/*
 * Copies the page addresses out of the deployment settings in Awake, then passes the one a caller
 * wants to the system's opener. Each page method goes through open, which logs and stops on an
 * empty address.
 */
#include "services/CommunityController.h"

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "services/DeploymentSettings.h"

namespace QuarvelMobileAds {

void CommunityController::Awake() {
    const DeploymentSettings& s = DeploymentSettings::Current();
    urlAndroid = s.storeUrl;
    urlFacebook = s.facebookUrl;
    urlInstagram = s.instagramUrl;
    urlMoregames = s.moreGamesUrl;
    // No setting fills this address, so VisitGame only logs unless other code sets the field after
    // Awake.
    urlWebsite.clear();
    url = urlAndroid;
}

void CommunityController::Start() { url = urlAndroid; }

void CommunityController::open(const std::string& address) {
    if (address.empty()) {
        engine::Log::Info("no page address in this deployment");
        return;
    }
    engine::UrlOpener::Open(address);
}

void CommunityController::RateGame() { open(url); }
void CommunityController::OpenStoreGame() { open(url); }
void CommunityController::VisitGame() { open(urlWebsite); }
void CommunityController::OpenFacebook() { open(urlFacebook); }
void CommunityController::OpenInstagram() { open(urlInstagram); }
void CommunityController::OpenMoreGames() { open(urlMoregames); }

engine::Routine CommunityController::TakeSSAndShare() { co_await engine::NextFrame{}; }

}  // namespace QuarvelMobileAds
