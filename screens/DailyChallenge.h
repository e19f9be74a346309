// The daily challenge panel of the home screen: one level a day from the daily collection's odd
// sequence, played under the day's rule (limited moves or time). It shows "Let's play" until the
// day's challenge is won, then counts down to the next local midnight.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "progress/Singleton.h"
#include "screens/OnOffControl.h"

class DailyChallenge : public Singleton<DailyChallenge> {
public:
    static constexpr const char* kLetsPlay = "Let's play";
    static constexpr const char* kAvailableIn = "avaiable in\n{0}";
    static constexpr const char* kComingSoon = "Coming soon!";

    // ---- scene content
    engine::Ref<engine::Text> contentText;
    engine::Ref<OnOffControl> playToggle, iconTgl;  // both on iff the challenge can be played now
    engine::Ref<engine::Node> comingSoonObj;        // shown instead of either mark while nothing is left
    // The button's label size for one line ("Let's play") and for the two lines of the countdown.
    float fontSize = 44, twoLineFontSize = 36;

    // ---- state
    int64_t today = 0;
    bool canPlay = false;
    int64_t currentSeconds = 0, nextDaySeconds = 0, waitTime = 0;
    int h = 0, m = 0, s = 0;
    float nextCheck = 0, checkOffset = 0;

    // The day the challenge was last won ("LastPlayedChallenge"; missing reads 0).
    int64_t lastPlayedDay() const;
    void setLastPlayedDay(int64_t day);

    void OnEnable() override;
    void Update() override;

    void check();
    void _play();
    // Shows today's challenge closed once a win has closed it in the store (the home screen's queue
    // calls it once the player is back).
    void Pass();

private:
    void setText(const char* english, std::vector<engine::i18n::Arg> args = {});
};
