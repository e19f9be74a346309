// How hard a level is, measured on its pieces and its picture, so that a collection can be ordered to
// rise gently. Three things make a level hard to a player who solves it by looking:
//   - how many pieces there are to place;
//   - how alike the pieces look: a piece whose colour and grain are those of its neighbours cannot be
//     told apart from them, so the player has to try it in place after place;
//   - how many places each piece's shape fits on the empty board: a shape that fits in one place
//     solves itself, one that fits in twenty has to be recognised by its picture.
#pragma once

#include "board/LevelData.h"
#include "engine/resources/Texture.h"

class LevelDifficulty {
public:
    struct Figure {
        int pieces = 0;
        // Mean over the pieces of how alike each looks to its neighbouring pieces (below), 1 when they
        // cannot be told apart, towards 0 the more they differ; 0 for a piece without neighbours.
        float likeness = 0;
        // Mean over the pieces of the number of places on the empty board its shape fits (its own
        // place included, so at least 1).
        float places = 1;
        // pieces × (1 + 2 × likeness) × (1 + 0.5 × ln places).
        float value = 0;
    };

    // How alike two neighbouring pieces look: the share of their colours they have in common (their
    // pixels counted in 12 hues, each deep or bright, and the greyish or dark ones in 3 steps of
    // brightness), times kGrainScale / (kGrainScale +
    // the difference of their grains), the grain being the standard deviation of the brightness
    // inside a piece (0…255 units).
    static constexpr double kGrainScale = 16;
    static constexpr float kLikenessWeight = 2;
    static constexpr float kPlacesWeight = 0.5f;

    // `picture` is the level's picture (pictureSize pixels); the cells' rectangles are laid as the
    // board lays them. A level without pieces gives a zero figure.
    static Figure Measure(const LevelData& level, const engine::Texture& picture);
    // The combination above, for figures taken apart.
    static float Combine(int pieces, float likeness, float places);
};
