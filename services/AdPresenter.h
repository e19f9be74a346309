// Where the game's own adverts appear: a full-screen card above everything with a countdown and a
// close button, and a strip at the bottom of the screen. The scene provides one; the local advert
// client draws through it. Main thread only.
#pragma once

#include <functional>

namespace QuarvelMobileAds {

enum class EAdFormat { interstitial, rewarded };

class AdPresenter {
public:
    virtual ~AdPresenter() = default;

    // Shows the full-screen card for `seconds`. A rewarded card calls `onEarned` when its countdown
    // has run out; every card calls `onClosed` once when the player closes it.
    virtual void ShowFullScreen(EAdFormat format, double seconds, std::function<void()> onEarned,
                                std::function<void()> onClosed) = 0;
    virtual bool FullScreenShowing() const = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

    // The presenter of the running scenes, or null (tests that build no overlay).
    static AdPresenter* Current();
    static void Use(AdPresenter* presenter);
};

}  // namespace QuarvelMobileAds
