// A small offer of coins for a rewarded advert that the home screen pops up: at most once every
// `delay` seconds of game time since it was last claimed or dismissed, and never while a level is
// in play.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class OfferShop : public engine::Component {
public:
    // ---- scene content
    int delay = 20;   // seconds
    int reward = 0;   // coins
    std::shared_ptr<engine::AudioClip> appearClip;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::Button> claimBtn;
    engine::Ref<engine::Node> coinTrfm, coinTarget;
    engine::Event<> closeEvt;  // its listeners hide the offer

    // ---- run state
    double lastTime = 0;  // game clock, seconds: when the offer was last claimed or dismissed

    void OnEnable() override;
    // Shows the offer unless it was claimed or dismissed less than `delay` seconds ago or a level is
    // being played.
    void _Open();
    void _claim();
    // The advert's reward action: the coins fly, then the offer closes.
    void adsRewarded();
    void _close();
};
