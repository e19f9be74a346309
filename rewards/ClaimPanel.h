// What the coin and gem reward panels share: the panel opens with an amount on offer; the player
// takes it as it is, or watches a rewarded advert to multiply it (the amount pops, then flies). The
// reward is credited the moment it is taken or earned; the flying icons show it arriving, then the
// panel shrinks its icon, fades out and runs its finish action once.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "rewards/FlyPool.h"

class ClaimPanel : public engine::Component {
public:
    static constexpr float kLightDegreesPerSecond = 90;
    static constexpr float kPopSeconds = 0.5f;
    static constexpr float kCloseDelay = 1, kShrinkSeconds = 0.3f, kFadeSeconds = 0.3f;

    // ---- scene content
    std::shared_ptr<engine::AudioClip> clip;    // played as the panel opens
    engine::Ref<engine::Image> iconImage;       // the icons fly from here
    engine::Ref<engine::Node> lightImage;       // the glow that turns behind the icon
    engine::Ref<engine::Text> contentText, rewardText;
    std::shared_ptr<const engine::AnimationCurve> exploseAC;  // scale of the amount over 0..1 as it pops
    engine::Ref<engine::Node> noThanksBtn, x2Btn;
    engine::Ref<engine::CanvasGroup> panel;     // its node is what shows and hides

    // ---- run state
    std::function<void()> finishCallback;
    // Runs once, in the frame the reward reaches the wallet (taken plain or multiplied); set after
    // View by a caller that keeps a mark of a reward still owed, so that the mark goes in the same
    // store commit as the coins. Cleared by each View.
    std::function<void()> creditCallback;
    // Set after View when that much of the amount is in the wallet already (credited when it was
    // won, held back from the counter): taking it flies it without crediting it again, and a
    // multiplied reward credits only what it adds. Cleared by each View.
    int preCredited = 0;

    // Takes the plain reward.
    void _claim();
    // Asks for a rewarded advert; when it is earned the reward is multiplied and taken.
    void _x2();
    // The advert's reward action: hides both buttons, multiplies the amount, credits it, pops it and
    // flies it. Runs at most once per opening.
    void x2Rewarded();
    // Shrinks the icon after a moment, fades the panel out, then runs the finish action and hides.
    void close();

    void Update() override;
    bool claiming() const { return claiming_; }
    bool isOpen() const { return panel && panel->GetNode()->ActiveSelf(); }

protected:
    void open(int amount, const std::string& content, std::function<void()> callback, bool offerX2);
    virtual ECurrency currency() const = 0;
    virtual int multiplier() const = 0;
    virtual int& amount() = 0;
    virtual engine::Node* target() const = 0;
    // The analytics event of a multiplied reward ("" sends none).
    virtual std::string multiplyEvent() const = 0;

private:
    void hideButtons();
    void runCreditCallback();

    bool claiming_ = false;
    engine::Tween closing_, pop_;
};
