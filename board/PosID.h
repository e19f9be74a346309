// A cell's place on the hex grid: column x (left to right) and row y (bottom to top). Odd columns,
// negative ones included, stand half a cell higher than even ones. Also the small integer pair the
// level uses for its picture size and grid offset.
#pragma once

struct PosID {
    int x = 0;
    int y = 0;

    constexpr bool operator==(const PosID&) const = default;
};

// A pair of whole numbers that is not a cell (picture size, grid offset in template units).
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr bool operator==(const Vector2Int&) const = default;
};
