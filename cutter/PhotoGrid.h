// The grid rule for a player's own picture: how many pieces are offered, and for a picture of any
// size and proportions the board that shows it — columns × rows of cells fitted to the picture's
// shape within what the level screen shows, as many cells as the piece count needs, and a coarser
// grid (with a "soft" warning) rather than a refusal when the picture is small.
#pragma once

#include <array>
#include <string>

#include "board/PosID.h"
#include "engine/math/Vector2.h"

// What the creation panel shows and what the cutter is told. Board units throughout (the level
// screen's picture units); the frame is the part of the player's (upright) picture the board shows.
struct PhotoGridChoice {
    int pieces = 0;         // pieces the puzzle is cut into (may be fewer than asked for a tiny picture)
    int columns = 0;        // hex grid, flat-topped cells, odd columns raised half a cell
    int rows = 0;
    int cells = 0;          // columns × rows: about pieces × cells per piece
    Vector2Int boardSize;   // the board's picture in board units, within kMaxBoardWidth × kMaxBoardHeight
    float frameAspect = 1;  // boardSize.x / boardSize.y: the frame drawn over the picture has this shape
    // How much the picture's framed part is enlarged to the board's size (below 1: reduced).
    float upscale = 0;
    // Enlarged more than the level tool allows: the board will look soft. The panel says so in one
    // line (SoftLine); the puzzle is still made.
    bool soft = false;
    // Fewer pieces than asked: the picture has too few pixels for that many (SoftLine says so too).
    bool fewerPieces = false;
};

class PhotoGrid {
public:
    // The piece counts the creation panel offers, from easy to hard.
    static constexpr std::array<int, 6> kPieceCounts{6, 12, 25, 49, 72, 100};
    // The board's largest picture: the level screen's full width, and low enough that the tray
    // below it keeps room for a hundred pieces at half size.
    static constexpr int kMaxBoardWidth = 1000;
    static constexpr int kMaxBoardHeight = 720;
    // The board's proportions are the picture's (after the player's frame) within these; a picture
    // more extreme than this (up to 1:4 or 4:1) is shown through a frame of the nearest proportion.
    static constexpr float kMinAspect = 0.6f;  // tall: width / height
    static constexpr float kMaxAspect = 2.5f;  // wide
    // A picture is never cut into cells smaller than this many of its own pixels across: below
    // that the cells of a small picture look alike, so its grid gets coarser instead.
    static constexpr float kMinCellSourcePixels = 10;

    // The piece count offered first for a picture of width × height pixels (upright): fewer for a
    // small picture, 25 for a photo.
    static int DefaultPieces(int width, int height);
    // The nearest offered count to `pieces` (the command line may ask for any number).
    static int NearestOffered(int pieces);
    // The frame's proportions for an upright picture of width × height: the picture's own,
    // clamped to kMinAspect … kMaxAspect.
    static float FrameAspect(int width, int height);

    // The board for an upright picture of width × height pixels, `pieces` pieces and a frame zoomed
    // in `zoom` times (≥ 1; the frame then covers 1/zoom of the largest window of its proportions).
    // Any width, height ≥ 1 gives a board; pieces are clamped to kPieceCounts' range.
    static PhotoGridChoice Choose(int width, int height, int pieces, float zoom = 1);

    // The one line the panel shows for a soft or reduced choice, through the translations; empty
    // when there is nothing to say.
    static std::string SoftLine(const PhotoGridChoice& choice);
    // The one line for a picture with too little detail (a warning: the puzzle is still made).
    static std::string LowDetailLine();

    // The cells per piece the grid aims at for a piece count: big pieces in an easy puzzle.
    static int CellsPerPiece(int pieces);
};
