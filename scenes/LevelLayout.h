// Where the level screen puts the board, the tray and the button rows on the 1080-unit-wide canvas,
// for tall and short phones. The level screen's builder lays itself out with these numbers and the
// level cutter and the content check keep every piece inside the tray they describe.
#pragma once

#include <array>

#include "engine/math/Vector2.h"
#include "engine/resources/Rect.h"

namespace scenes {

// One arrangement of the level screen. Canvas units throughout; (0, 0) is the canvas centre.
struct LevelScreenLayout {
    const char* name;
    float layoutScale;        // scale of the board container and of the tray container
    engine::Vector2 boardPos; // board container's local position (the picture's centre)
    float playRowHeight;      // height of the play-button row at the bottom of the canvas
    float tightestHeight;     // canvas height of the least tall screen that gets this layout
};

// How the numbers fit together (canvas units unless said otherwise):
//
// - The canvas is 1080 wide and 1080 × ratio high, ratio = screen height / width. The renderer
//   letterboxes every screen to a ratio of at least 1.6. A screen is tall when ratio > 1.7: layout
//   scale 1, board at (0, 360), play row 390 high. Otherwise it is short: layout scale 0.7, board at
//   (0, 268), play row 330 high. Taller screens of a class only add room at the top and bottom, so
//   each class is checked on its least tall screen: 1.7 (+ε), canvas 1836 high, for tall; 1.6,
//   canvas 1728 high, for short.
// - The board's picture (pictureSize board units) is centred on the board container's origin and is
//   drawn at the layout scale. The title and back button take kTitleBand at the top of the canvas.
//   Tall: 918 − 130 − 360 = 428 above the board's origin, so a picture may be 856 board units high.
//   Short: (864 − 130 − 268) / 0.7 = 665 board units of half height, which never binds.
// - The tray container has its origin at the canvas centre and the layout scale, so one tray unit is
//   layoutScale canvas units. Pieces rest at groupScale 0.5: a piece's extent in tray units is half
//   its extent in board units.
// - Tray area of one layout, in tray units, for a picture h board units high:
//     top    = (boardPos.y − layoutScale × h / 2 − kTrayGapBelowBoard) / layoutScale
//     bottom = (−tightestHeight / 2 + playRowHeight + kTrayGapAbovePlayRow) / layoutScale
//     x      = ±(540 − kTraySideMargin) / layoutScale
//   Tall:  top 340 − h/2,    bottom −518,    x ±520.
//   Short: top 354.3 − h/2,  bottom −748.6,  x ±742.9.
//   TrayArea is the intersection of both, so in practice the tall screen's: x ±520, y from −518 to
//   340 − h/2. Example: a 720-high picture leaves y −518 … −20 for the pieces.
// - A screen of ratio exactly 1.7 gets the game-wide scale 1 but the short board position and play
//   row; it is not one of the two layouts here, and pieces may rest a little over its board.
class LevelLayout {
public:
    static constexpr float kCanvasWidth = 1080;
    static constexpr float kMinScreenRatio = 1.6f;  // the renderer letterboxes anything wider
    static constexpr float kTallRatio = 1.7f;       // tall means strictly above
    static constexpr float kTitleBand = 130;        // title and back button at the top
    // The back button, in the same place on the level screen and on the level list: its centre
    // below the screen's top edge and from the canvas centre, and its size.
    static constexpr float kBackButtonBelowTop = 75;
    static constexpr float kBackButtonX = -465;
    static constexpr float kBackButtonSize = 130;
    static constexpr float kGroupScale = 0.5f;      // pieces rest at half their board size
    static constexpr float kMaxPictureWidth = 1000; // board pictures leave 40 units on each side

    static constexpr float kTrayGapBelowBoard = 20;
    static constexpr float kTrayGapAbovePlayRow = 10;
    static constexpr float kTraySideMargin = 20;

    static constexpr LevelScreenLayout kTall{"tall", 1.0f, {0, 360}, 390, kCanvasWidth * kTallRatio};
    static constexpr LevelScreenLayout kShort{"short", 0.7f, {0, 268}, 330, kCanvasWidth * kMinScreenRatio};
    static constexpr std::array<LevelScreenLayout, 2> kLayouts{kTall, kShort};

    static bool IsTall(float screenRatio) { return screenRatio > kTallRatio; }
    static const LevelScreenLayout& For(float screenRatio) { return IsTall(screenRatio) ? kTall : kShort; }

    // The tallest picture (board units) that stays below the title band on every layout: 856.
    static float MaxPictureHeight();
    // The tray area of one layout for a picture `pictureHeight` board units high, in tray units;
    // lower-left corner and size. Empty (zero or negative height) when the picture leaves no room.
    static engine::RectF TrayAreaOf(const LevelScreenLayout& layout, float pictureHeight);
    // The same on a canvas `canvasHeight` units high (at least the layout's tightest height): a
    // taller screen moves the play row down and leaves the tray more room below.
    static engine::RectF TrayAreaOf(const LevelScreenLayout& layout, float pictureHeight, float canvasHeight);
    // The tray area of the screen of ratio `screenRatio` (height / width) as the level screen lays
    // it out; a screen of ratio exactly kTallRatio, which mixes the two layouts, gets TrayArea.
    static engine::RectF TrayAreaOnScreen(float screenRatio, float pictureHeight);
    // The part of the tray that lies inside the tray area of both layouts.
    static engine::RectF TrayArea(float pictureHeight);
};

}  // namespace scenes
