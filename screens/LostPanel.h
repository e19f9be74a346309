// The panel of a limited play that ran out of moves or time: it offers one revive under a five-second
// countdown (the very first revive of the game is free, later ones cost a rewarded advert) and turns
// into a defeat panel when the countdown ends or the play was revived already.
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

    // ---- run state
    std::function<void()> reviveAction;
    bool alreadyRevive = false;
    double t_time = 0;  // first the delay before the countdown shows, then the game time of the next tick
    int wait = 0;

    // Stored under "revive": 2021 once the free revive has been used.
    static bool showAds();
    static void setShowAds(bool value);

    void View(const std::string& content, ERule rule, bool canRevive, std::function<void()> callBack) override;
    void Reset() override { alreadyRevive = false; }
    void _revive();
    void defeat();
    void Update() override;

    static const char* const kKeepTrying[4];
    static const char* const kAlmostDone[4];
    static const char* const kDefeatLines[4];

private:
    void replay(engine::Node* node);
};
