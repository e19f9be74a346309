#include "services/AdsManager.h"

#include "services/BridgeController.h"

void AdsManager::ShowInterAds(std::function<void()> onClosed, bool show) {
    if (!show) {
        if (onClosed) onClosed();
        return;
    }
    auto* bridge = Quarvel::Bridge::BridgeController::instance();
    if (!bridge || !bridge->ShowIntersitialAd(onClosed)) {
        if (onClosed) onClosed();
    }
}
