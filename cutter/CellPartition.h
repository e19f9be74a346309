// Cuts a level's cells into pieces the way an author paints them: every piece one connected run of
// cells, all pieces of about the same size and with compact, readable shapes. Also cuts a big
// picture's cells into the regions of its small levels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cutter/LevelRandom.h"
#include "board/PosID.h"

class CellPartition {
public:
    using Piece = std::vector<PosID>;

    // Splits `cells` (one connected run of grid cells) into exactly `count` connected pieces whose
    // sizes lie within SizeBounds and whose Compactness stays at or below kMaxCompactness. Seeded
    // region growing from farthest-point seeds, then repair (cells handed to neighbours that are too
    // small, taken from those too large) and a pass that shortens the borders between pieces; a
    // failed attempt is retried from new seeds. Each piece lists its cells in the order of `cells`;
    // the pieces are ordered by their first cell in that order. None, with the reason in `whyNot`,
    // when the cells cannot be split so.
    static std::optional<std::vector<Piece>> Split(const std::vector<PosID>& cells, int count, LevelRandom& random,
                                                   std::string* whyNot = nullptr);

    // The six cells around `cell` on the flat-topped grid whose odd columns stand half a cell higher.
    static std::vector<PosID> Neighbours(PosID cell);
    static bool IsConnected(const std::vector<PosID>& cells);
    // Number of hexagon edges of the piece that face a cell outside it.
    static int Perimeter(const std::vector<PosID>& piece);
    // perimeter² / area: 36 for one cell, about 48 for a round blob, 81 for four cells in a row.
    static float Compactness(const std::vector<PosID>& piece);
    static constexpr float kMaxCompactness = 85;

    struct Bounds {
        int low;
        int high;
    };
    // Allowed piece sizes for `total` cells in `count` pieces: about 0.75 to 1.35 of the mean, and
    // never more than twice the smallest allowed size.
    static Bounds SizeBounds(int total, int count);
};
