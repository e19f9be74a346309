// One piece of a level: a rigid group of picture cells resting at half size in the tray. It has two
// layers, the outline of its shape that stays in the tray and the draggable cells that the player
// lifts onto the board. Pieces, outline slots and cells are pooled and reused level after level.
#pragma once

#include <memory>
#include <vector>

#include "board/GroupData.h"
#include "board/PolygonDrag.h"
#include "board/PolygonSlot.h"
#include "board/PosID.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/math/Color.h"
#include "engine/resources/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

// Scene wiring (the piece template): the piece node holds `slotParent` (a fade group, the outline)
// and `dragParent` (the cells). At rest `dragParent` sits at (0, 0) with scale 1, over the outline;
// lifted or on the board it has scale 2 and is moved in world space.
class PolygonGroup : public engine::Component {
public:
    // ---- scene content
    float groupScale = 0.5f;
    // The larger tray pieces setting's growth of this level's resting arrangement (1: as the level
    // file has it). The piece rests at groupScale × trayGrowth; lifted, it is still board size.
    float trayGrowth = 1;
    engine::Ref<PolygonSlot> originSlot;  // outline slot template (hidden, under slotParent)
    engine::Prefab slotPrefab;
    engine::Ref<PolygonDrag> originDrag;  // cell template (hidden, under dragParent)
    engine::Prefab dragPrefab;
    engine::Ref<engine::CanvasGroup> slotParent;
    engine::Ref<engine::Node> dragParent;
    engine::Color misplacedEdge = engine::Color::Hex(0xff4d4d);  // the border flash of a misplaced piece
    // With high contrast the misplaced piece's borders turn thick and notched instead: its edges
    // alternate these two colours, at kContrastEdgeThickness times their width, for the signal.
    engine::Color misplacedDark = engine::Color::Hex(0x14102a);
    engine::Color misplacedLight = engine::Color::Hex(0xffe14d);
    static constexpr float kContrastEdgeThickness = 3;

    // ---- the piece
    std::vector<PolygonSlot*> slots;      // outline, one per cell, in the piece's cell order
    std::vector<PolygonDrag*> drags;      // cells, index-aligned with slots
    engine::Tween tweener, tweener1;      // animations of dragParent
    PosID lastEquipPos{-1, -1};           // where the first cell last landed; (-1, -1) since set-up
    std::vector<PolygonSlot*> slotsPool;
    std::vector<PolygonDrag*> dragsPool;

    // Builds the piece from `groupData` (its cells keep their board places inside the piece), shows
    // it at groupScale at groupData.groupPos in the tray and hides the borders inside it.
    void SetData(const GroupData& groupData, Vector2Int posOffset, float scaleRatio, Vector2Int pictureSize,
                 std::shared_ptr<engine::Texture> texture);
    // On the board: the first cell occupies a slot (a piece is all on or all off).
    bool equiped() const;
    // On its own place: the first cell occupies the slot of its own cell.
    bool equipedRight() const;
    void calculateNeighbors(float scaleRatio);
    void resetDrag();
    void ShowTutorial(bool show);
    // The mean world position of the outline slots: where the piece rests in the tray.
    engine::Vector2 GetCenter() const;
    // The board's fit test for this piece where it is now.
    void ScanEquip();
    // After a landing: counts a move unless the piece landed where it landed last.
    void Equip();
    void Unequip();
    // Fades the outline out over `duration` seconds, then hides the cells (end of a won level).
    void Hide(float duration);
    // Flies the cells back over the outline (0.3 s); the last landing place is kept.
    void Restart();
    // Outline opaque, cells shown and off the board.
    void Reset();
    // The outline in the tray shows where the piece rests: faint while the piece is held, gone while
    // it lies on the board, back when it returns (0.2 s fades).
    void FadeOutline(float alpha);
    static constexpr float kHeldOutline = 0.4f;
    // The cells layer's scale when lifted or on the board (board size): 2 for a piece resting at half size.
    static constexpr float kLiftedScale = 2;
    float LiftedScale() const { return kLiftedScale / trayGrowth; }

    // A full board that is not the picture: the piece shakes sideways and its borders flash once
    // (0.45 s), then it rests exactly where it lay. Changes no state.
    void SignalMisplaced();
    // Ends that feedback at once, the piece back where it lay and its borders their own colour.
    void StopSignal();
    bool Signalling() const { return shake_.IsActive() || flash_.IsActive(); }

    PolygonSlot* GetSlot();
    PolygonDrag* GetDrag();

private:
    void setEdgeColor(engine::Color color);
    // The high-contrast misplaced look on every cell border (thick, alternating colours), or off:
    // the borders' own colour and width back.
    void setContrastEdges(bool on);

    engine::Tween shake_, flash_, outline_;
    engine::Vector2 shakeBase_;
    engine::Color edgeColor_;
    bool contrastEdges_ = false;
    float edgeWidth_ = 0;  // a border's own width, read as the high-contrast look comes on
};
