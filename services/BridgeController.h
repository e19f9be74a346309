// The game's one door to the platform services: adverts, analytics and attribution, store and
// community pages. Screens never talk to a service directly; each operation asks the services
// object for the controller it needs at the moment of the call and prints its log line first.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace Quarvel::Bridge {

class BridgeController : public engine::Component {
public:
    // The facade of the run: the first one created; later copies (a reloaded first scene) remove
    // themselves. Null before one exists (tests that build only a screen).
    static BridgeController* instance();

    void Awake() override;
    void OnDestroy() override;

    void ShowBannerAd();
    void HideBannerAD();
    // Keeps the banner off the screen while `held` (the tutorial), even one that loads meanwhile;
    // letting go shows it again when one is loaded.
    void HoldBannerAd(bool held);
    // True when an interstitial is now on screen; `onClosed` then runs once it closes (on the main
    // thread, a frame or more later). Otherwise `onClosed` has already run when this returns.
    bool ShowIntersitialAd(const std::function<void()>& onClosed);
    // True when a rewarded advert is now on screen. `onRewarded` runs after it closes, only if it
    // was watched to its reward; else `onClosed`. None ready: `onClosed` (if any) runs at once.
    bool ShowRewardedAd(const std::function<void()>& onRewarded, const std::function<void()>& onClosed);
    // The rewarded actions run at once, before the page opens and whether or not it can.
    void RateGame(const std::function<void()>& onRateRewarded);
    void ShareGame(const std::function<void()>& onShareRewarded);
    void ShowFacebook(const std::function<void()>& onOpenFBRewarded);
    void ShowInstagram(const std::function<void()>& onInstaRewarded);
    void ShowTwitter(const std::function<void()>& onTwitterRewarded);
    void Moregames();
    void PublishHighScore(int score);
    void ShowLeaderBoard();
    void CheckTutComplete(bool value);
    void ShowWebsite();
    // One analytics event and one attribution event named `index`, with no parameters.
    void TrackingDataGame(const std::string& index);
};

}  // namespace Quarvel::Bridge
