/*
 * Shows the calendar that DailyResult stores; apart from the running tween it keeps no progress of
 * its own. Enabling the panel rolls the calendar on and draws it, and the next day to fill blinks
 * if today's is still open. After a win, Pass redraws and plays the fill, and each of its paths
 * leads to release, directly or through the gem claim panel, so that the popup queue can go on.
 * Blink and fill share tweener, so starting one has to end the other.
 */
#include "screens/DailyPuzzleRewarding.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "progress/DailyResult.h"
#include "progress/GameManager.h"
#include "progress/GameModes.h"
#include "screens/DailyClock.h"
#include "screens/DailyPuzzles.h"
#include "progress/Motion.h"

using engine::Prefs;

int64_t DailyPuzzleRewarding::lastCheck() const { return DailyResult::LastCheck(); }
void DailyPuzzleRewarding::setLastCheck(int64_t day) { DailyResult::SetLastCheck(day); }

int DailyPuzzleRewarding::playedDays() const { return DailyResult::PlayedDays(); }
void DailyPuzzleRewarding::setPlayedDays(int days) { DailyResult::SetPlayedDays(days); }

bool DailyPuzzleRewarding::playToday() const { return DailyResult::PlayToday(); }
void DailyPuzzleRewarding::setPlayToday(bool value) { DailyResult::SetPlayToday(value); }

void DailyPuzzleRewarding::OnEnable() { check(); }

void DailyPuzzleRewarding::OnDisable() { engine::KillTween(tweener); }

void DailyPuzzleRewarding::check() {
    // Rolled on before drawing, so that view reads the count as it stands today.
    DailyResult::RollCalendar();
    view();
}

void DailyPuzzleRewarding::view() {
    const int played = playedDays();
    for (size_t i = 0; i < dayImgs.size(); ++i) {
        if (!dayImgs[i]) continue;
        // With 3 days played, pictures 0 to 2 show and picture 3 is the next to fill. It is shown
        // again below only if today's day is still open.
        dayImgs[i]->GetNode()->SetActive(static_cast<int>(i) < played);
        // Blinking leaves a picture half faded, so full opacity is restored here.
        dayImgs[i]->SetColor({1, 1, 1, 1});
    }
    if (playToday()) {
        engine::KillTween(tweener);
        return;
    }
    if (played < static_cast<int>(dayImgs.size()) && dayImgs[static_cast<size_t>(played)]) {
        dayImgs[static_cast<size_t>(played)]->GetNode()->SetActive(true);
        blink();
    }
}

// One round fades to 0.8 and then to 0.3, 0.9 s each, and starts the next from its completion. The
// day is read again each round, and the blinking ends by itself once no picture is left.
void DailyPuzzleRewarding::blink() {
    engine::KillTween(tweener);
    const int day = playedDays();
    if (day >= static_cast<int>(dayImgs.size()) || !dayImgs[static_cast<size_t>(day)]) return;
    engine::Image* img = dayImgs[static_cast<size_t>(day)].get();
    engine::Ref<DailyPuzzleRewarding> self(this);
    tweener = engine::tweens::Fade(img, 0.8f, 0.9f).OnComplete([self, img] {
        if (!self) return;
        self->tweener = engine::tweens::Fade(img, 0.3f, 0.9f).OnComplete([self] {
            if (self) self->blink();
        });
    });
}

void DailyPuzzleRewarding::playFill() {
    // The win is already in the count, so the day to flash is the last one filled: 3 played days
    // give picture 2.
    const int day = playedDays() - 1;
    if (day < 0 || day >= static_cast<int>(dayImgs.size()) || !dayImgs[static_cast<size_t>(day)]) {
        release(0.45f);
        return;
    }
    engine::Node* target = dayImgs[static_cast<size_t>(day)]->GetNode();
    engine::Node* glowNode = target->ChildCount() > 0 ? target->Child(0) : nullptr;
    engine::Image* img = glowNode ? glowNode->GetComponent<engine::Image>() : nullptr;
    if (glowNode) glowNode->SetActive(true);
    engine::KillTween(tweener);
    engine::Ref<engine::Node> targetRef(target);
    engine::Ref<engine::Image> imgRef(img);
    engine::Ref<DailyPuzzleRewarding> self(this);
    // The day's glow follows its swell; with reduced motion the day does not swell and the glow
    // fades in and out over the same times instead.
    const bool still = Motion::Reduced();
    auto brighten = [self, targetRef, imgRef, still](bool rising) {
        if (!targetRef || !imgRef) return;
        // The swell runs from scale 1 to 2 and back, so the scale less 1 serves as the glow's
        // opacity: 1.5 gives 0.5.
        float glow = targetRef->LocalScale().x - 1;
        if (still && self && self->tweener.Duration() > 0) {
            const float t = std::min(1.0f, self->tweener.Elapsed() / self->tweener.Duration());
            glow = rising ? t : 1 - t;
        }
        imgRef->SetColor({1, 1, 1, glow});
    };
    tweener = Motion::Scale(target, 2.0f, 0.125f, engine::Ease::OutExpo).OnUpdate([brighten] { brighten(true); }).OnComplete(
        [self, targetRef, brighten] {
            if (!self || !targetRef) return;
            self->tweener =
                Motion::Scale(targetRef.get(), 1.0f, 0.6f, engine::Ease::OutQuart).OnUpdate([brighten] { brighten(false); }).OnComplete([self] {
                    if (!self) return;
                    if (self->playedDays() != kDays) {
                        self->release(0.45f);
                        return;
                    }
                    auto done = [self] {
                        if (self) self->release(0.45f);
                    };
                    if (self->claimGem) {
                        // On the seventh day done is handed to the claim panel instead of being
                        // called here, so the queue is not released while the gems are being
                        // shown.
                        self->claimGem->View(kWeekGems, self->gemIcon, kWeekTitle, done, true, "");
                        // Credited with the win that filled the seventh day.
                        self->claimGem->AlreadyCredited(kWeekGems, nullptr);
                    } else
                        done();
                });
        });
}

void DailyPuzzleRewarding::Pass() {
    engine::Log::Info("Daily Puzzle pass");
    // The win stored its day and its wait; here they are shown. Only the first win of a day fills.
    const auto result = DailyResult::Load();
    // The wait panel is refreshed for every win, including one that filled no day.
    if (auto* panel = DailyPuzzles::instance()) panel->Pass();
    if (!result || !result->filled) {
        release(0);
        return;
    }
    // Drawn before the flash, so that the newly filled day's picture is active when it swells.
    check();
    playFill();
}
