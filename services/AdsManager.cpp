#include "services/AdsManager.h"

#include <memory>

#include "services/BridgeController.h"

void AdsManager::ShowInterAds(std::function<void()> onClosed, bool show) {
    if (!show) {
        if (onClosed) onClosed();
        return;
    }
    // The event the facade keeps runs the caller's action; the caller's own copy may go away.
    auto action = std::make_shared<std::function<void()>>(std::move(onClosed));
    std::function<void()> event = [action] {
        if (*action) (*action)();
    };
    auto* bridge = Quarvel::Bridge::BridgeController::instance();
    if (bridge) bridge->ShowIntersitialAd(event);
    else event();
}
