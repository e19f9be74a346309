/*
 * Creates the service nodes in a scene. Each part has a check of its own, so a repeated call adds
 * only what is absent. The advert settings are copied from the deployment settings to the
 * AdmobController when its root is made, so a later call doesn't apply changed settings to an
 * existing one.
 */
#include "scenes/ServicesContent.h"

#include "engine/core/Application.h"
#include "progress/Singleton.h"
#include "scenes/AdOverlay.h"
#include "services/AdmobController.h"
#include "services/AdsManager.h"
#include "services/BridgeController.h"
#include "services/CommunityController.h"
#include "services/CrossPromotionController.h"
#include "services/DeploymentSettings.h"
#include "services/FacebookController.h"
#include "services/ServiceController.h"

namespace scenes {

void AddServices(engine::Scene& scene) {
    // May be null: the AdsManager check at the end tests it before searching. That search also
    // counts a manager which instance() doesn't return.
    auto* app = engine::Application::Current();
    if (!AdOverlay::Current()) BuildAdOverlay(scene);
    // One check stands for the whole group: the three child controllers are made only together
    // with this root, and are not looked for one by one.
    if (!QuarvelMobileAds::ServiceController::instance()) {
        const auto& ads = QuarvelMobileAds::DeploymentSettings::Current().ads;
        engine::Node* root = scene.CreateNode(SingletonDisplayName("ServiceController"));
        root->AddComponent<QuarvelMobileAds::ServiceController>();
        auto* admob = root->AddChild("AdmobController")->AddComponent<QuarvelMobileAds::AdmobController>();
        admob->bannerId = ads.bannerId;
        admob->interstitialId = ads.interstitialId;
        admob->rewardedVideoId = ads.rewardedId;
        admob->testDevices = ads.testDevices;
        admob->isLoadToFaild = ads.retryFailedLoads;
        admob->isTestMediation = ads.testMediation;
        root->AddChild("FacebookController")->AddComponent<QuarvelMobileAds::FacebookController>();
        root->AddChild("CommunityController")->AddComponent<QuarvelMobileAds::CommunityController>();
    }
    if (!Quarvel::CrossPromotion::CrossPromotionController::instance())
        scene.CreateNode(SingletonDisplayName("CrossPromotionController"))
            ->AddComponent<Quarvel::CrossPromotion::CrossPromotionController>();
    if (!Quarvel::Bridge::BridgeController::instance())
        scene.CreateNode(SingletonDisplayName("BridgeController"))->AddComponent<Quarvel::Bridge::BridgeController>();
    // The interstitial wrapper belongs to the scene it serves; each main scene gets its own.
    if (!AdsManager::instance() && !(app && app->FindObjectOfType<AdsManager>()))
        scene.CreateNode(SingletonDisplayName("AdsManager"))->AddComponent<AdsManager>();
}

}  // namespace scenes
