// The creation panel's picture: the player's photo fitted into its box, the board's frame drawn
// over it (the part outside veiled), moved by a drag, zoomed by the mouse wheel or a two-finger
// pinch about the pointer, never leaving the picture. Sits on the box node (rect centred on it).
#pragma once

#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/resources/Texture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "screens/BoardFrame.h"

class PhotoFrameView : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IDragHandler,
                       public engine::IScrollHandler {
public:
    // ---- scene content, set by the builder
    engine::Ref<engine::RawImage> picture;  // a child of the box, sized here to the photo's shape
    engine::Ref<engine::Node> veilLeft, veilRight, veilTop, veilBottom;  // dim the outside of the frame
    engine::Ref<engine::Node> border;       // a rect node drawn around the frame (children stretch with it)
    float wheelStep = 1.15f;                // zoom per wheel notch

    // Heard after every move or zoom of the frame.
    engine::Event<> changedEvt;

    // Shows `texture` (nullptr: none) under a frame of `aspect` (board width / height), centred.
    void Show(std::shared_ptr<engine::Texture> texture, float aspect);
    // A new board shape (another piece count): the frame keeps its place as far as it can.
    void SetAspect(float aspect);
    const BoardFrame& frame() const { return frame_; }
    bool hasPicture() const { return texture_ != nullptr; }

    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnScroll(engine::Vector2 scroll, engine::Vector2 screenPosition) override;

private:
    void layout();
    // The box's local point of a screen point, as picture pixels (top-left origin); none without a
    // picture or camera.
    std::optional<engine::Vector2> toPicture(engine::Vector2 screen) const;
    float pixelScale() const;  // box units per picture pixel

    std::shared_ptr<engine::Texture> texture_;
    BoardFrame frame_;
    engine::Vector2 shown_;                              // the picture's size in box units
    std::map<int, engine::Vector2> pointers_;            // fingers down on the picture (screen points)
};
