// The panel of a limited play that ran out of moves or time: it offers one revive under a five-second
// countdown (the very first revive of the game is free, later ones cost a rewarded advert). When the
// countdown ends the offer stays and the panel waits for the player to revive or leave; a play that
// was revived already opens it as a defeat panel.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "board/LevelScreenLinks.h"
#include "engine/audio/AudioClip.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class LostPanel : public engine::Component, public ILostPanel {
public:
    // ---- scene content
    std::shared_ptr<engine::AudioClip> countClip;
    engine::Ref<engine::Text> contentText, countdownText, inspirationText;
    engine::Ref<engine::Node> outOfMoveObj, timeOutObj, defeatObj;
    engine::Ref<engine::Button> reviveBtn, continueBtn;  // continue: bound on the scene (back to the map)
    engine::Ref<engine::Node> adsObj, hand;
    engine::Ref<engine::Node> countdownObj;  // the disc behind the number; shown with it

    // Where the two buttons stand while the panel waits for the player's choice (panel units); at
    // other times each stands at the place the scene gave it.
    engine::Vector2 choiceRevivePos{0, -190}, choiceContinuePos{0, -350};

    // ---- run state
    std::function<void()> reviveAction;
    bool alreadyRevive = false;
    double t_time = 0;  // first the delay before the countdown shows, then the game time of the next tick
    int wait = 0;
    bool choosing = false;  // the countdown ran out: revive or leave, as the player taps

    // Stored under "revive": 2021 once the free revive has been used.
    static bool showAds();
    static void setShowAds(bool value);

    void View(const std::string& offer, int amount, ERule rule, bool canRevive, std::function<void()> callBack) override;
    void Reset() override { alreadyRevive = false; }
    void _revive();
    void defeat();
    // The countdown ran out: the revive stays on offer beside the way back, until the player taps one.
    void waitForChoice();
    void Update() override;

    static const char* const kKeepTrying[4];
    static const char* const kAlmostDone[4];
    static const char* const kDefeatLines[4];

private:
    void replay(engine::Node* node);
    void showCountdown(bool on);
    void placeButtons(bool choice);
    bool placed_ = false;
    engine::Vector2 revivePos_, continuePos_;
};
