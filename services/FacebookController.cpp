/*
 * Answers social-network calls with log lines alone; callers get no result back.
 */
#include "services/FacebookController.h"

#include "engine/core/Log.h"
#include "services/DeploymentSettings.h"

namespace QuarvelMobileAds {

void FacebookController::Awake() {
    // A repeated Awake logs an activation instead of a second start-up.
    if (initialized_) {
        engine::Log::Info("social network: application activated");
        return;
    }
    initialized_ = true;
    engine::Log::Info("social network: initialised (local client)");
}

void FacebookController::Login() {
    engine::Log::Info("social network: log in with publish permission");
    engine::Log::Info("Canceled Login");  // nobody can log in on the local client
}

void FacebookController::Share() {
    // Empty unless the settings name an address; the log then shows empty quotes.
    const std::string& link = DeploymentSettings::Current().shareUrl;
    engine::Log::Info("social network: share \"" + link + "\" titled \"Page Message\", \"Here a link to website\"");
    engine::Log::Info("Share succeed");
}

}  // namespace QuarvelMobileAds
