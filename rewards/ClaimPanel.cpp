/*
 * Takes a reward panel through one run: open() resets the run, _claim() or x2Rewarded() settles
 * the reward, and close() plays the way out and runs the finish action. claiming_ is shared by
 * both ways of taking the reward: whichever sets it first shuts out the other until the next
 * open(). Steps that end later, such as adverts, flights and tweens, hold a Ref to the panel and
 * test it before they use it.
 */
#include "rewards/ClaimPanel.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/tween/NodeTweens.h"
#include "progress/SoundManager.h"
#include "services/BridgeController.h"
#include "progress/Motion.h"

namespace {

void show(const engine::Ref<engine::Node>& node, bool on) {
    if (node) node->SetActive(on);
}

}  // namespace

// Clears creditCallback and preCredited, so a caller has to set them after this call. The old
// tweens are killed because a close still running from the last reward would otherwise hide the
// panel just opened.
void ClaimPanel::open(int value, const std::string& content, std::function<void()> callback, bool offerX2) {
    amount() = value;
    finishCallback = std::move(callback);
    creditCallback = nullptr;
    preCredited = 0;
    claiming_ = false;
    engine::KillTween(closing_);
    engine::KillTween(pop_);
    if (contentText) contentText->SetKey(content);
    // close() shrinks the icon to 0 and fades the panel to alpha 0, and the pop rescales the
    // label, so all three are put back here.
    if (iconImage) iconImage->GetNode()->SetLocalScale(1);
    if (rewardText) {
        rewardText->SetPattern("+{0}", {engine::i18n::Arg::Num(value)});
        rewardText->GetNode()->SetLocalScale(1);
    }
    show(noThanksBtn, true);
    show(x2Btn, offerX2);
    if (panel) {
        panel->SetAlpha(1);
        panel->GetNode()->SetActive(true);
    }
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(clip);
}

// The step is scaled by the frame time, so the speed does not depend on the frame rate: 90 degrees
// a second makes a full turn in 4 seconds.
void ClaimPanel::Update() {
    // The rays behind the reward turn slowly; with reduced motion they stand still.
    if (lightImage && !Motion::Reduced())
        lightImage->SetLocalRotation(lightImage->LocalRotation() +
                                     kLightDegreesPerSecond * engine::Application::Current()->GetTime().deltaTime());
}

void ClaimPanel::hideButtons() {
    show(noThanksBtn, false);
    show(x2Btn, false);
}

void ClaimPanel::_claim() {
    if (claiming_) return;
    claiming_ = true;
    hideButtons();
    engine::Ref<ClaimPanel> self(this);
    auto done = [self] {
        if (self) self->close();
    };
    const engine::Vector2 from = iconImage ? iconImage->GetNode()->Position() : engine::Vector2{};
    if (FlyPool* pool = FlyPool::instance()) {
        // An amount that is already in the wallet is flown without a new credit; AddCoin and
        // AddGem would add it a second time.
        if (preCredited > 0)
            pool->FlyCredited(currency(), preCredited, from, target(), done);
        else if (currency() == ECurrency::coin) pool->AddCoin(amount(), from, target(), done);
        else pool->AddGem(amount(), from, target(), done);
    } else {
        close();
    }
    runCreditCallback();
}

void ClaimPanel::runCreditCallback() {
    // The field is emptied before the call, so the action cannot run twice, and one that it sets
    // itself is kept.
    auto callback = std::move(creditCallback);
    creditCallback = nullptr;
    if (callback) callback();
}

// claiming_ stays false while the advert is requested, so the plain reward can still be taken in
// the meantime; x2Rewarded() tests the flag again for that reason.
void ClaimPanel::_x2() {
    if (claiming_) return;
    auto* bridge = Quarvel::Bridge::BridgeController::instance();
    if (!bridge) return;
    engine::Ref<ClaimPanel> self(this);
    bridge->ShowRewardedAd(
        [self] {
            if (self) self->x2Rewarded();
        },
        {});
}

void ClaimPanel::x2Rewarded() {
    // A reward that arrives after the panel was taken (a second advert) changes nothing.
    if (claiming_ || !isOpen()) return;
    claiming_ = true;
    hideButtons();
    const std::string event = multiplyEvent();
    if (!event.empty())
        if (auto* bridge = Quarvel::Bridge::BridgeController::instance()) bridge->TrackingDataGame(event);
    // amount() is a reference, so this changes the stored amount that the label and the credit
    // below read.
    amount() *= multiplier();
    if (rewardText) rewardText->SetPattern("+{0}", {engine::i18n::Arg::Num(amount())});
    // In the wallet now; the pop only delays the flight that shows it.
    FlyPool* pool = FlyPool::instance();
    // With 10 on offer, a multiplier of 2 and 10 credited earlier, the amount is 20, owed is 10
    // and credited becomes 20: the wallet gains 10 but 20 fly.
    const int owed = std::max(0, amount() - preCredited);
    const int credited = preCredited + (pool && owed > 0 ? pool->Credit(currency(), owed) : 0);
    runCreditCallback();
    engine::Ref<ClaimPanel> self(this);
    engine::Ref<engine::Node> label(rewardText ? rewardText->GetNode() : nullptr);
    // The tween holds its own share of the curve, so it stays valid if the field is given another
    // one during the pop.
    auto curve = exploseAC;
    pop_ = engine::Tween::Virtual(0, 1, kPopSeconds, [label, curve](float t) {
               if (label && curve) label->SetLocalScale(Motion::Curve(*curve, t));
           })
               .SetTarget(GetNode())
               .OnComplete([self, credited] {
                   if (!self) return;
                   // Looked up again, since the pool may have gone during the half second of the
                   // pop.
                   FlyPool* pool = FlyPool::instance();
                   const engine::Vector2 from =
                       self->iconImage ? self->iconImage->GetNode()->Position() : engine::Vector2{};
                   // Coins close the panel from the pool's finish callback; gems start the close
                   // at once, while their icons are still being launched.
                   if (self->currency() == ECurrency::coin) {
                       auto done = [self] {
                           if (self) self->close();
                       };
                       if (pool) pool->FlyCredited(ECurrency::coin, credited, from, self->target(), done);
                       else done();
                   } else {
                       if (pool) pool->FlyCredited(ECurrency::gem, credited, from, self->target(), nullptr);
                       self->close();
                   }
               });
}

// Waits 1 s, shrinks the icon for 0.3 s and fades for 0.3 s, so the finish action runs about 1.6 s
// after the call. Without an icon the shrink is left out, and without a panel the fade is.
void ClaimPanel::close() {
    engine::Ref<ClaimPanel> self(this);
    auto finish = [self] {
        if (!self) return;
        // The action is taken out first and called last, after the panel is hidden, so it may open
        // this panel again without the new run being hidden or its action lost.
        auto callback = std::move(self->finishCallback);
        self->finishCallback = nullptr;
        if (self->panel) self->panel->GetNode()->SetActive(false);
        if (callback) callback();
    };
    auto fade = [self, finish] {
        if (!self || !self->panel) {
            finish();
            return;
        }
        // Stored in closing_ like the shrink before it, so that open() can stop the close at
        // either stage.
        self->closing_ = engine::tweens::Fade(self->panel.get(), 0, kFadeSeconds).OnComplete(finish);
    };
    engine::KillTween(closing_);
    if (iconImage)
        closing_ = engine::tweens::Scale(iconImage->GetNode(), 0, kShrinkSeconds)
                       .SetEase(Motion::Calm(engine::Ease::InBack))
                       .SetDelay(kCloseDelay)
                       .OnComplete(fade);
    else
        closing_ = engine::Tween::DelayedCall(kCloseDelay, fade);
}
