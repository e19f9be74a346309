// The map screen's prompt asking the player to rate the game with one to five stars: four or five
// stars lead to the game's store page, fewer to a feedback mail. It comes at most once a day, and only
// at every tenth level won since the program started.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

class RateGame : public engine::Component {
public:
    // ---- scene content
    engine::Ref<engine::Button> rateBtn;          // sends the rating; usable once a star is chosen
    std::vector<engine::Ref<engine::Toggle>> starTgls;  // first star first
    engine::Event<> autoCloseEvt;                 // the prompt has done its job; listeners close it
    std::vector<engine::Ref<engine::Node>> askObjs;  // the hint and the buttons: hidden to thank
    engine::Ref<engine::Node> thanksObj;          // the thanks shown once the rating is sent
    std::string gamename = "Mosivo";              // the mail's subject
    std::string emailAndroid;                     // the feedback mail's recipient (deployment setting)

    // ---- run state
    int star = 0;       // the chosen star's position, 0 based
    bool look = false;  // set while _ChoseStar moves the toggles itself

    static constexpr const char* kNextAppearKey = "RateAppearTime";
    static constexpr const char* kRatedKey = "rated";
    static constexpr int64_t kMinutesBetween = 1440;
    static constexpr const char* kThanks = "Thank you for your rating!";
    static constexpr float kThanksSeconds = 1.6f;  // how long the thanks shows before the prompt closes
    static constexpr const char* kMailLines[3] = {"Hello guy!", "Please comment so we can improve the game better.",
                                                  "Thank you!"};

    // Earliest moment of the next prompt, in whole minutes since 12 December 2020 00:00 local time.
    static int64_t nextAppear();
    static void setNextAppear(int64_t minutes);
    static bool rated();

    // Shows the prompt when the wins of this run are a non-zero multiple of ten and its day has
    // come, unless the player has rated already; moves the next day on as it does. Run after the end-of-level coins are in and when the
    // option buttons row has opened.
    void Check();
    void _ChoseStar(engine::Toggle* toggle);
    void _Rate();
    void SendMail();
    // The feedback mail's address: recipient, escaped subject and body.
    std::string MailAddress() const;
    static std::string MyEscapeURL(const std::string& URL);

    // Shows the prompt with no star chosen and the send button unusable.
    void Show();
    // The rating is sent: the prompt thanks the player, then closes by itself.
    void Thank();
    bool IsShown() const { return GetNode()->ActiveInHierarchy(); }

private:
    engine::Tween closing_;
};
