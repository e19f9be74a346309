// The end-of-level panel of a rewarded win: the level's star flies to the star counter, then a bar
// of five rewarded wins moves on by one. Every fifth win fills it and pays coins (5, or 25 for an
// advert) that fly to the coin counter; then the level's finish buttons open. What it pays is
// credited when it is decided (the win, the watched advert); the flights only show it.
#pragma once

#include <functional>
#include <memory>

#include "board/LevelScreenLinks.h"
#include "engine/audio/AudioClip.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class CoinCollect : public engine::Component, public ICoinCollect {
public:
    // ---- scene content
    std::shared_ptr<engine::AudioClip> collectFullSfx, coinClip;
    int capacity = 5;
    int reward = 5;
    std::shared_ptr<const engine::AnimationCurve> exploseAC;
    engine::Vector2 coinPos;
    engine::Ref<engine::CanvasGroup> mainCG, sliderCG, coinBtnsCG;
    engine::Ref<engine::Node> slider;       // the bar (a progress bar of the look)
    engine::Ref<engine::Image> coinImg;
    engine::Ref<engine::Text> labelText, progressText, rewardText;
    engine::Ref<engine::Button> x4Btn, noThanksBtn;
    engine::Ref<engine::Node> coinLight;
    engine::Ref<engine::Node> coinTarget;   // the coin counter's icon
    engine::Color _color{1, 1, 1, 1};
    // The rating prompt's check, run once the coins have landed (wired by the scene; may be empty).
    std::function<void()> rateCheck;

    // ---- run state
    bool getReward = false;   // this win fills the bar
    int collectAmount = 0;    // the bar's count before this win

    // The stored count of the bar, 0 to 4 between wins; writing 5 stores 0 and marks the reward.
    int current() const;
    void setCurrent(int value);

    // The bar's step and its coins, credited in the frame of the win (coins in flight until they land).
    void Credit() override;
    void Play() override;
    void QuickClose() override;
    void _X4();
    void _noThanks();
    float barValue() const { return barValue_; }

private:
    void playSlider();
    void playCoinLightingEffect();
    void hideSlider();
    void viewBtns();
    void flyCoin(int finalReward);
    void close();
    void openFinishBtns();
    void showBar(float value);

    void landCoins(int amount);

    float barValue_ = 0;
    bool credited_ = false;   // Credit() ran for the win Play() is about to show
    int coinsInFlight_ = 0;   // credited, not yet landed on the coin counter
    engine::Tween step_, fade_, extra_;
};
