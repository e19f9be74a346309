#include "authoring/LevelPreview.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "cutter/CanvasGrid.h"

namespace {

constexpr engine::Color32 kScreen{38, 42, 52, 255};
constexpr engine::Color32 kBand{62, 68, 84, 255};
constexpr engine::Color32 kOutline{235, 235, 235, 255};

class Canvas {
public:
    Canvas(int width, int height) : texture(std::make_shared<engine::Texture>(width, height)) {
        texture->SetPixels(std::vector<engine::Color32>(static_cast<size_t>(width) * height, kScreen));
    }

    // Canvas units (origin at the centre, y up) to a pixel column and a bottom-up row.
    int column(float x) const { return static_cast<int>(std::floor(x + texture->Width() / 2.0f)); }
    int row(float y) const { return static_cast<int>(std::floor(y + texture->Height() / 2.0f)); }

    void FillRect(float x0, float y0, float x1, float y1, engine::Color32 color) {
        for (int y = row(y0); y < row(y1); ++y)
            for (int x = column(x0); x < column(x1); ++x) texture->SetPixel(x, y, color);
    }

    // A flat-topped hexagon filling the rectangle (x, y, w, h) in canvas units. `shade` gives the colour
    // of a canvas point inside it; points within `border` units of the edge get the outline colour.
    template <class Shade>
    void FillHexagon(float x, float y, float w, float h, float border, Shade shade) {
        for (int py = row(y); py <= row(y + h); ++py)
            for (int px = column(x); px <= column(x + w); ++px) {
                float cx = px + 0.5f - texture->Width() / 2.0f, cy = py + 0.5f - texture->Height() / 2.0f;
                float u = (cx - x) / w, v = (cy - y) / h;
                float slack = 0.5f - 0.25f * std::fabs(2 * v - 1) - std::fabs(u - 0.5f);
                if (v < 0 || v > 1 || slack < 0) continue;
                float edge = std::min({slack * w, v * h, (1 - v) * h});
                texture->SetPixel(px, py, edge < border ? kOutline : shade(cx, cy));
            }
    }

    std::shared_ptr<engine::Texture> texture;
};

// Piece tints on the board, so an author sees the cut at a glance.
constexpr engine::Color32 kTints[] = {{230, 80, 80, 255},  {80, 170, 230, 255}, {240, 190, 60, 255},
                                      {110, 200, 110, 255}, {190, 110, 220, 255}, {240, 140, 60, 255},
                                      {70, 200, 190, 255},  {230, 110, 170, 255}};

engine::Color32 tint(engine::Color32 c, engine::Color32 t) {
    auto mix = [](uint8_t v, uint8_t w) { return static_cast<uint8_t>((v * 3 + w * 2) / 5); };
    return {mix(c.r, t.r), mix(c.g, t.g), mix(c.b, t.b), 255};
}

engine::Color32 fade(engine::Color32 c, float keep) {
    auto mix = [keep](uint8_t v, uint8_t bg) { return static_cast<uint8_t>(std::lround(v * keep + bg * (1 - keep))); };
    return {mix(c.r, kScreen.r), mix(c.g, kScreen.g), mix(c.b, kScreen.b), 255};
}

}  // namespace

std::shared_ptr<engine::Texture> LevelPreview::Render(const LevelData& level, const engine::Texture& picture,
                                                      const Frame& frame) {
    const float width = 1080, height = frame.canvasHeight;
    Canvas canvas(static_cast<int>(width), static_cast<int>(height));
    canvas.FillRect(-width / 2, height / 2 - frame.titleBand, width / 2, height / 2, kBand);
    canvas.FillRect(-width / 2, -height / 2, width / 2, -height / 2 + frame.playRowHeight, kBand);

    const float L = frame.layoutScale;
    const Vector2Int size = level.pictureSize;
    // A board point (board units, origin at the picture's centre) as a picture pixel.
    auto pixel = [&](float bx, float by) {
        return picture.GetPixel(static_cast<int>(std::floor(bx + size.x / 2.0f)),
                                static_cast<int>(std::floor(by + size.y / 2.0f)));
    };
    // The faded picture with the outline of every board slot.
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            float cx = frame.boardPos.x + (x - size.x / 2.0f) * L, cy = frame.boardPos.y + (y - size.y / 2.0f) * L;
            canvas.texture->SetPixel(canvas.column(cx), canvas.row(cy), fade(picture.GetPixel(x, y), 0.3f));
        }
    const engine::Vector2 cell = kSlotNormalSize * level.scaleRatio;
    for (size_t g = 0; g < level.groupDatas.size(); ++g)
        for (const PolygonData& polygon : level.groupDatas[g].polygonDatas) {
            engine::Vector2 p = CanvasGrid::CellPosition(polygon.posID, level.posOffset, level.scaleRatio);
            engine::Vector2 at = frame.boardPos + p * L;
            engine::Color32 pieceTint = kTints[g % std::size(kTints)];
            canvas.FillHexagon(at.x, at.y, cell.x * L, cell.y * L, 1.0f, [&](float cx, float cy) {
                return tint(fade(pixel((cx - frame.boardPos.x) / L, (cy - frame.boardPos.y) / L), 0.5f), pieceTint);
            });
        }
    // The pieces at rest: half their board size, in the tray container at the canvas centre.
    const float restScale = 0.5f * L;
    for (const GroupData& group : level.groupDatas)
        for (const PolygonData& polygon : group.polygonDatas) {
            engine::Vector2 p = CanvasGrid::CellPosition(polygon.posID, level.posOffset, level.scaleRatio);
            engine::Vector2 at = group.groupPos * L + p * restScale;
            canvas.FillHexagon(at.x, at.y, cell.x * restScale, cell.y * restScale, 0.6f, [&](float cx, float cy) {
                engine::Vector2 board = (engine::Vector2{cx, cy} - group.groupPos * L) / restScale;
                return pixel(board.x, board.y);
            });
        }
    canvas.texture->Apply();
    return canvas.texture;
}
