/*
 * Decides when to ask for a rating and carries the answer through. Check() tests the play count,
 * the stored rating and the stored time before it calls Show(), which resets the prompt.
 * _ChoseStar() records the choice and _Rate() sends it to the bridge or to a mail; both ways end
 * in Thank(), which asks for the prompt to be closed after a delay.
 */
#include "rewards/RateGame.h"

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "engine/storage/Prefs.h"
#include "engine/text/Translate.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/GameModes.h"
#include "services/BridgeController.h"

using engine::Prefs;

int64_t RateGame::nextAppear() {
    // Never further ahead than one wait from now: a minute stored beyond (a damaged store) reads as due.
    const int64_t at = GameManager::readStamp(kNextAppearKey);
    // Ticks are cut down to whole minutes, the unit the stored stamp uses.
    const int64_t now = GameManager::span().ticks / (engine::TimeSpan::kTicksPerSecond * 60);
    return at > now + kMinutesBetween ? 0 : at;
}
void RateGame::setNextAppear(int64_t minutes) { GameManager::writeStamp(kNextAppearKey, minutes); }
bool RateGame::rated() { return Prefs::GetInt(kRatedKey, 0) == kStoredTrue; }

void RateGame::Check() {
    DataManager* dm = DataManager::instance();
    const int playCount = dm ? dm->playCount : 0;
    // Passes at 10, 20, 30 plays and so on. Zero needs its own test because 0 % 10 is also 0.
    if (playCount == 0 || playCount % 10 != 0) return;
    // A player who has sent a rating is not asked again.
    if (rated()) return;
    const engine::TimeSpan span = GameManager::span();
    const int64_t minutes = span.ticks / (engine::TimeSpan::kTicksPerSecond * 60);
    if (minutes < nextAppear()) return;
    // Stored before the prompt shows, so one that is dismissed without a rating still starts the
    // wait.
    setNextAppear(minutes + kMinutesBetween);
    Show();
}

void RateGame::Show() {
    engine::KillTween(closing_);
    // While look is set _ChoseStar() returns at once, so toggles changed by code are not taken for
    // a choice.
    look = true;
    for (auto& t : starTgls)
        if (t) t->SetIsOn(false, false);
    look = false;
    star = 0;
    if (rateBtn) rateBtn->SetInteractable(false);
    for (auto& n : askObjs)
        if (n) n->SetActive(true);
    if (thanksObj) thanksObj->SetActive(false);
    GetNode()->SetActive(true);
}

void RateGame::Thank() {
    for (auto& n : askObjs)
        if (n) n->SetActive(false);
    if (thanksObj) thanksObj->SetActive(true);
    // A delayed call rather than a routine of this prompt: closing hides the prompt's node, which
    // would stop a routine of its own while it runs.
    engine::Ref<RateGame> self(this);
    engine::KillTween(closing_);
    closing_ = engine::Tween::DelayedCall(kThanksSeconds, [self] {
        // The prompt may have been closed by hand during the wait; then the event is not sent.
        if (self && self->IsShown()) self->autoCloseEvt.Invoke();
    });
}

void RateGame::_ChoseStar(engine::Toggle* toggle) {
    if (look) return;
    look = true;
    // star is an index from 0: tapping the third toggle gives 2, and the loop below lights toggles
    // 0, 1 and 2.
    for (std::size_t i = 0; i < starTgls.size(); ++i)
        if (starTgls[i].get() == toggle) star = static_cast<int>(i);
    for (std::size_t i = 0; i < starTgls.size(); ++i)
        if (starTgls[i]) starTgls[i]->SetIsOn(static_cast<int>(i) <= star);
    if (rateBtn) rateBtn->SetInteractable(true);
    look = false;
}

void RateGame::_Rate() {
    if (rateBtn) rateBtn->SetInteractable(false);
    // Stored for both outcomes and before either starts, so a low rating also ends the asking.
    Prefs::SetInt(kRatedKey, kStoredTrue);
    // The fourth star gives 3 and goes to the bridge; the third gives 2 and goes to the mail.
    if (star > 2) {
        engine::Ref<RateGame> self(this);
        auto done = [self] { if (self) self->Thank(); };
        if (auto* bridge = Quarvel::Bridge::BridgeController::instance())
            bridge->RateGame(done);
        else
            done();
        return;
    }
    SendMail();
}

std::string RateGame::MailAddress() const {
    // Subject and body are escaped separately, before they are joined, so that an & or a line
    // break inside them is not read as part of the address syntax.
    const std::string subject = MyEscapeURL(gamename);
    const std::string body =
        MyEscapeURL(engine::i18n::T(kMailLines[0]) + "\r\n" + engine::i18n::T(kMailLines[1]) + "\r\n" + engine::i18n::T(kMailLines[2]));
    return "mailto:" + emailAndroid + "?subject=" + subject + "&body=" + body;
}

void RateGame::SendMail() {
    engine::UrlOpener::Open(MailAddress());
    // Thanks follow at once, whether or not a mail is sent.
    Thank();
}

std::string RateGame::MyEscapeURL(const std::string& URL) { return engine::UrlOpener::EscapeForAddress(URL); }
