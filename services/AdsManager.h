// The interstitial wrapper for the places between levels that may show an advert: whatever happens,
// the close action runs exactly once. Until the advertising layer exists no interstitial is ever
// ready, so the action runs at once.
#pragma once

#include <functional>

#include "progress/Singleton.h"

class AdsManager : public Singleton<AdsManager> {
public:
    // Shows an interstitial when `show` and one is ready, running `onClosed` (may be empty) when it
    // closes; otherwise runs `onClosed` at once.
    void ShowInterAds(std::function<void()> onClosed, bool show);
};
