/*
 * Finds a place in the tray for each piece, a piece being a set of rectangles, without overlap and
 * with the widest listed gap that works first in line. Pack fixes one order of pieces and calls
 * packWithGap for one gap after another until an attempt succeeds. Each attempt starts an empty
 * Raster, puts every piece at the first free lattice position and finally centres the whole
 * arrangement. Moved and Bounds serve that last step, while Inside and TooClose test placed
 * footprints in exact coordinates, independently of the raster.
 */
#include "cutter/TrayPacker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace {

// Slack for float rounding in the exact comparisons, in tray units.
constexpr float kTolerance = 0.001f;

// Rectangles as half-open ranges of raster cells, relative to the piece's own lattice position.
struct CellRange {
    // i0 and j0 are included, i1 and j1 are not. Values may be negative until the range is shifted
    // to a lattice position.
    int i0, j0, i1, j1;
};

// Occupancy of the tray at kStep resolution, with a summed-area table for emptiness queries.
class Raster {
public:
    Raster(int width, int height) : w(width), h(height), occupied(static_cast<size_t>(w) * h, 0) { rebuild(); }

    // Four table lookups count the occupied cells whatever the size of the range. The range must
    // lie inside the raster, since at() does not check; packWithGap limits its shifts accordingly.
    bool Empty(CellRange r) const {
        return at(r.i1, r.j1) - at(r.i0, r.j1) - at(r.i1, r.j0) + at(r.i0, r.j0) == 0;
    }
    void Fill(CellRange r) {
        // Clipped, unlike Empty, because a range grown by the gap may reach past the tray's edge.
        for (int j = std::max(0, r.j0); j < std::min(h, r.j1); ++j)
            for (int i = std::max(0, r.i0); i < std::min(w, r.i1); ++i) occupied[static_cast<size_t>(j) * w + i] = 1;
    }
    // Call once after the Fill calls of a piece, before the next Empty query.
    void Commit() { rebuild(); }

private:
    int at(int i, int j) const { return table[static_cast<size_t>(j) * (w + 1) + i]; }
    // Entry (i, j) counts the occupied cells left of column i and below row j. The extra first row
    // and column stay 0, so ranges starting at 0 need no special case.
    void rebuild() {
        table.assign(static_cast<size_t>(w + 1) * (h + 1), 0);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                table[static_cast<size_t>(j + 1) * (w + 1) + i + 1] = occupied[static_cast<size_t>(j) * w + i] +
                                                                       at(i, j + 1) + at(i + 1, j) - at(i, j);
    }

    int w, h;
    std::vector<uint8_t> occupied;
    std::vector<int> table;
};

// The raster cells a rectangle touches (grown by `grow` on every side), never fewer.
CellRange cover(const engine::RectF& r, float grow) {
    const float s = TrayPacker::kStep;
    // The small margin makes rounding err towards more cells. With a step above 0.0001, an edge
    // exactly at 0 also claims cell -1.
    return {static_cast<int>(std::floor((r.x - grow - 1e-4f) / s)), static_cast<int>(std::floor((r.y - grow - 1e-4f) / s)),
            static_cast<int>(std::ceil((r.Right() + grow + 1e-4f) / s)),
            static_cast<int>(std::ceil((r.Top() + grow + 1e-4f) / s))};
}

CellRange shifted(CellRange r, int a, int b) { return {r.i0 + a, r.j0 + b, r.i1 + a, r.j1 + b}; }

// Moves the arrangement so that its bounds are centred in the area, by whole steps, staying inside.
float centringShift(float low, float high, float areaLow, float areaHigh) {
    // The ideal shift is rounded to a whole step and moved back one step if it leaves the area. If
    // that does not fit either, 0 is returned, which keeps the arrangement where it was placed.
    float wanted = (areaLow + areaHigh) / 2 - (low + high) / 2;
    float snapped = std::round(wanted / TrayPacker::kStep) * TrayPacker::kStep;
    float minShift = areaLow - low, maxShift = areaHigh - high;
    if (snapped < minShift) snapped += TrayPacker::kStep;
    if (snapped > maxShift) snapped -= TrayPacker::kStep;
    return snapped >= minShift - kTolerance && snapped <= maxShift + kTolerance ? snapped : 0;
}

std::optional<std::vector<engine::Vector2>> packWithGap(const std::vector<TrayPacker::Footprint>& pieces,
                                                        const std::vector<size_t>& order, engine::RectF area,
                                                        float gap) {
    const float s = TrayPacker::kStep;
    // The raster starts at the first multiple of the step inside the area, so the positions found
    // are multiples of the step too.
    const float x0 = std::ceil(area.x / s) * s, y0 = std::ceil(area.y / s) * s;
    const int w = static_cast<int>(std::floor((area.Right() - x0) / s + 1e-4f));
    const int h = static_cast<int>(std::floor((area.Top() - y0) / s + 1e-4f));
    if (w <= 0 || h <= 0) return std::nullopt;
    Raster raster(w, h);
    std::vector<engine::Vector2> positions(pieces.size());
    for (size_t index : order) {
        const TrayPacker::Footprint& piece = pieces[index];
        std::vector<CellRange> cells;
        // These become the shifts that keep every rectangle in the raster. A range from -2 to 3 in
        // a raster 10 wide allows 2 to 7.
        int aMin = INT32_MIN, aMax = INT32_MAX, bMin = INT32_MIN, bMax = INT32_MAX;
        for (const engine::RectF& r : piece) {
            CellRange c = cover(r, 0);
            cells.push_back(c);
            aMin = std::max(aMin, -c.i0), aMax = std::min(aMax, w - c.i1);
            bMin = std::max(bMin, -c.j0), bMax = std::min(bMax, h - c.j1);
        }
        bool placed = false;
        // First fit, scanning rows from the bottom and each row from the left.
        for (int b = bMin; b <= bMax && !placed; ++b)
            for (int a = aMin; a <= aMax && !placed; ++a) {
                bool free = std::all_of(cells.begin(), cells.end(),
                                        [&](const CellRange& c) { return raster.Empty(shifted(c, a, b)); });
                if (!free) continue;
                placed = true;
                // Stored under the piece's own index, so the result follows the caller's list and
                // not the placing order.
                positions[index] = {x0 + a * s, y0 + b * s};
                // Only placed pieces are grown by the gap; the candidate is tested at its true
                // size. The gap therefore counts once between two pieces and not at all against
                // the tray's edge.
                for (const engine::RectF& r : piece) raster.Fill(shifted(cover(r, gap), a, b));
                raster.Commit();
            }
        if (!placed) return std::nullopt;
    }
    // Centre the whole arrangement in the area.
    float left = area.Right(), bottom = area.Top(), right = area.x, top = area.y;
    for (size_t i = 0; i < pieces.size(); ++i) {
        engine::RectF b = TrayPacker::Bounds(TrayPacker::Moved(pieces[i], positions[i]));
        left = std::min(left, b.x), bottom = std::min(bottom, b.y);
        right = std::max(right, b.Right()), top = std::max(top, b.Top());
    }
    // One common shift for all pieces leaves the distances between them unchanged.
    engine::Vector2 shift{centringShift(left, right, area.x, area.Right()),
                          centringShift(bottom, top, area.y, area.Top())};
    for (engine::Vector2& p : positions) p += shift;
    return positions;
}

}  // namespace

TrayPacker::Footprint TrayPacker::Moved(const Footprint& footprint, engine::Vector2 by) {
    Footprint moved = footprint;
    for (engine::RectF& r : moved) r.x += by.x, r.y += by.y;
    return moved;
}

engine::RectF TrayPacker::Bounds(const Footprint& footprint) {
    if (footprint.empty()) return {};
    float left = footprint[0].x, bottom = footprint[0].y, right = footprint[0].Right(), top = footprint[0].Top();
    for (const engine::RectF& r : footprint) {
        left = std::min(left, r.x), bottom = std::min(bottom, r.y);
        right = std::max(right, r.Right()), top = std::max(top, r.Top());
    }
    return {left, bottom, right - left, top - bottom};
}

bool TrayPacker::Inside(const Footprint& placed, engine::RectF area) {
    return std::all_of(placed.begin(), placed.end(), [&](const engine::RectF& r) {
        return r.x >= area.x - kTolerance && r.y >= area.y - kTolerance && r.Right() <= area.Right() + kTolerance &&
               r.Top() <= area.Top() + kTolerance;
    });
}

bool TrayPacker::TooClose(const Footprint& a, const Footprint& b, float gap) {
    for (const engine::RectF& ra : a)
        for (const engine::RectF& rb : b) {
            // One separating side is enough, and a distance of exactly the gap passes: with gap
            // 10, a right edge at 100 and a left edge at 110 are apart. Comparing single
            // rectangles rather than bounding boxes lets pieces interlock.
            bool apart = ra.Right() + gap <= rb.x + kTolerance || rb.Right() + gap <= ra.x + kTolerance ||
                         ra.Top() + gap <= rb.y + kTolerance || rb.Top() + gap <= ra.y + kTolerance;
            if (!apart) return true;
        }
    return false;
}

std::optional<std::vector<engine::Vector2>> TrayPacker::Pack(const std::vector<Footprint>& pieces,
                                                             engine::RectF area, LevelRandom& random,
                                                             std::string* whyNot, float* usedGap) {
    std::vector<size_t> order(pieces.size());
    std::iota(order.begin(), order.end(), size_t{0});
    random.Shuffle(order);
    // Pieces with the most rectangles go first, while the tray is still empty. The stable sort
    // keeps the shuffled order among equal counts, so the seed still varies the layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pieces[a].size() > pieces[b].size(); });
    // Gaps are tried in their listed order with the same piece order, so retries draw no further
    // random numbers.
    for (float gap : kGaps) {
        std::optional<std::vector<engine::Vector2>> positions = packWithGap(pieces, order, area, gap);
        if (!positions) continue;
        if (usedGap) *usedGap = gap;
        return positions;
    }
    if (whyNot) {
        // The summed bounding boxes serve the message only; they play no part in deciding whether
        // the pieces fit.
        double need = 0;
        for (const Footprint& f : pieces) {
            engine::RectF b = Bounds(f);
            need += static_cast<double>(b.width) * b.height;
        }
        *whyNot = std::to_string(pieces.size()) + " pieces (bounding boxes " + std::to_string(static_cast<long>(need)) +
                  " square tray units) do not fit the tray area of " + std::to_string(static_cast<int>(area.width)) +
                  " x " + std::to_string(static_cast<int>(std::max(0.0f, area.height))) + " tray units";
    }
    return std::nullopt;
}
