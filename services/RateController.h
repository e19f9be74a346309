// A rating dialog with a slider of five stars. The game's own prompt is RateGame on the map screen;
// no screen opens this one, but it is complete and opens through EnablePanelRate. Four or five stars
// lead to the store page, two or three to a feedback mail.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace QuarvelMobileAds {

class RateController : public engine::Component {
public:
    static RateController* instance();  // the dialog made last

    // ---- scene content
    std::vector<engine::Ref<engine::Node>> startList;  // the five stars, first star first
    engine::Ref<engine::Text> titlegame, question, noRate, yesRate, dontAgain;  // noRate, dontAgain on their buttons
    engine::Ref<engine::Slider> mainSlider;  // 0 .. 1
    engine::Ref<engine::Node> RatePanel;

    int _startCount = 0;
    static inline bool isCheckDontAgain = true;
    std::string gamename = "Mosivo";
    std::string email;  // the feedback mail's recipient (deployment setting)

    static constexpr const char* kDontAskKey = "Rate";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Names the game in the title and the question (done when created, with the default name).
    void SetGameName(const std::string& name);
    void EnablePanelRate(bool value);
    void SetLevelStart();
    void ShowStartRate(int index);
    void ChangeText(int startCount);
    void RateNow();
    void NoThanks();
    void DontShowAgain();
    void SendMail();
    static std::string MyEscapeURL(const std::string& URL);
    // Stars for a slider value.
    static int StarsFor(float v);
};

}  // namespace QuarvelMobileAds
