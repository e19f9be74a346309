#include "authoring/LevelDifficulty.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "cutter/CanvasGrid.h"
#include "cutter/CellPartition.h"

namespace {

using Cell = std::pair<int, int>;

// Rows in half-cell steps: odd columns stand half a cell higher, so a shape moved by any number of
// columns keeps its form when every cell moves by the same number of half rows.
int halfRow(PosID p) { return 2 * p.y + (p.x & 1); }

// A piece's colours, as a player tells them apart: the shares of its pixels in 12 hues, each deep or
// bright, and for the greyish and the dark pixels (whose hue the eye does not see) in 3 steps of
// brightness; and its grain.
constexpr int kHues = 12, kGreys = 3;
struct Look {
    std::array<double, 2 * kHues + kGreys> colours{};
    double grain = 0;  // standard deviation of the brightness inside the piece
};

size_t colourBin(const engine::Color32& c) {
    const int top = std::max({c.r, c.g, c.b}), bottom = std::min({c.r, c.g, c.b});
    const int chroma = top - bottom;
    if (top < 48 || chroma * 4 < top) return 2 * kHues + static_cast<size_t>(std::min(kGreys - 1, top * kGreys / 256));
    double hue;  // 0…6
    if (top == c.r)
        hue = std::fmod(static_cast<double>(c.g - c.b) / chroma + 6, 6);
    else if (top == c.g)
        hue = static_cast<double>(c.b - c.r) / chroma + 2;
    else
        hue = static_cast<double>(c.r - c.g) / chroma + 4;
    // Bins centred on the pure hues, so that red does not fall on a border.
    const int bin = static_cast<int>(hue * kHues / 6 + 0.5) % kHues;
    return static_cast<size_t>(top < 128 ? bin : kHues + bin);
}

Look lookOf(const GroupData& piece, const LevelData& level, const engine::Texture& picture) {
    const int w = picture.Width(), h = picture.Height();
    const std::vector<engine::Color32>& pixels = picture.GetPixels();
    const engine::Vector2 size = kSlotNormalSize * level.scaleRatio;
    Look look;
    double lum = 0, lumSquares = 0, n = 0;
    for (const PolygonData& cell : piece.polygonDatas) {
        const engine::Vector2 p = CanvasGrid::CellPosition(cell.posID, level.posOffset, level.scaleRatio);
        const float left = p.x + level.pictureSize.x * 0.5f, bottom = p.y + level.pictureSize.y * 0.5f;
        // The middle of the cell's rectangle stands for its hexagon: the corners belong to neighbours.
        const int x0 = std::clamp(static_cast<int>(left + size.x * 0.2f), 0, w - 1);
        const int x1 = std::clamp(static_cast<int>(left + size.x * 0.8f), x0 + 1, w);
        const int y0 = std::clamp(static_cast<int>(bottom + size.y * 0.15f), 0, h - 1);
        const int y1 = std::clamp(static_cast<int>(bottom + size.y * 0.85f), y0 + 1, h);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const engine::Color32& c = pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
                look.colours[colourBin(c)] += 1;
                const double l = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
                lum += l;
                lumSquares += l * l;
                n += 1;
            }
    }
    if (n == 0) return look;
    for (double& share : look.colours) share /= n;
    const double mean = lum / n;
    look.grain = std::sqrt(std::max(0.0, lumSquares / n - mean * mean));
    return look;
}

// How alike two pieces look, 0 to 1: the share of colour they have in common (histogram
// intersection), less the more their grains differ.
double likenessOf(const Look& a, const Look& b) {
    double common = 0;
    for (size_t i = 0; i < a.colours.size(); ++i) common += std::min(a.colours[i], b.colours[i]);
    return common * LevelDifficulty::kGrainScale / (LevelDifficulty::kGrainScale + std::abs(a.grain - b.grain));
}

// Places on the board where the piece's shape fits whole, its own place included.
int placesOf(const GroupData& piece, const std::set<Cell>& board) {
    if (piece.polygonDatas.empty()) return 0;
    const PosID anchor = piece.polygonDatas.front().posID;
    int places = 0;
    for (const Cell& target : board) {
        const int dx = target.first - anchor.x;
        const int dHalf = halfRow({target.first, target.second}) - halfRow(anchor);
        bool fits = true;
        for (const PolygonData& cell : piece.polygonDatas) {
            const int x = cell.posID.x + dx;
            const int y = (halfRow(cell.posID) + dHalf - (x & 1)) / 2;
            if (!board.count({x, y})) {
                fits = false;
                break;
            }
        }
        places += fits ? 1 : 0;
    }
    return places;
}

}  // namespace

float LevelDifficulty::Combine(int pieces, float likeness, float places) {
    return static_cast<float>(pieces) * (1 + kLikenessWeight * likeness) *
           (1 + kPlacesWeight * std::log(std::max(1.0f, places)));
}

LevelDifficulty::Figure LevelDifficulty::Measure(const LevelData& level, const engine::Texture& picture) {
    Figure figure;
    const std::vector<GroupData>& pieces = level.groupDatas;
    figure.pieces = static_cast<int>(pieces.size());
    if (pieces.empty() || picture.Width() <= 0 || picture.Height() <= 0) return figure;

    std::set<Cell> board;
    std::vector<std::set<Cell>> cellsOf(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        for (const PolygonData& cell : pieces[i].polygonDatas) {
            board.insert({cell.posID.x, cell.posID.y});
            cellsOf[i].insert({cell.posID.x, cell.posID.y});
        }

    std::vector<Look> looks;
    for (const GroupData& piece : pieces) looks.push_back(lookOf(piece, level, picture));

    double likeness = 0, places = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // The pieces that share an edge with this one: those the player must tell it from.
        std::set<size_t> neighbours;
        for (const PolygonData& cell : pieces[i].polygonDatas)
            for (PosID next : CellPartition::Neighbours(cell.posID))
                for (size_t j = 0; j < pieces.size(); ++j)
                    if (j != i && cellsOf[j].count({next.x, next.y})) neighbours.insert(j);
        if (!neighbours.empty()) {
            double alike = 0;
            for (size_t j : neighbours) alike += likenessOf(looks[i], looks[j]);
            likeness += alike / static_cast<double>(neighbours.size());
        }
        places += placesOf(pieces[i], board);
    }
    figure.likeness = static_cast<float>(likeness / static_cast<double>(pieces.size()));
    figure.places = static_cast<float>(places / static_cast<double>(pieces.size()));
    figure.value = Combine(figure.pieces, figure.likeness, figure.places);
    return figure;
}
