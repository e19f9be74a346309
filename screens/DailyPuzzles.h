// The daily puzzle panel of the home screen: one level of the daily collection's even sequence, free
// when its waiting time has run out, or at once for a rewarded advert. It counts the wait down once a
// second and can carry the first-days tutorial hand.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "progress/Singleton.h"
#include "screens/OnOffControl.h"

class DailyPuzzles : public Singleton<DailyPuzzles> {
public:
    static constexpr const char* kPlayNow = "Play now!";
    static constexpr const char* kComingSoon = "Coming soon!";
    static constexpr int64_t kWaitAfterWin = 14400;    // 4 hours
    static constexpr int64_t kWaitAfterAdvert = 28800;  // 8 hours

    // ---- scene content
    engine::Ref<engine::Text> contentText;
    engine::Ref<OnOffControl> tgl1, tgl2;  // both on while a free play is there; the hand points at tgl2
    engine::Ref<engine::Node> adsObj;      // the advert mark, shown while the wait runs
    engine::Node* mapPanel = nullptr;      // the home screen's root, where the hand is parented
    std::function<void(float)> popNext;    // releases the home screen's popup queue

    // ---- state
    int64_t nextPlayTime = 0;  // day-clock second from which a free play is allowed ("LastDailyPuzzle")
    int64_t totalsecond = 0;   // now, as of the last check
    int64_t waitTime = 0;
    float checkTime = 0, offset = 0;
    int h = 0, m = 0, s = 0;
    bool onTutorial = false;
    std::vector<std::function<void()>> followTutorialAct;

    bool free2Play() const { return totalsecond >= nextPlayTime; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void check();
    void _Play();
    // Shows the wait that a recorded win stored (four hours after the first win of a day).
    void Pass();
    void OnTutorial(engine::Node* tutorialTrfm);

private:
    static int64_t storedNextPlayTime();
    void setText(const char* english, std::vector<engine::i18n::Arg> args = {});
    void play();
    void store();
};
