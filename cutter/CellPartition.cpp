/*
 * Splits a connected set of hex cells into a given number of connected, compact pieces of similar
 * size. Split checks the input, derives the size bounds and runs randomised attempts until one
 * passes. An attempt spreads seeds, grows pieces from them until every cell is owned, repairs
 * sizes outside the bounds and then smooths the borders. The attempts share one random source, so
 * a retry continues its sequence rather than repeating the same split.
 */
#include "cutter/CellPartition.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int kAttempts = 60;
constexpr int kRepairSteps = 4000;
constexpr int kRefinePasses = 30;

using Key = std::pair<int, int>;
Key key(PosID p) { return {p.x, p.y}; }

// Centre of a cell in template units (W = 100, H = 86), for distances between cells.
struct Point {
    double x, y;
};
Point centre(PosID p) { return {75.0 * p.x + 50, 86.0 * p.y + ((p.x & 1) != 0 ? 43 : 0) + 43}; }
double distance2(Point a, Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// The working state of one attempt: cells by index, their neighbours within the set, the owner piece.
class Attempt {
public:
    // Keeps a reference to the caller's cells, so that vector must outlive the attempt. Neighbours
    // outside the set are dropped here, which lets the later loops use adjacent without range
    // checks.
    Attempt(const std::vector<PosID>& cells, int count) : cells(cells), count(count) {
        std::map<Key, int> index;
        for (size_t i = 0; i < cells.size(); ++i) index[key(cells[i])] = static_cast<int>(i);
        adjacent.resize(cells.size());
        for (size_t i = 0; i < cells.size(); ++i)
            for (PosID n : CellPartition::Neighbours(cells[i]))
                if (auto it = index.find(key(n)); it != index.end()) adjacent[i].push_back(it->second);
        for (const PosID& c : cells) centres.push_back(centre(c));
    }

    // Clears the owners and sizes first, so one Attempt can be run again after a failure. The
    // closing loop checks size, connection and compactness for each piece; compactness is tested
    // only here, as no earlier step looks at it.
    bool Run(LevelRandom& random, CellPartition::Bounds bounds) {
        owner.assign(cells.size(), -1);
        size.assign(count, 0);
        seed(random);
        grow(random);
        if (!repair(bounds)) return false;
        refine(bounds);
        for (int p = 0; p < count; ++p) {
            if (size[p] < bounds.low || size[p] > bounds.high) return false;
            if (!connectedWithout(p, -1)) return false;
            if (CellPartition::Compactness(piece(p)) > CellPartition::kMaxCompactness) return false;
        }
        return true;
    }

    // Lists the cells in the caller's order, so the front cell is the piece's earliest; Split
    // sorts by it.
    std::vector<PosID> piece(int p) const {
        std::vector<PosID> out;
        for (size_t i = 0; i < cells.size(); ++i)
            if (owner[i] == p) out.push_back(cells[i]);
        return out;
    }

private:
    // After Run's reset, ownership changes only through here, which keeps size equal to the number
    // of cells each piece owns. A free cell has owner -1 and takes nothing off any size.
    void assign(int cell, int p) {
        if (owner[cell] >= 0) --size[owner[cell]];
        owner[cell] = p;
        ++size[p];
    }

    // A random first seed, then each next seed as far as possible from all earlier ones.
    void seed(LevelRandom& random) {
        const int n = static_cast<int>(cells.size());
        // The squared distance from each cell to its closest seed so far. Only the newest seed
        // needs measuring: a cell with 40000 that lies 22500 from the new seed drops to 22500.
        std::vector<double> nearest(cells.size(), 1e300);
        int next = random.Range(0, n);
        for (int p = 0; p < count; ++p) {
            assign(next, p);
            int best = -1;
            for (int i = 0; i < n; ++i) {
                nearest[i] =
                    std::min(nearest[i], distance2(centres[i], centres[next]));
                if (owner[i] < 0 &&
                    (best < 0 || nearest[i] > nearest[best]))
                    best = i;
            }
            // This is -1 only when no free cell remains. Split makes sure there are at least as
            // many cells as pieces, so that can happen only after the last seed.
            next = best;
        }
    }

    // The smallest piece that can still grow takes the free neighbour cell that touches it most and
    // lies nearest its centre; a little noise keeps shapes from all looking alike.
    void grow(LevelRandom& random) {
        // Each round hands out one cell, then sorts the pieces again by their new sizes.
        for (;;) {
            int growing = -1, bestCell = -1;
            double bestScore = 0;
            std::vector<int> order(count);
            for (int p = 0; p < count; ++p) order[p] = p;
            // The shuffle decides between pieces of equal size, because the stable sort after it
            // keeps their order. Without it, lower piece numbers would always go first.
            random.Shuffle(order);
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return size[a] < size[b]; });
            for (int p : order) {
                Point c = pieceCentre(p);
                for (size_t i = 0; i < cells.size(); ++i) {
                    if (owner[i] >= 0) continue;
                    int touching = 0;
                    for (int n : adjacent[i]) touching += owner[n] == p;
                    if (touching == 0) continue;
                    // Each shared side is worth 60 units of distance. Two sides at distance 100
                    // score 20 and one side at distance 86 scores -26, so the noise cannot reverse
                    // that choice.
                    double score = touching * 60.0 - std::sqrt(distance2(c, centres[i])) + random.Range(0, 20);
                    // Scores may be negative, so the first candidate is taken whatever its score.
                    if (bestCell < 0 || score > bestScore) bestCell = static_cast<int>(i), bestScore = score;
                }
                // The smallest piece with a free neighbour wins; pieces that are walled in are
                // passed over.
                if (bestCell >= 0) {
                    growing = p;
                    break;
                }
            }
            // No piece touches a free cell. As Split accepts only a connected set and every piece
            // has a seed, all cells are owned by now.
            if (growing < 0) return;
            assign(bestCell, growing);
        }
    }

    Point pieceCentre(int p) const {
        Point sum{0, 0};
        int n = 0;
        for (size_t i = 0; i < cells.size(); ++i)
            if (owner[i] == p) sum.x += centres[i].x, sum.y += centres[i].y, ++n;
        return n ? Point{sum.x / n, sum.y / n} : sum;
    }

    // Whether piece p stays in one run of cells once `removed` (a cell index, or −1) leaves it.
    bool connectedWithout(int p, int removed) const {
        std::vector<int> stack;
        std::vector<char> seen(cells.size(), 0);
        int total = 0;
        for (size_t i = 0; i < cells.size(); ++i)
            if (owner[i] == p && static_cast<int>(i) != removed) {
                ++total;
                if (stack.empty() && !seen[i]) stack.push_back(static_cast<int>(i)), seen[i] = 1;
            }
        int reached = 0;
        while (!stack.empty()) {
            int c = stack.back();
            stack.pop_back();
            ++reached;
            for (int n : adjacent[c])
                if (!seen[n] && owner[n] == p && n != removed)
                    seen[n] = 1, stack.push_back(n);
        }
        return reached == total;
    }

    int touching(int cell, int p) const {
        int t = 0;
        for (int n : adjacent[cell]) t += owner[n] == p;
        return t;
    }

    // Moves one cell to a piece below the low bound or away from one above the high bound, always
    // keeping the giving piece connected and above its own low bound.
    bool repair(CellPartition::Bounds bounds) {
        for (int step = 0; step < kRepairSteps; ++step) {
            int worst = -1;
            for (int p = 0; p < count; ++p) {
                int s = size[p];
                if (s < bounds.low || s > bounds.high) {
                    worst = p;
                    break;
                }
            }
            if (worst < 0) return true;
            bool small = size[worst] < bounds.low;
            int bestCell = -1, bestTo = -1, bestScore = -1;
            for (size_t i = 0; i < cells.size(); ++i) {
                int from = owner[i];
                for (int n : adjacent[i]) {
                    int to = owner[n];
                    if (to == from) continue;
                    // A piece that is too small may only receive and one that is too large may
                    // only give.
                    bool useful = small ? to == worst : from == worst;
                    if (!useful) continue;
                    int sizeFrom = size[from], sizeTo = size[to];
                    // When feeding a small piece, the giver must not fall below the low bound; a
                    // piece that is too large need only keep one cell. Cells go only from a larger
                    // piece to a smaller one.
                    if (sizeFrom - 1 < (small ? bounds.low : 1) || sizeFrom <= sizeTo) continue;
                    // Contact outweighs a modest size difference: 3 shared sides and a difference
                    // of 2 score 26, while 2 sides and a difference of 9 score 25.
                    int score = touching(static_cast<int>(i), to) * 8 + (sizeFrom - sizeTo);
                    // The connection test walks the whole piece, so it comes after the cheap score
                    // comparison.
                    if (score > bestScore && connectedWithout(from, static_cast<int>(i)))
                        bestCell = static_cast<int>(i), bestTo = to, bestScore = score;
                }
            }
            if (bestCell < 0) return false;
            assign(bestCell, bestTo);
        }
        return false;
    }

    // Hands border cells to the neighbouring piece they touch more, which shortens the borders and
    // rounds the shapes; a move that only evens out the sizes is taken as well.
    void refine(CellPartition::Bounds bounds) {
        for (int pass = 0; pass < kRefinePasses; ++pass) {
            bool moved = false;
            for (size_t i = 0; i < cells.size(); ++i) {
                int from = owner[i];
                for (int n : adjacent[i]) {
                    int to = owner[n];
                    if (to == from) continue;
                    int gain = touching(static_cast<int>(i), to) - touching(static_cast<int>(i), from);
                    int sizeFrom = size[from], sizeTo = size[to];
                    // The gap must be at least 2. With sizes 5 and 4 a move would only swap them
                    // to 4 and 5, and the cell could wander back and forth.
                    bool evens = gain == 0 && sizeFrom > sizeTo + 1;
                    if (gain <= 0 && !evens) continue;
                    if (sizeFrom - 1 < bounds.low || sizeTo + 1 > bounds.high) continue;
                    if (!connectedWithout(from, static_cast<int>(i))) continue;
                    assign(static_cast<int>(i), to);
                    moved = true;
                    // The cell has a new owner, so from no longer holds for its remaining
                    // neighbours; the next pass looks at it again.
                    break;
                }
            }
            // A pass without a move would repeat itself unchanged, so the borders have settled.
            if (!moved) return;
        }
    }

    const std::vector<PosID>& cells;
    int count;
    std::vector<std::vector<int>> adjacent;
    std::vector<Point> centres;
    std::vector<int> owner;
    std::vector<int> size;
};

}  // namespace

std::vector<PosID> CellPartition::Neighbours(PosID c) {
    // Odd columns stand half a cell higher, so their side neighbours are the row itself and the one above.
    int side = (c.x & 1) != 0 ? 1 : -1;
    // Lists all six positions whether or not they are in a set; callers filter them. Beside cell
    // (1, 2) lie (0, 2), (0, 3), (2, 2) and (2, 3); beside (2, 2) lie (1, 2), (1, 1), (3, 2) and
    // (3, 1).
    return {{c.x, c.y + 1}, {c.x, c.y - 1}, {c.x - 1, c.y}, {c.x + 1, c.y},
            {c.x - 1, c.y + side}, {c.x + 1, c.y + side}};
}

// An empty set counts as not connected. Duplicates merge in the map, which is why the cells
// reached are compared with its size and not with the list's.
bool CellPartition::IsConnected(const std::vector<PosID>& cells) {
    if (cells.empty()) return false;
    std::map<Key, bool> seen;
    for (PosID c : cells) seen[key(c)] = false;
    std::vector<PosID> stack{cells.front()};
    seen[key(cells.front())] = true;
    size_t reached = 0;
    while (!stack.empty()) {
        PosID c = stack.back();
        stack.pop_back();
        ++reached;
        for (PosID n : Neighbours(c))
            if (auto it = seen.find(key(n)); it != seen.end() && !it->second) it->second = true, stack.push_back(n);
    }
    return reached == seen.size();
}

// Counts the sides that face a cell outside the piece: a single cell has 6, two neighbours have
// 10.
int CellPartition::Perimeter(const std::vector<PosID>& piece) {
    std::map<Key, bool> in;
    for (PosID c : piece) in[key(c)] = true;
    int edges = 0;
    for (PosID c : piece)
        for (PosID n : Neighbours(c)) edges += in.count(key(n)) == 0;
    return edges;
}

// Lower is rounder, and squaring the perimeter lets different sizes be compared. Three cells in a
// triangle have 12 outer sides and give 48; in a straight row they have 14 and give about 65.
float CellPartition::Compactness(const std::vector<PosID>& piece) {
    if (piece.empty()) return 0;
    float p = static_cast<float>(Perimeter(piece));
    return p * p / static_cast<float>(piece.size());
}

CellPartition::Bounds CellPartition::SizeBounds(int total, int count) {
    if (count <= 0) return {0, 0};
    double mean = static_cast<double>(total) / count;
    int low = std::max(1, static_cast<int>(std::floor(mean * 0.75)));
    // The upper bound never falls below the rounded-up mean, so the pieces can always hold all
    // cells. 42 cells in 6 pieces have mean 7 and bounds 5 to 10; 10 cells in 5 pieces have low 1,
    // and doubling it caps high at 2.
    int high = std::max(static_cast<int>(std::ceil(mean)), std::min(static_cast<int>(std::ceil(mean * 1.35)), 2 * low));
    return {low, high};
}

// On failure the reason goes to whyNot, if given; on success whyNot is left untouched.
std::optional<std::vector<CellPartition::Piece>> CellPartition::Split(const std::vector<PosID>& cells, int count,
                                                                      LevelRandom& random, std::string* whyNot) {
    auto fail = [&](std::string reason) -> std::optional<std::vector<Piece>> {
        if (whyNot) *whyNot = std::move(reason);
        return std::nullopt;
    };
    if (count < 1) return fail("the piece count must be at least 1");
    if (static_cast<int>(cells.size()) < count)
        return fail(std::to_string(cells.size()) + " cells cannot make " + std::to_string(count) + " pieces");
    if (!IsConnected(cells)) return fail("the cells do not form one connected run");

    Bounds bounds = SizeBounds(static_cast<int>(cells.size()), count);
    Attempt attempt(cells, count);
    for (int tries = 0; tries < kAttempts; ++tries) {
        if (!attempt.Run(random, bounds)) continue;
        std::vector<Piece> pieces;
        for (int p = 0; p < count; ++p) pieces.push_back(attempt.piece(p));
        // File order: by each piece's first cell in the caller's order (left to right on the canvas).
        std::map<Key, size_t> rank;
        for (size_t i = 0; i < cells.size(); ++i) rank[key(cells[i])] = i;
        std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
            // Taking the front is valid because an accepted piece has at least bounds.low cells,
            // which is never below 1 here.
            return rank[key(a.front())] < rank[key(b.front())];
        });
        return pieces;
    }
    return fail("no split of " + std::to_string(cells.size()) + " cells into " + std::to_string(count) +
                " connected, compact pieces of " + std::to_string(bounds.low) + " to " +
                std::to_string(bounds.high) + " cells was found");
}
