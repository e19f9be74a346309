/*
 * Sells coins for gems or for a watched advert, with price choosing between the two throughout.
 * Both ways end in buySuccess(), which has the pool credit and fly the coins. Awake() listens for
 * wallet and advert changes and OnDestroy() stops it, so checkBtn() can also run between those two
 * while the row is disabled.
 */
#include "rewards/CoinBar.h"

#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "rewards/FlyPool.h"
#include "services/BridgeController.h"

void CoinBar::Awake() {
    if (price != 0 && priceText) priceText->SetPattern("{0}", {engine::i18n::Arg::Num(price)});
    if (rewardText) rewardText->SetPattern("{0}", {engine::i18n::Arg::Num(reward)});
    // The rows follow the wallet and the day's advert count while the shop is open and closed alike:
    // a refresh costs nothing and keeps a row from showing a stale state the moment it is shown.
    engine::Ref<CoinBar> self(this);
    if (DataManager* dm = DataManager::instance()) {
        wallet_ = dm;
        gemListener_ = dm->gemChangedEvt.Add([self](bool) {
            if (self) self->checkBtn();
        });
    }
    if (GameManager* gm = GameManager::instance()) {
        game_ = gm;
        adsListener_ = gm->coinAdsEvt.Add([self] {
            if (self) self->checkBtn();
        });
    }
}

void CoinBar::OnDestroy() {
    // Removes the listeners from the very objects they were added to, which were kept in Awake(),
    // and not from whatever instance() returns now. The cast is needed because the fields are
    // typed as plain components.
    if (auto* dm = static_cast<DataManager*>(wallet_.get()); dm && gemListener_) dm->gemChangedEvt.Remove(gemListener_);
    if (auto* gm = static_cast<GameManager*>(game_.get()); gm && adsListener_) gm->coinAdsEvt.Remove(adsListener_);
}

void CoinBar::OnEnable() { checkBtn(); }

void CoinBar::checkBtn() {
    if (price != 0) {
        DataManager* dm = DataManager::instance();
        if (buyBtn) buyBtn->SetInteractable(dm && dm->gem() >= price);
        return;
    }
    GameManager* gm = GameManager::instance();
    // With no game manager the allowance counts as used up, so the button is disabled.
    const int watched = gm ? gm->watchedCoinAdsCount() : kAdsPerDay;
    // Shows what is left, not what was watched: after one advert of three it reads 2/3.
    if (priceText) priceText->SetPattern("{0}/{1}", {engine::i18n::Arg::Num(kAdsPerDay - watched), engine::i18n::Arg::Num(kAdsPerDay)});
    if (buyBtn) buyBtn->SetInteractable(watched < kAdsPerDay);
    if (avaiableAdsObj) avaiableAdsObj->SetActive(watched < kAdsPerDay);
}

void CoinBar::_buy() {
    if (price != 0) {
        if (buying) return;
        DataManager* dm = DataManager::instance();
        // The gems are taken before any coins are given, and a refusal ends the exchange with
        // nothing paid. buying is set after that, so a refused exchange does not block the next
        // try.
        if (!dm || !dm->AddGem(-price)) return;
        buying = true;
        buySuccess();
        return;
    }
    auto* bridge = Quarvel::Bridge::BridgeController::instance();
    if (!bridge) return;
    engine::Ref<CoinBar> self(this);
    bridge->ShowRewardedAd(
        [self] {
            if (self) self->adsRewarded();
        },
        {});
}

// The count stops at three, but the coins are paid whatever it is, because the advert has been
// earned by then.
void CoinBar::adsRewarded() {
    if (GameManager* gm = GameManager::instance(); gm && gm->watchedCoinAdsCount() <= kAdsPerDay - 1)
        gm->setWatchedCoinAdsCount(gm->watchedCoinAdsCount() + 1);
    buySuccess();
    if (auto* b = Quarvel::Bridge::BridgeController::instance()) b->TrackingDataGame("ads_coin");
}

void CoinBar::buySuccess() {
    engine::Ref<CoinBar> self(this);
    // Handed to the pool as its finish callback, so an exchange row takes no second purchase until
    // the launches are over.
    auto done = [self] {
        if (self) self->buying = false;
    };
    FlyPool* pool = FlyPool::instance();
    const engine::Vector2 from = coinTrf ? coinTrf->Position() : GetNode()->Position();
    if (pool) pool->AddCoin(reward, from, coinTarget.get(), done);
    else done();
    checkBtn();
}
