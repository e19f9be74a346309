#include "board/PolygonGroup.h"

#include <cmath>

#include "board/SlotGenerator.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Graphic.h"
#include "progress/ComfortSettings.h"
#include "progress/Motion.h"

namespace {

constexpr float kRestartSeconds = 0.3f;
constexpr float kSignalSeconds = 0.45f;
constexpr float kOutlineSeconds = 0.2f;
constexpr float kShakeWidth = 0.12f;  // world units either side
constexpr float kShakeSwings = 3;
constexpr float kFlashPeak = 0.3f;    // share of the feedback spent reaching the flash colour
constexpr float kPi = 3.14159265f;

engine::Color mix(engine::Color a, engine::Color b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

// The pool rule of the pieces: the first member that is not shown itself, else a new copy. A member's
// own flag is what counts, so a piece whose cells layer was hidden at the end of a level still hands
// out each cell once.
template <class T, class Make>
T* takeHidden(std::vector<T*>& pool, Make&& make) {
    for (T* member : pool)
        if (member && !member->GetNode()->ActiveSelf()) return member;
    T* fresh = make();
    if (fresh) pool.push_back(fresh);
    return fresh;
}

}  // namespace

void PolygonGroup::SetData(const GroupData& groupData, Vector2Int posOffset, float scaleRatio,
                           Vector2Int pictureSize, std::shared_ptr<engine::Texture> texture) {
    engine::Node* node = GetNode();
    // Built while hidden: showing and hiding the cells and their borders is then only a flag each,
    // and the piece's tree wakes once, as it is finally left, when the piece is shown at the end.
    node->SetActive(false);
    StopSignal();
    // Animations of the previous level (a return flight, the end-of-level fade) must not reach the new piece.
    engine::KillTween(tweener);
    engine::KillTween(tweener1);
    engine::KillTween(outline_);
    if (slotParent) slotParent->SetAlpha(1);
    resetDrag();
    node->SetLocalScale(groupScale * trayGrowth);
    for (PolygonSlot* slot : slots) slot->GetNode()->SetActive(false);
    for (PolygonDrag* drag : drags) {
        drag->GetNode()->SetActive(false);
        drag->ReleasePicture();  // a pooled cell must not keep an earlier level's picture alive
    }
    slots.clear();
    drags.clear();
    const engine::Vector2 offset{static_cast<float>(posOffset.x), static_cast<float>(posOffset.y)};
    for (const PolygonData& cell : groupData.polygonDatas) {
        PolygonSlot* slot = GetSlot();
        PolygonDrag* drag = GetDrag();
        if (!slot || !drag) break;  // templates not wired: the piece stays as far as it got
        slot->SetPos(cell.posID, offset, scaleRatio, 1);
        slots.push_back(slot);
        drag->SetData(cell.posID, offset, scaleRatio, pictureSize, texture);
        drag->GetNode()->SetActive(true);
        drags.push_back(drag);
    }
    node->SetLocalPosition(groupData.groupPos);
    calculateNeighbors(scaleRatio);
    node->SetActive(true);
}

bool PolygonGroup::equiped() const { return !drags.empty() && drags.front()->equipSlot; }

bool PolygonGroup::equipedRight() const {
    if (drags.empty()) return false;
    PolygonSlot* slot = drags.front()->equipSlot.get();
    return slot && slot->EquipRight();
}

void PolygonGroup::calculateNeighbors(float scaleRatio) {
    if (!originSlot) return;
    // Only borders between cells of this piece are hidden, on the outline and on the cells alike.
    ForEachNeighbourPair(slots, originSlot->normalSize.x * scaleRatio, [this](size_t i, size_t j, float angle) {
        slots[i]->SetNeighborAngle(angle, false);
        drags[i]->SetNeighborAngle(angle, false);
        slots[j]->SetNeighborAngle(angle, true);
        drags[j]->SetNeighborAngle(angle, true);
    });
}

void PolygonGroup::resetDrag() {
    lastEquipPos = {-1, -1};
    if (!dragParent) return;
    dragParent->SetLocalScale(1);
    dragParent->SetLocalPosition({0, 0});
}

void PolygonGroup::ShowTutorial(bool show) {
    for (PolygonDrag* drag : drags) drag->ShowTutorialObj(show);
}

engine::Vector2 PolygonGroup::GetCenter() const {
    if (slots.empty()) return GetNode()->Position();
    engine::Vector2 sum;
    for (PolygonSlot* slot : slots) sum += slot->GetNode()->Position();
    return sum / static_cast<float>(slots.size());
}

void PolygonGroup::ScanEquip() {
    if (SlotGenerator* board = SlotGenerator::instance()) board->ScanEquip(drags);
}

void PolygonGroup::Equip() {
    if (drags.empty() || !drags.front()->equipSlot) return;
    PosID p = drags.front()->equipSlot->GetPosID();
    if (p == lastEquipPos) return;
    lastEquipPos = p;
    if (SlotGenerator* board = SlotGenerator::instance()) board->Move();
}

void PolygonGroup::Unequip() {
    for (PolygonDrag* drag : drags) drag->Unequip();
}

void PolygonGroup::FadeOutline(float alpha) {
    engine::KillTween(outline_);
    if (slotParent) outline_ = engine::tweens::Fade(slotParent.get(), alpha, kOutlineSeconds);
}

void PolygonGroup::Hide(float duration) {
    engine::KillTween(outline_);
    engine::KillTween(tweener);
    if (!slotParent) return;
    engine::Ref<engine::Node> cells(dragParent.get());
    tweener = engine::tweens::Fade(slotParent.get(), 0, duration)
                  .SetEase(engine::Ease::InQuad)
                  .OnComplete([cells] {
                      if (cells) cells->SetActive(false);
                  });
}

void PolygonGroup::Restart() {
    StopSignal();
    FadeOutline(1);
    Unequip();
    engine::KillTween(tweener);
    engine::KillTween(tweener1);
    if (!dragParent) return;
    tweener = engine::tweens::Scale(dragParent.get(), 1, kRestartSeconds).SetEase(engine::Ease::InQuad);
    tweener1 = engine::tweens::LocalMove(dragParent.get(), {0, 0}, kRestartSeconds).SetEase(engine::Ease::InQuad);
}

void PolygonGroup::Reset() {
    StopSignal();
    engine::KillTween(outline_);
    engine::KillTween(tweener);  // a fade still running would hide the cells again
    if (slotParent) slotParent->SetAlpha(1);
    if (dragParent) dragParent->SetActive(true);
    Unequip();
}

void PolygonGroup::setEdgeColor(engine::Color color) {
    for (PolygonDrag* cell : drags)
        for (auto* edge : {&cell->topRight, &cell->lowerRight, &cell->lower, &cell->lowerLeft, &cell->topLeft, &cell->top})
            if (*edge)
                if (auto* image = (*edge)->GetComponent<engine::Graphic>()) image->SetColor(color);
}

void PolygonGroup::setContrastEdges(bool on) {
    if (on == contrastEdges_) return;
    contrastEdges_ = on;
    for (PolygonDrag* cell : drags) {
        int k = 0;
        for (auto* edge : {&cell->topRight, &cell->lowerRight, &cell->lower, &cell->lowerLeft, &cell->topLeft, &cell->top}) {
            engine::Node* node = edge->get();
            const bool dark = k++ % 2 == 0;
            if (!node) continue;
            if (on && edgeWidth_ == 0) edgeWidth_ = node->RectSize().y;
            const float width = on ? edgeWidth_ * kContrastEdgeThickness : edgeWidth_;
            if (width > 0) node->SetRectSize({node->RectSize().x, width});
            if (auto* image = node->GetComponent<engine::Graphic>())
                image->SetColor(on ? (dark ? misplacedDark : misplacedLight) : edgeColor_);
        }
    }
}

void PolygonGroup::SignalMisplaced() {
    engine::Node* cells = dragParent.get();
    if (!cells || drags.empty()) return;
    StopSignal();
    shakeBase_ = cells->Position();
    PolygonDrag* first = drags.front();
    engine::Graphic* edge = first->top ? first->top->GetComponent<engine::Graphic>() : nullptr;
    edgeColor_ = edge ? edge->GetColor() : engine::Color::Hex(0xffffff);
    engine::Ref<PolygonGroup> self(this);
    const bool contrast = ComfortSettings::HighContrast();
    // Sideways swings that die away, so the piece ends exactly where it lay (also when cut short).
    shake_ = engine::Tween::Virtual(0, 1, kSignalSeconds, [self](float t) {
                 PolygonGroup* g = self.get();
                 if (!g || !g->dragParent) return;
                 float dx = Motion::Shake(kShakeWidth * std::sin(t * kShakeSwings * 2 * kPi) * (1 - t));
                 g->dragParent->SetPosition(g->shakeBase_ + engine::Vector2{dx, 0});
             })
                 .SetEase(engine::Ease::Linear)
                 .SetTarget(cells);
    flash_ = engine::Tween::Virtual(0, 1, kSignalSeconds, [self, contrast](float t) {
                 PolygonGroup* g = self.get();
                 if (!g) return;
                 if (contrast) {
                     // Not a change of hue alone: the borders stand out by shape for the whole signal.
                     g->setContrastEdges(t < 1);
                     return;
                 }
                 float k = t < kFlashPeak ? t / kFlashPeak : 1 - (t - kFlashPeak) / (1 - kFlashPeak);
                 g->setEdgeColor(mix(g->edgeColor_, g->misplacedEdge, k));
             })
                 .SetEase(engine::Ease::Linear)
                 .SetTarget(cells);
}

void PolygonGroup::StopSignal() {
    engine::KillTween(shake_, true);
    engine::KillTween(flash_, true);
}

PolygonSlot* PolygonGroup::GetSlot() {
    PolygonSlot* origin = originSlot.get();
    if (!origin || !slotPrefab || !slotParent) return nullptr;
    return takeHidden(slotsPool, [&]() -> PolygonSlot* {
        PolygonSlot* copy = slotPrefab.Instantiate<PolygonSlot>(slotParent->GetNode());
        if (copy) copy->normalSize = origin->normalSize;
        return copy;
    });
}

PolygonDrag* PolygonGroup::GetDrag() {
    PolygonDrag* origin = originDrag.get();
    if (!origin || !dragPrefab || !dragParent) return nullptr;
    return takeHidden(dragsPool, [&]() -> PolygonDrag* {
        PolygonDrag* copy = dragPrefab.Instantiate<PolygonDrag>(dragParent.get());
        if (copy) {
            copy->normalSize = origin->normalSize;
            copy->touchClip = origin->touchClip;
            copy->equipClip = origin->equipClip;
            copy->returnClip = origin->returnClip;
            copy->clickAC = origin->clickAC;
        }
        return copy;
    });
}
