// Help during play: the paid hint that places a piece, the pointer at the hint button after a while
// without progress, and the tutorial of the very first level with its sliding hand.
#include "board/BoardSounds.h"
#include "board/PolygonDrag.h"
#include "board/PolygonGroup.h"
#include "board/SlotGenerator.h"
#include "engine/tween/NodeTweens.h"
#include "progress/DataManager.h"

namespace {

// Helps the player in three ways, all working on the pieces and slots of the open level. A paid
// hint equips a piece's cells at once and then plays the flight to their slots. The hint pointer
// runs on two timers, one for the wait and one for the showing. The tutorial is a routine that
// sleeps until CheckTutorialStep reports the current piece as rightly placed.
constexpr int kHintPrice = 25;
constexpr float kHintGrow = 0.2f, kHintFlight = 0.3f, kHintCheckDelay = 0.3f;
constexpr float kPointerWait = 24, kPointerShow = 7;
constexpr float kTutorialWait = 2;

}  // namespace

// ------------------------------------------------------------------------------------------ hint

void SlotGenerator::_Hint() {
    if (hintEquiping || finished || handShown() || isTutorial) return;
    // A hint that could place nothing is not sold.
    if (!groupGenerator || !groupGenerator->HasHint()) {
        BoardSounds::PlayError();
        return;
    }
    DataManager* dm = DataManager::instance();
    if (!dm || !dm->AddCoin(-kHintPrice)) {
        BoardSounds::PlayError();
        hintErrorEvt.Invoke();
        return;
    }
    playTime = 0;
    showHintHand(false);
    PolygonGroup* group = groupGenerator->GetHint();
    if (!group) return;  // HasHint found one; kept as a guard
    BoardSounds::Play(hintClip);
    // Set before placeHint, which clears it again when there is nothing to animate; set afterwards
    // it would stay true and block later hints.
    hintEquiping = true;
    clearHighlights();
    placeHint(group);
    KeepPlayState();  // the coins are spent in this frame: the piece they placed is kept with them
    autoHint = 0;
    // The win test comes 0.3 s after the purchase, before the flight ends at 0.2 + 0.3 = 0.5 s; it
    // need not wait, as placeHint has already equipped the cells.
    Invoke([this] { CheckWin(); }, kHintCheckDelay);
}

void SlotGenerator::placeHint(PolygonGroup* group) {
    for (PolygonDrag* cell : group->drags) {
        // A piece still flying back to the tray would fight the hint's flight.
        engine::KillTween(cell->tweener);
        engine::KillTween(cell->tweener1);
        PolygonSlot* slot = FindSlot(cell->posID);
        if (!slot) continue;
        cell->Pass(slot);
        slot->ViewEquipable(cell);
        viewSlots.push_back(slot);
        cell->Equip();
    }
    group->GetNode()->SetAsLastSibling();
    group->FadeOutline(0);
    engine::Node* dragParent = group->dragParent.get();
    if (!dragParent || group->drags.empty()) {
        hintEquiping = false;
        return;
    }
    engine::KillTween(group->tweener);
    engine::KillTween(group->tweener1);
    engine::KillTween(tweener);
    engine::KillTween(tweener1);
    engine::Ref<SlotGenerator> self(this);
    engine::Ref<PolygonDrag> first(group->drags.front());
    engine::Ref<engine::Node> parent(dragParent);
    const float lifted = group->LiftedScale();
    tweener = engine::tweens::Scale(dragParent, lifted, kHintGrow).OnComplete([self, first, parent, lifted] {
        if (!self || !first || !parent) return;
        PolygonSlot* slot = first->viewSlot.get();
        engine::Vector2 offset = slot ? slot->GetNode()->Position() - first->GetNode()->Position() : engine::Vector2{};
        engine::KillTween(self->tweener);
        self->tweener =
            engine::tweens::Move(parent.get(), parent->Position() + offset, kHintFlight).SetEase(engine::Ease::InQuad);
        engine::KillTween(self->tweener1);
        self->tweener1 = engine::tweens::Scale(parent.get(), lifted, kHintFlight)
                             .SetEase(engine::Ease::InQuad)
                             .OnComplete([self] {
                                 if (!self) return;
                                 self->Move();
                                 self->hintEquiping = false;
                             });
    });
}

// ---------------------------------------------------------------------------------- hint pointer

void SlotGenerator::showHintHand(bool on) {
    if (hintHand) hintHand->SetActive(on);
}

void SlotGenerator::stepHintPointer(float dt) {
    // The pointer's wait and show end on time on a still screen too.
    engine::Application* app = engine::Application::Current();
    if (autoHint < kPointerWait) app->WakeAtGameTime(app->GetTime().time() + (kPointerWait - autoHint - dt));
    else if (viewHint > 0) app->WakeAtGameTime(app->GetTime().time() + (viewHint - dt));
    if (autoHint < kPointerWait) {
        autoHint += dt;
        if (autoHint >= kPointerWait) {
            DataManager* dm = DataManager::instance();
            showHintHand(dm && dm->coin() >= kHintPrice);
            viewHint = kPointerShow;
        }
        return;
    }
    if (viewHint > 0) {
        viewHint -= dt;
        if (viewHint <= 0) {
            showHintHand(false);
            autoHint = 0;
        }
    }
}

// -------------------------------------------------------------------------------------- tutorial

void SlotGenerator::PlayTutorial() {
    stopTutorial();
    tutorialHandle_ = StartRoutine(tutorialRoutine(true));
}

engine::Routine SlotGenerator::tutorialRoutine(bool wait) {
    if (wait) {
        tutorialWaiting_ = true;
        co_await engine::WaitSeconds{kTutorialWait};
        tutorialWaiting_ = false;
        tutorialStep = 0;
        if (!teachStep()) co_return;
    }
    for (;;) {
        co_await engine::WaitUntil{[this] { return tutorialRight; }};
        if (!teachStep()) co_return;
    }
}

bool SlotGenerator::teachStep() {
    // A piece already on its own place (a play resumed after the game was stopped) was taught.
    while (groupGenerator && tutorialStep < static_cast<int>(groupGenerator->groups.size()) &&
           groupGenerator->groups[static_cast<size_t>(tutorialStep)]->equipedRight())
        ++tutorialStep;
    if (!groupGenerator || tutorialStep >= static_cast<int>(groupGenerator->groups.size())) {
        currentTutorialGroup.reset();
        tutorialStep = 0;
        return false;
    }
    tutorialRight = false;
    currentTutorialGroup = groupGenerator->groups[static_cast<size_t>(tutorialStep)];
    currentTutorialGroup->ShowTutorial(true);
    ViewTutorialSlots();
    return true;
}

void SlotGenerator::stopTutorial() {
    StopRoutine(tutorialHandle_);
    tutorialHandle_ = {};
    tutorialWaiting_ = false;
    HideHand();
}

void SlotGenerator::ViewTutorialSlots() {
    PolygonGroup* group = currentTutorialGroup.get();
    if (!group || group->drags.empty()) return;
    // The hand starts on the piece's cell nearest its middle, where a touch takes the piece, and
    // ends where the finger must let go for the piece, hanging above it, to land on its place.
    engine::Vector2 middle, release;
    int found = 0;
    for (PolygonDrag* cell : group->drags) {
        middle += cell->RestingCentre();
        PolygonSlot* slot = FindSlot(cell->posID);
        if (!slot) continue;
        slot->ViewTutorial(true);
        release += cell->TrayReleasePoint(slot->GetNode()->Position());
        ++found;
    }
    if (found == 0 || !hand) return;
    middle = middle / static_cast<float>(group->drags.size());
    engine::Vector2 touch = group->drags.front()->RestingCentre();
    for (PolygonDrag* cell : group->drags)
        if (engine::Vector2::Distance(cell->RestingCentre(), middle) < engine::Vector2::Distance(touch, middle))
            touch = cell->RestingCentre();
    hand->Play(touch, release / static_cast<float>(found));
}

void SlotGenerator::HideHand() {
    if (hand) hand->Stop();
    if (PolygonGroup* group = currentTutorialGroup.get()) group->ShowTutorial(false);
}

// Other pieces, and the current one while wrongly placed, leave the tutorial where it is.
void SlotGenerator::CheckTutorialStep(PolygonGroup* group) {
    if (!group || group != currentTutorialGroup.get() || !group->equipedRight()) return;
    tutorialRight = true;
    tutorialStep += 1;
}

void SlotGenerator::setTutorial(bool on) {
    isTutorial = on;
    if (hintBtn) hintBtn->SetInteractable(!on);
}

bool SlotGenerator::handShown() const { return hand && hand->GetNode()->ActiveSelf(); }
