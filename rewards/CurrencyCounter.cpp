/*
 * Keeps a label equal to the amount that a subclass reads from the wallet. OnEnable() subscribes
 * to the wallet and, for a counter with a badge, to the advert event; OnDisable() undoes both.
 * Change events lead to view(), which compares the new amount with shown_ to decide on a bump.
 */
#include "rewards/CurrencyCounter.h"

#include <algorithm>

#include "engine/tween/NodeTweens.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/SoundManager.h"
#include "progress/Motion.h"

void CurrencyCounter::OnEnable() {
    engine::Ref<CurrencyCounter> self(this);
    if (DataManager* dm = DataManager::instance()) {
        wallet_ = dm;
        listener_ = changed(*dm).Add([self](bool increase) {
            if (self) self->view(increase);
        });
    }
    if (avaiableAdsObj)
        if (GameManager* gm = GameManager::instance(); gm && adsEvt(*gm)) {
            game_ = gm;
            adsListener_ = adsEvt(*gm)->Add([self] {
                if (self) self->checkAds();
            });
            checkAds();
        }
    // Catches up with changes missed while disabled, without a bump or sound, and sets the amount
    // that later growth is measured from.
    view(false);
}

void CurrencyCounter::OnDisable() {
    if (DataManager* dm = wallet_.get(); dm && listener_) changed(*dm).Remove(listener_);
    if (GameManager* gm = game_.get(); gm && adsListener_)
        if (engine::Event<>* ads = adsEvt(*gm)) ads->Remove(adsListener_);
    // Cleared so that a further disable does not remove the same listeners again.
    listener_ = adsListener_ = 0;
}

void CurrencyCounter::view(bool increase) {
    DataManager* dm = DataManager::instance();
    const int now = std::max(0, dm ? amount(*dm) : 0);
    // An increase event alone is not enough: if 100 is shown and 20 are credited but held back,
    // 100 stays and nothing bumps. When 102 is shown later, it does.
    const bool grew = now > shown_;
    shown_ = now;
    // A pattern, so that the amount is grouped again when the player changes the language.
    if (valueText) valueText->SetPattern("{0}", {engine::i18n::Arg::Num(now)});
    if (increase && grew && icon) {
        ++bumps_;
        bump();
    }
}

void CurrencyCounter::checkAds() {
    GameManager* gm = GameManager::instance();
    if (avaiableAdsObj && gm) avaiableAdsObj->SetActive(adsAvailable(*gm));
}

void CurrencyCounter::bump() {
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(sfxClip);
    engine::KillTween(tweener);
    engine::Ref<engine::Node> target(icon.get());
    engine::Ref<CurrencyCounter> self(this);
    // Both halves of the bump are stored in tweener, so a new bump can stop whichever is running.
    tweener = Motion::Scale(icon.get(), kBumpScale, kBumpSeconds, engine::Ease::InOutQuad)
                  .OnComplete([self, target] {
                      if (!self || !target) return;
                      self->tweener = Motion::Scale(target.get(), 1, kBumpSeconds, engine::Ease::InOutQuad);
                  });
}
