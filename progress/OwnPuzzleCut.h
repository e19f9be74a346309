// Cutting a player's picture into a puzzle and checking a puzzle that came in a share file: the
// same cutter as the packaged levels, with the limits an author works under (least detail, most
// enlargement) relaxed to warnings, and the tray of the level screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cutter/PhotoGrid.h"
#include "engine/resources/Texture.h"

struct PhotoFrame;

class OwnPuzzleCut {
public:
    struct Cut {
        std::string levelText;                     // the game's level file, as the level tool writes it
        std::shared_ptr<engine::Texture> picture;  // the board's picture, its pixels = board units
        int pieces = 0;
        PhotoGridChoice choice;
        float detail = 0;  // the cutter's colour spread between the cells
    };
    // Cuts `picture` (upright) inside `frame` into about `pieces` pieces on the grid PhotoGrid
    // chooses. The seed comes from the picture, the frame and the pieces: the same three give the
    // same puzzle. None, with the reason, only when no grid of the rule packs into the tray.
    static std::optional<Cut> CutPicture(const engine::Texture& picture, const PhotoFrame& frame, int pieces,
                                         std::string* whyNot);

    // Whether a shared level may be stored and played as it came: only the level file's own members,
    // of their kinds; a board within the level screen; a level that can be won; every piece resting
    // in the tray; and a JPEG board picture of exactly the level's picture size. The number of
    // pieces, or 0 with the reason.
    static int CheckSharedLevel(const std::string& levelText, const std::vector<uint8_t>& pictureJpeg,
                                std::string* whyNot);
};
