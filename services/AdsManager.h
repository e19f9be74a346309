// The interstitial wrapper for the places between levels that may show an advert: whatever
// happens, the close action runs exactly once — at once when no interstitial is shown (not wanted,
// none loaded, too soon after the last advert), else when the interstitial has closed.
#pragma once

#include <functional>

#include "progress/Singleton.h"

class AdsManager : public Singleton<AdsManager> {
public:
    void ShowInterAds(std::function<void()> onClosed, bool show);
};
