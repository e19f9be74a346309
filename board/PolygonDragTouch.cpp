// The player's hand on a piece: touch lifts it (to board size from the tray, with a pop off the
// board), every move runs the board's fit test, and release lands it or sends it back to the tray.
#include <algorithm>
#include <limits>

#include "board/BoardSounds.h"
#include "board/PolygonDrag.h"
#include "board/PolygonGroup.h"
#include "board/PolygonSlot.h"
#include "board/SlotGenerator.h"
#include "engine/render/Camera.h"
#include "engine/tween/NodeTweens.h"
#include "progress/Motion.h"

namespace {

constexpr float kLiftSeconds = 0.1f;
constexpr float kPopSeconds = 0.15f;
constexpr float kReturnSeconds = 0.2f;
constexpr float kLandSeconds = 0.1f;
const engine::Vector2 kAboveFinger{0, 0.45f};  // doubled by the lift: 0.9 world units
constexpr int kTouchVibration = 5;             // ms
constexpr int kLandVibration = 10;

// Returns false and leaves `world` untouched when there is no main camera; the handlers then drop
// the event and keep the last mousePos.
bool toWorld(engine::Vector2 screen, engine::Vector2& world) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return false;
    world = camera->ScreenToWorldPoint(screen);
    return true;
}

}  // namespace

// Besides filtering touches, this is the null check for the handlers: once it returns false,
// board, group and dragParent all exist and are used unchecked. During a tutorial only the current
// tutorial piece reacts.
bool PolygonDrag::ignoresTouch() const {
    SlotGenerator* board = SlotGenerator::instance();
    PolygonGroup* group = polygonGroup();
    if (!board || !group || !dragParentNode()) return true;
    if (board->finished) return true;
    return board->isTutorial && board->currentTutorialGroup.get() != group;
}

engine::Node* PolygonDrag::dragParentNode() const {
    PolygonGroup* group = polygonGroup();
    return group ? group->dragParent.get() : nullptr;
}

void PolygonDrag::stopTweens() {
    engine::KillTween(tweener);
    engine::KillTween(tweener1);
}

namespace {

// The reference point of a piece's cells at the given world places: the mean x of the columns (the
// first cell met in each) plus a quarter of the mask's width, at the lowest cell's y.
template <class PlaceOf>
engine::Vector2 bottomOf(const std::vector<PolygonDrag*>& cells, float maskWidth, PlaceOf&& placeOf) {
    float sumX = 0;
    int columns = 0;
    float lowest = std::numeric_limits<float>::max();
    for (size_t i = 0; i < cells.size(); ++i) {
        engine::Vector2 p = placeOf(cells[i]);
        lowest = std::min(lowest, p.y);
        bool seen = std::any_of(cells.begin(), cells.begin() + static_cast<long>(i),
                                [&](PolygonDrag* d) { return d->posID.x == cells[i]->posID.x; });
        if (!seen) {
            sumX += p.x;
            ++columns;
        }
    }
    return {sumX / static_cast<float>(columns) + maskWidth / 400.0f, lowest};
}

}  // namespace

float PolygonDrag::liftedScale() const {
    PolygonGroup* group = polygonGroup();
    return group ? group->LiftedScale() : PolygonGroup::kLiftedScale;
}

engine::Vector2 PolygonDrag::getGroupBottom() const {
    PolygonGroup* group = polygonGroup();
    if (!group || group->drags.empty()) return GetNode()->Position();
    return bottomOf(group->drags, maskImage ? maskImage->RectSize().x : 0,
                    [](const PolygonDrag* d) { return d->GetNode()->Position(); });
}

engine::Vector2 PolygonDrag::RestingPosition() const {
    PolygonGroup* group = polygonGroup();
    if (!group) return GetNode()->Position();
    // At rest the cells layer lies at the piece's origin at scale 1.
    return group->GetNode()->TransformPoint(GetNode()->LocalPosition());
}

engine::Vector2 PolygonDrag::RestingCentre() const {
    PolygonGroup* group = polygonGroup();
    if (!group) return GetNode()->Position();
    // The mask's node sits at the middle of the cell's box.
    return group->GetNode()->TransformPoint(GetNode()->LocalPosition() +
                                            (maskImage ? maskImage->LocalPosition() : engine::Vector2{}));
}

engine::Vector2 PolygonDrag::TrayReleasePoint(engine::Vector2 place) const {
    PolygonGroup* group = polygonGroup();
    if (!group || group->drags.empty()) return place;
    // The lift doubles the piece about the finger and keeps its reference point 0.9 world units
    // above it, wherever the piece was touched: the cell's offset from that point doubles too.
    const engine::Vector2 bottom = bottomOf(group->drags, maskImage ? maskImage->RectSize().x : 0,
                                            [](const PolygonDrag* d) { return d->RestingPosition(); });
    return place - (RestingPosition() - bottom + kAboveFinger) * group->LiftedScale();
}

void PolygonDrag::OnPointerDown(const engine::PointerEventData& e) {
    // A touch while the level opens cuts the opening short and takes the piece at once.
    if (SlotGenerator* board = SlotGenerator::instance(); board && board->Opening()) board->EndOpening();
    if (ignoresTouch()) return;
    engine::Vector2 world;
    if (!toWorld(e.position, world)) return;
    PolygonGroup* group = polygonGroup();
    engine::Node* dragParent = dragParentNode();
    group->StopSignal();  // a shaking piece is taken from where it lies
    startScale = dragParent->LocalScale().x;
    currentScale = startScale;
    group->GetNode()->SetAsLastSibling();
    mousePos = world;
    dragOffset = dragParent->Position() - mousePos;
    BoardSounds::Play(touchClip);
    BoardSounds::Vibrate(kTouchVibration);
    stopTweens();
    // Caught on its way back to the tray (a restart): the flight stops where the finger took it.
    engine::KillTween(group->tweener);
    engine::KillTween(group->tweener1);
    group->FadeOutline(PolygonGroup::kHeldOutline);
    if (group->equiped())
        liftFromBoard(dragParent);
    else
        liftFromTray(dragParent);
}

void PolygonDrag::liftFromBoard(engine::Node* dragParent) {
    bottomOffset = {0, 0};
    engine::Ref<PolygonDrag> self(this);
    engine::Ref<engine::Node> parent(dragParent);
    tweener = engine::Tween::Virtual(0, 1, kPopSeconds, [self, parent](float t) {
                  PolygonDrag* d = self.get();
                  if (!d || !parent) return;
                  d->currentScale = d->liftedScale() * (d->clickAC ? Motion::Curve(*d->clickAC, t) : 1.0f);
                  parent->SetLocalScale(d->currentScale);
                  parent->SetPosition(d->mousePos + d->dragOffset * (d->currentScale / d->startScale));
              }).SetTarget(dragParent);
    polygonGroup()->Unequip();
}

void PolygonDrag::liftFromTray(engine::Node* dragParent) {
    engine::Vector2 b = getGroupBottom();
    bottomOffset = mousePos - b + kAboveFinger;
    SlotGenerator* board = SlotGenerator::instance();
    if (board && board->currentTutorialGroup.get() == polygonGroup()) board->HideHand();
    engine::Ref<PolygonDrag> self(this);
    tweener = engine::tweens::Scale(dragParent, liftedScale(), kLiftSeconds)
                  .SetEase(Motion::Calm(engine::Ease::OutBack))
                  .OnUpdate([self] {
                      PolygonDrag* d = self.get();
                      engine::Node* parent = d ? d->dragParentNode() : nullptr;
                      if (!parent) return;
                      d->currentScale = parent->LocalScale().x;
                      d->followPointer(parent);
                  });
}

// Scales the grip with the piece: from startScale 1 to 2 the offset doubles, while a piece caught
// at 1.6 needs only 2 / 1.6 = 1.25.
void PolygonDrag::followPointer(engine::Node* dragParent) {
    dragParent->SetPosition(mousePos + (bottomOffset + dragOffset) * (currentScale / startScale));
}

void PolygonDrag::OnDrag(const engine::PointerEventData& e) {
    if (ignoresTouch()) return;
    engine::Vector2 world;
    if (!toWorld(e.position, world)) return;
    mousePos = world;
    followPointer(dragParentNode());
    // Runs after the move, since the fit test works on where the cells are now.
    polygonGroup()->ScanEquip();
}

void PolygonDrag::OnPointerUp(const engine::PointerEventData&) {
    if (ignoresTouch()) {
        // The play ended (moves or time ran out) while this piece was in the air: it would float
        // there until the next level, so it goes back to the tray quietly.
        PolygonGroup* group = polygonGroup();
        engine::Node* dragParent = dragParentNode();
        // Only a piece left in the air qualifies: one at rest has scale 1, one on the board is
        // equipped, and an active tweener1 means it is already flying back.
        if (group && dragParent && !group->equiped() && dragParent->LocalScale().x != 1 &&
            !tweener1.IsActive()) {
            engine::KillTween(tweener);
            tweener = engine::tweens::Scale(dragParent, 1, kReturnSeconds).SetEase(engine::Ease::InQuad);
            tweener1 = engine::tweens::LocalMove(dragParent, {0, 0}, kReturnSeconds).SetEase(engine::Ease::InQuad);
            group->FadeOutline(1);
        }
        return;
    }
    SlotGenerator* board = SlotGenerator::instance();
    PolygonGroup* group = polygonGroup();
    engine::Node* dragParent = dragParentNode();
    // Tests once more at the release point, so CheckEquip does not rely on the last drag event.
    group->ScanEquip();
    bool ok = board->CheckEquip();
    // A quick release can come before the 0.1 s lift has ended; its updates would keep pulling the
    // piece to the pointer against the return or landing.
    engine::KillTween(tweener);
    if (!ok) {
        sendBack(dragParent);
        board->KeepPlayState();  // a piece taken off the board is back in the tray
        return;
    }
    land(dragParent);
    if (group->equipedRight()) board->autoHint = 0;
    board->CheckWin();
    if (board->currentTutorialGroup.get() == group) board->CheckTutorialStep(group);
    // Counts a move only if the first cell's slot differs from the last landing, so putting a
    // piece back where it was costs nothing. The state is kept after this, with the move counted.
    group->Equip();
    board->KeepPlayState();
}

// Expects the caller to have killed tweener. Scale and move take the same time, so the cells reach
// rest size just as they cover the outline at local (0, 0).
void PolygonDrag::sendBack(engine::Node* dragParent) {
    engine::KillTween(tweener1);
    if (PolygonGroup* group = polygonGroup()) group->FadeOutline(1);
    tweener = engine::tweens::Scale(dragParent, 1, kReturnSeconds).SetEase(engine::Ease::InQuad);
    engine::Ref<PolygonDrag> self(this);
    tweener1 = engine::tweens::LocalMove(dragParent, {0, 0}, kReturnSeconds)
                   .SetEase(engine::Ease::InQuad)
                   .OnComplete([self] {
                       // Sound and tutorial marks wait for the arrival; a touch during the flight
                       // kills both tweens first.
                       PolygonDrag* d = self.get();
                       if (!d) return;
                       BoardSounds::Play(d->returnClip);
                       SlotGenerator* board = SlotGenerator::instance();
                       if (board && board->isTutorial && board->currentTutorialGroup.get() == d->polygonGroup())
                           board->ViewTutorialSlots();
                   });
}

void PolygonDrag::land(engine::Node* dragParent) {
    dragParent->SetLocalScale(liftedScale());
    if (PolygonGroup* group = polygonGroup()) group->FadeOutline(0);
    PolygonSlot* slot = equipSlot.get();
    engine::Vector2 offset = slot ? slot->GetNode()->Position() - GetNode()->Position() : engine::Vector2{};
    engine::Ref<PolygonDrag> self(this);
    tweener = engine::tweens::Move(dragParent, dragParent->Position() + offset, kLandSeconds)
                  .SetEase(engine::Ease::InQuad)
                  .OnComplete([self] {
                      if (!self) return;
                      BoardSounds::Play(self->equipClip);
                      BoardSounds::Vibrate(kLandVibration);
                  });
}
