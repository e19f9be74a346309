// A draggable cell of a piece: its own window of the level picture seen through a hexagon, its six
// borders, the board slot it occupies and the one it hovers over, and the touch handlers that lift,
// move and drop the whole piece (any cell of a piece can be grabbed).
#pragma once

#include <memory>

#include "board/PosID.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/resources/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/HexagonMask.h"
#include "engine/ui/PointerEvents.h"

class PolygonSlot;
class PolygonGroup;

// Scene wiring (the cell template of the level screen): the cell's node has its pivot at the
// lower-left corner, like a slot, so its local position is the lower-left corner of the cell's box.
// `maskImage` is the node whose rectangle is the cell's; `contentImage` sits on it and fills it.
class PolygonDrag : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IDragHandler,
                    public engine::IPointerUpHandler {
public:
    // ---- scene content
    engine::Ref<engine::Node> maskImage;             // the hexagon's rectangle
    engine::Ref<engine::HexagonMask> contentImage;   // the picture seen through it
    engine::Ref<engine::Node> edge;                  // holds the six edges; scaled with the cell
    engine::Ref<engine::Node> topRight, lowerRight, lower, lowerLeft, topLeft, top;
    engine::Ref<engine::Node> tutorialObj;
    engine::Vector2 normalSize;                      // template W × H, equal to the slot template's
    std::shared_ptr<engine::AudioClip> touchClip, equipClip, returnClip;
    std::shared_ptr<const engine::AnimationCurve> clickAC;  // the pop of a piece lifted off the board

    // ---- set-up
    // Places the cell on `posID` exactly where the board slot of that cell lies, sizes it by
    // `scaleRatio`, and shows through it the part of `texture` (pictureSize board units, centred on
    // the board's origin) that lies under its rectangle. All six edges shown, tutorial mark hidden.
    void SetData(PosID posID, engine::Vector2 posOffset, float scaleRatio, Vector2Int pictureSize,
                 std::shared_ptr<engine::Texture> texture);
    // The same edge rule as the board slots'.
    void SetNeighborAngle(float angle, bool revert);
    // Lets go of the level picture, for a cell going back to its pool (SetData gives it the next one).
    void ReleasePicture() {
        if (contentImage) contentImage->SetTexture(nullptr);
    }
    void ShowTutorialObj(bool show);

    // ---- state
    // True when `slot` differs from the slot the cell hovered over; the cell now hovers over `slot`.
    bool Pass(PolygonSlot* slot);
    // Occupies the hovered slot (only called when there is one).
    void Equip();
    // Leaves the occupied slot, if any, and forgets the hovered one.
    void Unequip();
    PolygonGroup* polygonGroup() const;
    // Whether a touch on this cell would take its piece now (not once the play is over, and in the
    // tutorial only on the taught piece).
    bool TakesTouch() const { return !ignoresTouch(); }

    PosID posID;                          // the cell of the level this piece cell shows; fixed in play
    engine::Ref<PolygonSlot> equipSlot;   // the board slot it occupies, or none
    engine::Ref<PolygonSlot> viewSlot;    // the board slot it fits over during a drag or a hint

    // ---- touch (screen positions; the main camera converts them to world units)
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    // The point of a piece that a lift from the tray puts 0.9 world units above the finger: the mean
    // world x of the columns (first cell met in each) plus a quarter cell, at the lowest cell's y.
    engine::Vector2 getGroupBottom() const;
    // Where the finger must let go, having lifted this cell's piece from the tray (touched anywhere),
    // for this cell to come down on the world point `place`: the lifted piece hangs above the finger.
    engine::Vector2 TrayReleasePoint(engine::Vector2 place) const;
    // This cell's place (its box's lower-left corner) and the middle of its hexagon while its piece
    // rests in the tray, in world units; the same wherever the piece is now.
    engine::Vector2 RestingPosition() const;
    engine::Vector2 RestingCentre() const;

    // ---- drag state (world units)
    engine::Tween tweener, tweener1;
    engine::Vector2 mousePos, dragOffset, bottomOffset;
    float startScale = 1;
    float currentScale = 1;

    // The texture window the last SetData gave the picture (fractions, left and bottom first).
    engine::RectF TextureWindow() const { return contentImage ? contentImage->UvRect() : engine::RectF{}; }

private:
    // Touches are ignored once the play is over, and during the tutorial on any piece but its own.
    bool ignoresTouch() const;
    engine::Node* dragParentNode() const;
    // The cells layer's scale at board size for this cell's piece.
    float liftedScale() const;
    void stopTweens();
    void liftFromBoard(engine::Node* dragParent);
    void liftFromTray(engine::Node* dragParent);
    void followPointer(engine::Node* dragParent);
    void sendBack(engine::Node* dragParent);
    void land(engine::Node* dragParent);

    mutable engine::Ref<PolygonGroup> group_;
};
