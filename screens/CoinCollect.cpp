/*
 * Plays the panel as a chain of steps, each started by the completion of the one before: label,
 * star, bar and then, on a full bar, light sweep, choice of payout, coin flight and close. Credit
 * settles the stored count and the coins first; Play only shows the result, starting from the
 * count kept in collectAmount. step_ carries the main chain, while fade_ and extra_ run beside it,
 * so QuickClose has to stop all three. coinsInFlight_ ties the two halves together: credits raise
 * it and landCoins lowers it.
 */
#include "screens/CoinCollect.h"

#include <algorithm>

#include "board/SlotGenerator.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/NodeTweens.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/SoundManager.h"
#include "services/BridgeController.h"
#include "progress/Motion.h"

namespace {

constexpr float kLabelFade = 0.3f, kBarFade = 0.3f, kBarStep = 0.5f, kFinishWait = 1;
constexpr float kLightSweep = 0.25f, kRewardFade = 0.5f, kButtonsFade = 0.3f, kCoinFlight = 0.5f, kClose = 0.3f;

// Without a GameManager the ratio falls back to 16:9, about 1.78, which counts as tall.
bool tall() {
    GameManager* gm = GameManager::instance();
    return (gm ? gm->screenRatio() : 16.0f / 9.0f) > 1.7f;
}
void play(const std::shared_ptr<engine::AudioClip>& clip) {
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(clip);
}
// The caller's height holds for tall screens only; other screens take the board's own
// finishHeight2.
void openFinishRow(int tallHeight) {
    SlotGenerator* board = SlotGenerator::instance();
    if (board && board->finishBtns) board->finishBtns->Open(tall() ? tallHeight : board->finishHeight2);
}

}  // namespace

// The inner max keeps the upper bound from dropping below 0 when capacity is 0, as std::clamp
// needs ordered bounds. With capacity 5, a stored 9 reads as 4.
int CoinCollect::current() const {
    // Between wins the bar holds 0 to capacity - 1; a damaged count still fills on the next win.
    return std::clamp(engine::Prefs::GetInt("CoinCollect", 0), 0, std::max(capacity - 1, 0));
}

// getReward is set afresh on each write, so it describes the latest win. At capacity 5, writing 5
// sets it and stores 0; writing 3 clears it and stores 3.
void CoinCollect::setCurrent(int value) {
    getReward = value == capacity;
    engine::Prefs::SetInt("CoinCollect", getReward ? 0 : value);
}

void CoinCollect::showBar(float value) {
    barValue_ = value;
    if (!slider) return;
    if (engine::Node* fill = slider->Find("Fill")) {
        const engine::Vector2 full = slider->RectSize();
        // The fill's width is the share of the bar's full width: 3 of 5 gives 0.6. A capacity of 0
        // gives an empty bar instead of a division by zero.
        const float f = capacity > 0 ? std::clamp(value / static_cast<float>(capacity), 0.0f, 1.0f) : 0;
        fill->SetRectSize({full.x * f, fill->RectSize().y});
        fill->SetActive(f > 0);
    }
    // The count is cut to a whole number, so the small addition lets a tween value such as 2.9995
    // show as 3.
    if (progressText)
        progressText->SetPattern("{0}/{1}", {engine::i18n::Arg::Num(static_cast<int>(value + 0.001f)), engine::i18n::Arg::Num(capacity)});
}

// collectAmount has to be taken before the write, because a filled bar stores 0. From a stored 4,
// it keeps 4, getReward becomes true and 5 coins go in flight; from a stored 2, it keeps 2, 3 is
// stored and no coins are paid.
void CoinCollect::Credit() {
    collectAmount = current();
    setCurrent(current() + 1);
    credited_ = true;
    if (getReward)
        if (DataManager* dm = DataManager::instance()) {
            dm->CreditInFlight(ECurrency::coin, reward);
            coinsInFlight_ += reward;
        }
}

// Lands no more than is still in flight, so coins that QuickClose has landed are not landed again
// by a later call.
void CoinCollect::landCoins(int amount) {
    amount = std::min(amount, coinsInFlight_);
    if (amount <= 0) return;
    coinsInFlight_ -= amount;
    if (DataManager* dm = DataManager::instance()) dm->Land(ECurrency::coin, amount);
}

void CoinCollect::Play() {
    // The win test has credited this win; a panel played on its own (a test, a tool) credits here.
    if (!credited_) Credit();
    // The mark covers one showing; the next Play needs a Credit of its own.
    credited_ = false;
    if (mainCG) mainCG->SetAlpha(1);
    GetNode()->SetActive(true);
    if (slider) slider->SetActive(true);
    if (coinImg) {
        coinImg->GetNode()->SetLocalPosition(coinPos);
        coinImg->SetColor(_color.WithAlpha(getReward ? 1.0f : 0.0f));
    }
    if (rewardText) {
        rewardText->SetColor(rewardText->GetColor().WithAlpha(0));
        rewardText->SetPattern("+{0}", {engine::i18n::Arg::Num(reward)});
        rewardText->GetNode()->SetLocalScale(1);
    }
    if (sliderCG) sliderCG->SetAlpha(0);
    if (labelText) labelText->SetAlpha(0);
    if (coinBtnsCG) coinBtnsCG->GetNode()->SetActive(false);
    if (coinLight) coinLight->SetActive(false);
    // The bar opens on the count before this win, although the store has already moved on.
    showBar(static_cast<float>(collectAmount));
    engine::Ref<CoinCollect> self(this);
    auto afterLabel = [self] {
        if (!self) return;
        if (SlotGenerator* board = SlotGenerator::instance())
            board->AddStar([self] {
                if (self) self->playSlider();
            });
        else
            self->playSlider();
    };
    engine::KillTween(step_);
    if (labelText)
        step_ = engine::tweens::Fade(labelText.get(), 1, kLabelFade).SetEase(engine::Ease::InQuad).OnComplete(afterLabel);
    else
        afterLabel();
}

// Grows the bar from collectAmount to one more. current() would not do here: after a filling win
// it reads 0, while the bar must run from 4 to 5.
void CoinCollect::playSlider() {
    showBar(static_cast<float>(collectAmount));
    engine::Ref<CoinCollect> self(this);
    auto grow = [self] {
        if (!self) return;
        const float from = static_cast<float>(self->collectAmount);
        self->step_ = engine::Tween::Virtual(from, from + 1, kBarStep, [self](float v) {
                          if (self) self->showBar(v);
                      })
                          .SetEase(engine::Ease::InOutQuad)
                          .SetTarget(self.get())
                          .OnComplete([self] {
                              if (!self) return;
                              // A full bar goes on to the payout. Otherwise the panel stays up and
                              // the finish buttons open after one second.
                              if (self->getReward)
                                  self->playCoinLightingEffect();
                              else
                                  self->extra_ = engine::Tween::DelayedCall(kFinishWait, [self] {
                                                     if (self) self->openFinishBtns();
                                                 }).SetTarget(self.get());
                          });
    };
    if (sliderCG)
        step_ = engine::tweens::Fade(sliderCG.get(), 1, kBarFade).SetEase(engine::Ease::InQuad).OnComplete(grow);
    else
        grow();
}

void CoinCollect::playCoinLightingEffect() {
    play(collectFullSfx);
    engine::Ref<CoinCollect> self(this);
    auto next = [self] {
        if (self) self->hideSlider();
    };
    if (!coinLight) {
        next();
        return;
    }
    // The light is placed at the left end first, so that every showing sweeps the same way, from
    // -108 to 108.
    coinLight->SetActive(true);
    coinLight->SetLocalPosition({-108, 0});
    step_ = engine::tweens::LocalMoveX(coinLight.get(), 108, kLightSweep).OnComplete(next);
}

// The reward text fades in on fade_ while the bar fades out on step_, both over 0.5 s. The buttons
// follow the bar's fade, or come at once if there is no bar group.
void CoinCollect::hideSlider() {
    if (rewardText) fade_ = engine::tweens::Fade(rewardText.get(), 1, kRewardFade).SetEase(engine::Ease::InQuad);
    engine::Ref<CoinCollect> self(this);
    if (!sliderCG) {
        viewBtns();
        return;
    }
    step_ = engine::tweens::Fade(sliderCG.get(), 0, kRewardFade).SetEase(engine::Ease::InOutQuad).OnComplete([self] {
        if (self) self->viewBtns();
    });
}

// The chain rests here: no further step is started until _X4 or _noThanks sends the coins off.
void CoinCollect::viewBtns() {
    if (!coinBtnsCG) return;
    coinBtnsCG->GetNode()->SetActive(true);
    coinBtnsCG->SetAlpha(0);
    fade_ = engine::tweens::Fade(coinBtnsCG.get(), 1, kButtonsFade).SetEase(engine::Ease::InQuad);
}

// The buttons are hidden inside the reward callback, not before the advert, so the choice stays
// open until that callback runs.
void CoinCollect::_X4() {
    auto* bridge = Quarvel::Bridge::BridgeController::instance();
    if (!bridge) return;
    engine::Ref<CoinCollect> self(this);
    bridge->ShowRewardedAd(
        [self] {
            if (!self) return;
            if (auto* b = Quarvel::Bridge::BridgeController::instance()) b->TrackingDataGame("Reward_Coin");
            if (self->coinBtnsCG) self->coinBtnsCG->GetNode()->SetActive(false);
            const int bonus = self->reward * 5;
            // The advert's extra coins are the player's once it has been watched.
            if (DataManager* dm = DataManager::instance()) {
                // Credit has already paid the basic reward, so only the difference is added: with
                // reward 5 the bonus is 25 and 20 more go in flight. flyCoin then lands all 25
                // together.
                dm->CreditInFlight(ECurrency::coin, bonus - self->reward);
                self->coinsInFlight_ += bonus - self->reward;
            }
            if (self->rewardText) self->rewardText->SetPattern("+{0}", {engine::i18n::Arg::Num(bonus)});
            self->step_ = engine::Tween::Virtual(0, 1, 0.5f, [self](float t) {
                              if (!self || !self->rewardText) return;
                              const float s = self->exploseAC ? Motion::Curve(*self->exploseAC, t) : 1.0f;
                              self->rewardText->GetNode()->SetLocalScale(s);
                          })
                              .SetTarget(self.get())
                              .OnComplete([self, bonus] {
                                  if (self) self->flyCoin(bonus);
                              });
        },
        {});
}

void CoinCollect::_noThanks() {
    if (coinBtnsCG) coinBtnsCG->GetNode()->SetActive(false);
    flyCoin(reward);
}

// Both choices end here. The coins land before the rating check runs and the panel closes, and
// without an image or a target they land at once, with no flight.
void CoinCollect::flyCoin(int finalReward) {
    if (rewardText) rewardText->SetColor(rewardText->GetColor().WithAlpha(0));
    engine::Ref<CoinCollect> self(this);
    auto arrive = [self, finalReward] {
        if (!self) return;
        self->landCoins(finalReward);
        play(self->coinClip);
        if (self->rateCheck) self->rateCheck();
        self->close();
    };
    if (!coinImg || !coinTarget) {
        arrive();
        return;
    }
    step_ = engine::tweens::Move(coinImg->GetNode(), coinTarget->Position(), kCoinFlight)
                .SetEase(engine::Ease::InQuad)
                .OnComplete(arrive);
}

void CoinCollect::close() {
    engine::Ref<CoinCollect> self(this);
    auto hide = [self] {
        if (!self) return;
        if (self->coinImg) self->coinImg->SetAlpha(0);
        self->GetNode()->SetActive(false);
    };
    if (mainCG)
        fade_ = engine::tweens::Fade(mainCG.get(), 0, kClose).OnComplete(hide);
    else
        hide();
    // The finish row does not wait for the fade; it opens while the panel is still going out.
    openFinishRow(690);
}

void CoinCollect::openFinishBtns() { openFinishRow(470); }

// Ends the panel at any step, without the finish row or the rating check.
void CoinCollect::QuickClose() {
    // The coins are landed here because the flight that would land them is stopped below.
    landCoins(coinsInFlight_);
    credited_ = false;
    engine::KillTween(step_);
    engine::KillTween(fade_);
    engine::KillTween(extra_);
    if (coinImg) coinImg->SetAlpha(0);
    GetNode()->SetActive(false);
}
