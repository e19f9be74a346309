/*
 * Drives a rating dialog from its slider to the store page or a mail. A slider move goes through
 * SetLevelStart, which turns the value into stars, lights them and changes the wording;
 * _startCount keeps the count for RateNow to act on. Scene references are tested before use, so a
 * dialog lacking some of its parts still works with the rest.
 */
#include "services/RateController.h"

#include "engine/core/Log.h"
#include "engine/text/Translate.h"
#include "engine/platform/UrlOpener.h"
#include "engine/storage/Prefs.h"
#include "services/CommunityController.h"
#include "services/DeploymentSettings.h"
#include "services/ServiceController.h"

namespace QuarvelMobileAds {
namespace {

engine::Ref<RateController>& last() {
    static engine::Ref<RateController> ref;
    return ref;
}

void setText(const engine::Ref<engine::Text>& t, const std::string& english) {
    if (t) t->SetKey(english);
}

// The label sits on its button, so the label's parent node is what gets shown or hidden.
engine::Node* buttonOf(const engine::Ref<engine::Text>& t) { return t ? t->GetNode()->Parent() : nullptr; }

}  // namespace

RateController* RateController::instance() { return last().get(); }

void RateController::Awake() {
    last() = this;
    // An address set in the scene wins over the deployment's.
    if (email.empty()) email = DeploymentSettings::Current().feedbackMail;
    SetGameName(gamename);
}

void RateController::SetGameName(const std::string& name) {
    gamename = name;
    using engine::i18n::Arg;
    if (titlegame) titlegame->SetPattern("Rate {0}", {Arg::Verbatim(gamename)});
    if (question) question->SetPattern("How would you rate {0}?", {Arg::Verbatim(gamename)});
}

void RateController::Start() {
    engine::Ref<RateController> self(this);
    // The handler is not taken off the slider in OnDestroy, so it tests the reference before using
    // the dialog.
    if (mainSlider) mainSlider->onValueChanged.Add([self](float) { if (self) self->SetLevelStart(); });
}

void RateController::OnDestroy() {
    // If a newer dialog has taken the place, destroying this one must not clear it.
    if (last().get() == this) last().reset();
}

void RateController::EnablePanelRate(bool value) {
    if (RatePanel) RatePanel->SetActive(value);
}

int RateController::StarsFor(float v) {
    if (v >= 0.8f && v <= 1.0f) return 5;
    if (v >= 0.6f && v < 0.8f) return 4;
    if (v >= 0.4f && v < 0.6f) return 3;
    if (v >= 0.2f && v < 0.4f) return 2;
    if (v > 0.01f && v < 0.2f) return 1;
    return 0;
}

void RateController::SetLevelStart() {
    // If NoThanks swapped the buttons earlier, touching the slider brings the plain refusal back
    // and hides the "don't ask" one.
    engine::Node* no = buttonOf(noRate);
    if (no && !no->ActiveSelf()) {
        no->SetActive(true);
        if (engine::Node* again = buttonOf(dontAgain)) again->SetActive(false);
    }
    _startCount = StarsFor(mainSlider ? mainSlider->Value() : 0);
    ShowStartRate(_startCount);
}

void RateController::ShowStartRate(int index) {
    // A count of 3 lights entries 0, 1 and 2 and turns the others off.
    for (std::size_t i = 0; i < startList.size(); ++i)
        if (startList[i]) startList[i]->SetActive(static_cast<int>(i) < index);
    ChangeText(index);
}

void RateController::ChangeText(int startCount) {
    if (startCount < 4) {
        setText(question, "That's bad. Would you like to give us some feedback instead?");
        setText(yesRate, "SEND FEEDBACK");
    } else {
        setText(question, "Awesome! Let's do it!");
        setText(yesRate, "RATE NOW!");
    }
}

void RateController::RateNow() {
    engine::Log::Info("Rate Now");
    EnablePanelRate(false);
    if (_startCount >= 4) {
        auto* services = ServiceController::instance();
        // Without a service controller or community part nothing opens, though the panel is closed
        // already.
        if (auto* community = services ? services->Communnity() : nullptr) community->OpenStoreGame();
    } else if (_startCount >= 2) {
        SendMail();
    }
}

void RateController::NoThanks() {
    engine::Log::Info("No Thanks");
    if (mainSlider) mainSlider->SetValue(0, false);
    _startCount = 0;
    // The flag is static, so dialogs share it: the first refusal clears it and puts the "don't
    // ask" button in place for the next opening, and later refusals leave the buttons alone.
    if (isCheckDontAgain) {
        isCheckDontAgain = false;
        if (engine::Node* again = buttonOf(dontAgain)) again->SetActive(true);
        if (engine::Node* no = buttonOf(noRate)) no->SetActive(false);
    }
    EnablePanelRate(false);
}

void RateController::DontShowAgain() {
    engine::Log::Info("Don't");
    engine::Prefs::SetInt(kDontAskKey, 1);
    EnablePanelRate(false);
}

void RateController::SendMail() {
    using engine::i18n::T;
    const std::string body = T("Hello guy!") + "\r\n" + T("Please comment so we can improve the game better.") + "\r\n" + T("Thank you!");
    // Subject and body are escaped because a raw & or space would break the address apart.
    engine::UrlOpener::Open("mailto:" + email + "?subject=" + MyEscapeURL(gamename) + "&body=" + MyEscapeURL(body));
}

std::string RateController::MyEscapeURL(const std::string& URL) { return engine::UrlOpener::EscapeForAddress(URL); }

}  // namespace QuarvelMobileAds
