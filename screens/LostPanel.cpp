/*
 * Runs the revive offer in stages driven by Update. View sets up the texts and buttons and keeps
 * the callback; Update waits out a delay, then ticks the number down; at zero waitForChoice leaves
 * the offer standing until a tap. _revive runs the kept callback, directly for the free revive or
 * from the advert's callback otherwise. It also sets alreadyRevive, which makes the next View end
 * in defeat unless Reset has cleared it.
 */
#include "screens/LostPanel.h"

#include "board/SlotGenerator.h"
#include "engine/core/Application.h"
#include "engine/math/Random.h"
#include "engine/storage/Prefs.h"
#include "progress/GameManager.h"
#include "progress/SoundManager.h"
#include "services/BridgeController.h"

namespace {

constexpr int kUsedFreeRevive = 2021;
constexpr float kCountdownDelay = 2;
constexpr int kCountdownFrom = 5;

void show(const engine::Ref<engine::Node>& node, bool on) {
    if (node) node->SetActive(on);
}
void play(const std::shared_ptr<engine::AudioClip>& clip) {
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(clip);
}
double now() { return engine::Application::Current()->GetTime().time(); }

}  // namespace

const char* const LostPanel::kKeepTrying[4] = {"It's not over yet. Keep trying!", "Continue where you left off!",
                                               "Do not give up!", "Let's Finish It."};
const char* const LostPanel::kAlmostDone[4] = {"You're almost done. Take this!", "You played well! Just need a little help.",
                                               "Take a break, you will find out.", "Good luck!"};
const char* const LostPanel::kDefeatLines[4] = {"You will play better next time.", "This challenge is still here.",
                                                "Maybe next time.", "..."};

bool LostPanel::showAds() { return engine::Prefs::GetInt("revive", 0) == kUsedFreeRevive; }
void LostPanel::setShowAds(bool value) { engine::Prefs::SetInt("revive", value ? kUsedFreeRevive : 0); }

// Switching the node off and on restarts whatever on it begins when it is enabled.
void LostPanel::replay(engine::Node* node) {
    if (!node) return;
    node->SetActive(false);
    node->SetActive(true);
}

void LostPanel::showCountdown(bool on) {
    if (countdownText) countdownText->GetNode()->SetActive(on);
    show(countdownObj, on);
}

void LostPanel::placeButtons(bool choice) {
    if (!reviveBtn || !continueBtn) return;
    engine::Node* revive = reviveBtn->GetNode();
    engine::Node* leave = continueBtn->GetNode();
    // The scene's positions are recorded once, before the first move. Recording them on a later
    // call could take the choice positions for the original ones.
    if (!placed_) {
        revivePos_ = revive->LocalPosition();
        continuePos_ = leave->LocalPosition();
        placed_ = true;
    }
    revive->SetLocalPosition(choice ? choiceRevivePos : revivePos_);
    leave->SetLocalPosition(choice ? choiceContinuePos : continuePos_);
}

void LostPanel::View(const std::string& offer, int amount, ERule rule, bool, std::function<void()> callBack) {
    const bool ads = showAds();
    show(adsObj, ads);
    show(hand, !ads);
    if (contentText) contentText->SetPattern(offer, {engine::i18n::Arg::Num(amount)});
    show(defeatObj, false);
    if (continueBtn) continueBtn->GetNode()->SetActive(false);
    if (reviveBtn) reviveBtn->GetNode()->SetActive(true);
    // Any other rule leaves both of these marks as they were.
    if (rule == ERule::limit_time) {
        show(timeOutObj, true);
        show(outOfMoveObj, false);
    } else if (rule == ERule::limit_move) {
        show(outOfMoveObj, true);
        show(timeOutObj, false);
    }
    choosing = false;
    placeButtons(false);
    showCountdown(false);
    // The revive was already used, so no countdown is armed and the callback is dropped; Update
    // returns early in this state.
    if (alreadyRevive) {
        defeat();
    } else {
        t_time = kCountdownDelay;
        wait = kCountdownFrom;
        if (countdownText) countdownText->SetText(engine::i18n::Number(kCountdownFrom));
        SlotGenerator* board = SlotGenerator::instance();
        // Exactly 0.6 already counts as almost done; without a board the general lines are used.
        const bool almost = board && board->rightPercent() >= 0.6f;
        const char* const* lines = almost ? kAlmostDone : kKeepTrying;
        if (inspirationText) inspirationText->SetKey(lines[engine::Random::Range(0, 4)]);
        reviveAction = std::move(callBack);
    }
    GetNode()->SetActive(true);
}

// The number's node being active tells the two stages apart. While it is hidden, t_time is the
// delay left, counted down by frame time; once it shows, t_time is the game time of the next tick.
// With a delay of 2 and a start of 5, the choice comes about 7 seconds after opening.
void LostPanel::Update() {
    if (alreadyRevive || choosing || !countdownText) return;
    engine::Node* number = countdownText->GetNode();
    if (!number->ActiveSelf()) {
        if (t_time > 0) {
            t_time -= engine::Application::Current()->GetTime().deltaTime();
            // Asks for a frame when the delay ends, so the countdown does not depend on something
            // else waking the application.
            engine::Application::Current()->WakeAtGameTime(now() + t_time);
            return;
        }
        showCountdown(true);
        t_time = now() + 1;
        play(countClip);
        return;
    }
    // The small margin is needed because the test below is strict: a frame at exactly t_time would
    // not tick.
    if (wait > 0) engine::Application::Current()->WakeAtGameTime(t_time + 1e-3);  // the next second, on time
    if (wait <= 0 || now() <= t_time) return;
    wait -= 1;
    t_time = now() + 1;
    play(countClip);
    countdownText->SetText(engine::i18n::Number(wait));
    replay(number);
    if (wait == 0) waitForChoice();
}

void LostPanel::waitForChoice() {
    choosing = true;
    showCountdown(false);
    placeButtons(true);
    if (reviveBtn) reviveBtn->GetNode()->SetActive(true);
    if (continueBtn) continueBtn->GetNode()->SetActive(true);
}

void LostPanel::_revive() {
    // At zero the offer is still valid only while choosing is set, so a tap on a panel with no
    // offer running does nothing.
    if (wait <= 0 && !choosing) return;
    alreadyRevive = true;
    // The first revive costs nothing. Storing the flag afterwards makes later offers show the
    // advert mark and take the advert path.
    if (!showAds()) {
        if (reviveAction) reviveAction();
        setShowAds(true);
        show(hand, false);
        return;
    }
    auto* bridge = Quarvel::Bridge::BridgeController::instance();
    if (!bridge) return;
    // The panel may be gone by the time the advert reports back, so the callback checks this
    // reference first.
    engine::Ref<LostPanel> self(this);
    bridge->ShowRewardedAd(
        [self] {
            if (!self) return;
            if (self->reviveAction) self->reviveAction();
            GameManager* gm = GameManager::instance();
            if (auto* b = Quarvel::Bridge::BridgeController::instance())
                b->TrackingDataGame("daily_challenge_" + (gm ? gm->ruleSet() : std::string()));
        },
        {});
}

// View calls this before it activates the panel, so the offer's parts are already hidden when the
// panel appears.
void LostPanel::defeat() {
    choosing = false;
    showCountdown(false);
    placeButtons(false);
    show(timeOutObj, false);
    show(outOfMoveObj, false);
    if (reviveBtn) reviveBtn->GetNode()->SetActive(false);
    show(defeatObj, true);
    if (continueBtn) continueBtn->GetNode()->SetActive(true);
    if (!inspirationText) return;
    engine::Node* line = inspirationText->GetNode();
    // The line is hidden while its text changes, then enabled again with the new one.
    line->SetActive(false);
    inspirationText->SetKey(kDefeatLines[engine::Random::Range(0, 4)]);
    line->SetActive(true);
}
