// The game's one door to the platform services: adverts, analytics and attribution. Screens never
// talk to a service directly. On the desktop no advert is ever ready, and analytics and attribution
// events are appended as JSON lines to files in the data folder.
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

    // True when an interstitial is now on screen; `onClosed` then runs when it closes. No advert
    // layer yet: always false, and `onClosed` is not run (the caller decides).
    bool ShowIntersitialAd(const std::function<void()>& onClosed);
    // True when a rewarded advert is now on screen. No advert layer yet: always false, and neither
    // action runs (callers show nothing then, as with an advert that failed to load).
    bool ShowRewardedAd(const std::function<void()>& onRewarded, const std::function<void()>& onClosed);
    // One analytics event and one attribution event named `index`, no parameters: a line
    // {"event":index,"time":"YYYY-MM-DD HH:MM:SS"} appended to analytics.jsonl and attribution.jsonl
    // of the data folder. A file that cannot be written is logged once.
    void TrackingDataGame(const std::string& index);
};

}  // namespace Quarvel::Bridge
