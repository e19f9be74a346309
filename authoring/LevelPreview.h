// A still of a level as the level screen lays it out — the faded picture with its cell outlines on
// the board, the pieces resting in the tray, the title band and the play row — so an author can judge
// a cut level (its pieces and its tray) without starting the game.
#pragma once

#include <memory>

#include "board/LevelData.h"
#include "engine/math/Vector2.h"
#include "engine/resources/Texture.h"

class LevelPreview {
public:
    // Where the level screen puts things, in canvas units with the origin at the canvas centre.
    struct Frame {
        float canvasHeight;        // the canvas is 1080 wide
        float layoutScale;         // of the board and the tray containers
        engine::Vector2 boardPos;  // board container's position
        float titleBand;           // height kept free at the top
        float playRowHeight;       // button row at the bottom
    };

    // A 1080 × canvasHeight picture of `level` with its `picture`. Never null.
    static std::shared_ptr<engine::Texture> Render(const LevelData& level, const engine::Texture& picture,
                                                   const Frame& frame);
};
