#include "progress/OwnPuzzleCut.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "board/LevelData.h"
#include "cutter/Group.h"
#include "cutter/LevelCutter.h"
#include "cutter/LevelDataEditor.h"
#include "cutter/LevelPicture.h"
#include "cutter/TrayPacker.h"
#include "progress/JpegSegments.h"
#include "progress/OwnPuzzles.h"
#include "progress/PuzzleShareFile.h"
#include "scenes/LevelLayout.h"

namespace {

// A cut that does not pack into the tray is tried again on a slightly smaller board this often.
constexpr int kAttempts = 6;
constexpr float kShrink = 0.88f;
// The board's cells need not cover the picture as closely as an author's level does: the frame
// shows the whole picture around them anyway.
constexpr float kOwnMinCoverage = 0.5f;

uint64_t seedOf(const engine::Texture& picture, const PhotoFrame& frame, int pieces) {
    // A sparse sample is enough to tell one photo from another; the whole picture would cost a pass.
    const auto& px = picture.GetPixels();
    std::string sample;
    const size_t step = std::max<size_t>(1, px.size() / 4096);
    for (size_t i = 0; i < px.size(); i += step) sample.append({static_cast<char>(px[i].r), static_cast<char>(px[i].g),
                                                                static_cast<char>(px[i].b)});
    // Whole numbers only: a float's text would follow the player's locale.
    auto fixed = [](float v) { return std::to_string(std::lround(v * 10000.0f)); };
    sample += std::to_string(picture.Width()) + "x" + std::to_string(picture.Height()) + "/" + std::to_string(pieces) +
              "/" + fixed(frame.focus.x) + "," + fixed(frame.focus.y) + "," + fixed(frame.zoom);
    return PuzzleShareFile::Checksum(sample);
}

std::vector<PolygonData> polygons(const std::vector<PosID>& cells) {
    std::vector<PolygonData> out;
    for (PosID c : cells) out.emplace_back(c);
    return out;
}

// The frame's part of the picture at the board's size. The cutter would take the same window and
// scale it, but through whole-picture copies of the photo; a box average straight from the window
// keeps the memory of a making to the board's size. A window smaller than the board is only cut
// out: the cutter enlarges it.
std::shared_ptr<engine::Texture> framed(const engine::Texture& source, Vector2Int board, const PhotoFrame& frame) {
    const int sw = source.Width(), sh = source.Height();
    const Vector2Int crop = LevelPicture::CropSize({sw, sh}, board, frame.zoom);
    if (crop.x <= 0 || crop.y <= 0 || board.x <= 0 || board.y <= 0) return nullptr;
    const int left = std::clamp(static_cast<int>(std::lround(frame.focus.x * sw - crop.x / 2.0)), 0, sw - crop.x);
    const int top = std::clamp(static_cast<int>(std::lround(frame.focus.y * sh - crop.y / 2.0)), 0, sh - crop.y);
    const int bottom = sh - top - crop.y;  // textures count rows from the bottom
    if (crop.x <= board.x || crop.y <= board.y) return source.Cropped(left, bottom, crop.x, crop.y);
    const auto& px = source.GetPixels();
    std::vector<engine::Color32> out(static_cast<size_t>(board.x) * board.y);
    for (int y = 0; y < board.y; ++y) {
        const int y0 = bottom + static_cast<int>(static_cast<int64_t>(y) * crop.y / board.y);
        const int y1 = std::max(y0 + 1, bottom + static_cast<int>(static_cast<int64_t>(y + 1) * crop.y / board.y));
        for (int x = 0; x < board.x; ++x) {
            const int x0 = left + static_cast<int>(static_cast<int64_t>(x) * crop.x / board.x);
            const int x1 = std::max(x0 + 1, left + static_cast<int>(static_cast<int64_t>(x + 1) * crop.x / board.x));
            uint32_t sum[3] = {0, 0, 0};
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx) {
                    const engine::Color32 c = px[static_cast<size_t>(yy) * sw + xx];
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
                }
            const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            out[static_cast<size_t>(y) * board.x + x] = {static_cast<uint8_t>((sum[0] + n / 2) / n),
                                                         static_cast<uint8_t>((sum[1] + n / 2) / n),
                                                         static_cast<uint8_t>((sum[2] + n / 2) / n), 255};
        }
    }
    auto texture = std::make_shared<engine::Texture>(board.x, board.y);
    texture->SetPixels(out);
    texture->Apply();
    return texture;
}

bool fail(std::string* whyNot, std::string why) {
    if (whyNot) *whyNot = std::move(why);
    return false;
}

bool onlyMembers(const nlohmann::json& object, std::initializer_list<const char*> names) {
    if (!object.is_object()) return false;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::none_of(names.begin(), names.end(), [&](const char* n) { return it.key() == n; })) return false;
    return object.size() == names.size();
}

bool integerMember(const nlohmann::json& o, const char* key) { return o[key].is_number_integer(); }
bool finiteMember(const nlohmann::json& o, const char* key) {
    return o[key].is_number() && std::isfinite(o[key].get<double>());
}

}  // namespace

std::optional<OwnPuzzleCut::Cut> OwnPuzzleCut::CutPicture(const engine::Texture& picture, const PhotoFrame& frame,
                                                          int pieces, std::string* whyNot) {
    PhotoFrame f = frame;
    f.zoom = std::clamp(std::isfinite(f.zoom) ? f.zoom : 1.0f, 1.0f, PhotoFrame::kMaxZoom);
    f.focus.x = std::clamp(std::isfinite(f.focus.x) ? f.focus.x : 0.5f, 0.0f, 1.0f);
    f.focus.y = std::clamp(std::isfinite(f.focus.y) ? f.focus.y : 0.5f, 0.0f, 1.0f);
    Cut cut;
    cut.choice = PhotoGrid::Choose(picture.Width(), picture.Height(), pieces, f.zoom);
    CutSettings settings;
    settings.columns = cut.choice.columns;
    settings.rows = cut.choice.rows;
    settings.pieces = cut.choice.pieces;
    settings.focus = f.focus;
    settings.zoom = f.zoom;
    settings.minCoverage = kOwnMinCoverage;
    // A soft or plain picture is the player's choice: the panel has warned; the cut goes on.
    settings.maxUpscale = std::numeric_limits<float>::infinity();
    settings.minDetail = 0;
    settings.seed = seedOf(picture, f, cut.choice.pieces);
    settings.maxWidth = static_cast<float>(cut.choice.boardSize.x);
    settings.maxHeight = static_cast<float>(cut.choice.boardSize.y);

    const std::shared_ptr<engine::Texture> window = framed(picture, cut.choice.boardSize, f);
    if (!window) {
        fail(whyNot, "the frame holds no part of the picture");
        return std::nullopt;
    }
    // The window is the frame: the cutter takes all of it.
    settings.focus = {0.5f, 0.5f};
    settings.zoom = 1;
    const LevelCutter cutter(&scenes::LevelLayout::TrayArea);
    std::optional<LevelCutter::Plan> plan;
    std::string why;
    // Another seed first (the partition and the packing are random draws), then a smaller board,
    // which leaves the tray more room.
    for (int attempt = 0; attempt < kAttempts && !plan; ++attempt) {
        plan = cutter.PlanLevel(*window, settings, 1, &why);
        if (attempt % 2 == 1) {
            settings.maxWidth = std::max(1.0f, std::floor(settings.maxWidth * kShrink));
            settings.maxHeight = std::max(1.0f, std::floor(settings.maxHeight * kShrink));
        }
        settings.seed += 1;
    }
    if (!plan) {
        fail(whyNot, why);
        return std::nullopt;
    }
    LevelDataEditor editor(&plan->grid);
    editor.SetData(plan->picture, plan->grid.ScaleRatio(), plan->grid.PictureSize());
    for (size_t i = 0; i < plan->levels[0].size(); ++i) {
        Group& group = editor.AddGroup(GroupData(kNewGroupPos, polygons(plan->levels[0][i])));
        group.SetPosition(plan->positions[0][i]);
    }
    cut.levelText = editor.LevelText();
    cut.picture = plan->picture;
    cut.pieces = static_cast<int>(plan->levels[0].size());
    cut.detail = plan->detail;
    return cut;
}

int OwnPuzzleCut::CheckSharedLevel(const std::string& levelText, const std::vector<uint8_t>& pictureJpeg,
                                   std::string* whyNot) {
    if (levelText.size() > LevelData::kMaxTextBytes) return fail(whyNot, "the level is too long"), 0;
    const nlohmann::json root = nlohmann::json::parse(levelText, nullptr, false);
    // Only what the game's level file holds: a member more (a path, a name) is not from the game.
    if (!onlyMembers(root, {"scale_ratio", "picture_size_x", "picture_size_y", "offset_x", "offset_y", "groups"}) ||
        !finiteMember(root, "scale_ratio") || !integerMember(root, "picture_size_x") ||
        !integerMember(root, "picture_size_y") || !integerMember(root, "offset_x") || !integerMember(root, "offset_y") ||
        !root["groups"].is_array())
        return fail(whyNot, "the level is not a level file of the game"), 0;
    for (const auto& group : root["groups"]) {
        if (!onlyMembers(group, {"group_pos_x", "group_pos_y", "hexagons"}) || !finiteMember(group, "group_pos_x") ||
            !finiteMember(group, "group_pos_y") || !group["hexagons"].is_array())
            return fail(whyNot, "a piece is not a piece of a level file"), 0;
        for (const auto& cell : group["hexagons"])
            if (!onlyMembers(cell, {"pos_x", "pos_y"}) || !integerMember(cell, "pos_x") || !integerMember(cell, "pos_y"))
                return fail(whyNot, "a cell is not a cell of a level file"), 0;
    }
    const LevelData level(levelText, -1, 0, "shared puzzle");
    if (std::string why = level.Unplayable(); !why.empty()) return fail(whyNot, why), 0;
    const int pieces = static_cast<int>(level.groupDatas.size());
    if (pieces > PhotoGrid::kPieceCounts.back()) return fail(whyNot, std::to_string(pieces) + " pieces are too many"), 0;
    if (level.pictureSize.x > PhotoGrid::kMaxBoardWidth ||
        level.pictureSize.y > static_cast<int>(scenes::LevelLayout::MaxPictureHeight()))
        return fail(whyNot, "its board is larger than the level screen"), 0;
    const engine::RectF tray = scenes::LevelLayout::TrayArea(static_cast<float>(level.pictureSize.y));
    for (const GroupData& group : level.groupDatas) {
        // The footprint is taken where the piece rests (its groupPos), at the tray's half size.
        const TrayPacker::Footprint placed = Group::Footprint(group, level.posOffset, level.scaleRatio, 0.5f);
        if (!TrayPacker::Inside(placed, tray)) return fail(whyNot, "a piece rests outside the tray"), 0;
    }
    const auto size = JpegSegments::FrameSize(pictureJpeg.data(), pictureJpeg.size());
    if (!size || size->x != level.pictureSize.x || size->y != level.pictureSize.y)
        return fail(whyNot, "its picture is not the board's size"), 0;
    return pieces;
}
