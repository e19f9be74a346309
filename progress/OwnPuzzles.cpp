/*
 * Turns a picture or share file into a stored puzzle folder, and reads such folders back as list
 * entries, level text and share files. Open sorts the bytes into a draft of one kind; Make cuts a
 * picture draft, Import takes a share draft as it came, and both end in store, which names the
 * folder by a digest of level and picture. Progress is kept apart from the folder, in preference
 * keys built from the id, and readInfo joins the two. Since an id becomes a folder name, Find,
 * LevelText and Remove check its form before they touch the disk.
 */
#include "progress/OwnPuzzles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "board/LevelData.h"
#include "cutter/LevelCutter.h"
#include "cutter/LevelPicture.h"
#include "cutter/PhotoGrid.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/WebStorage.h"
#include "engine/resources/ExifOrientation.h"
#include "engine/resources/JpegDecoder.h"
#include "engine/resources/Photo.h"
#include "engine/resources/PngDecoder.h"
#include "engine/storage/Prefs.h"
#include "engine/text/Translate.h"
#include "progress/GameModes.h"
#include "progress/JpegSegments.h"
#include "progress/OwnPuzzleCut.h"
#include "progress/PuzzleShareFile.h"

namespace fs = std::filesystem;

namespace {

// A photo is decoded at the smallest DCT scale whose longer side is still at least this.
constexpr int kDecodeLongSide = 1600;
// puzzle.json holds six integers and nothing else, so a few hundred bytes are plenty; the cap
// keeps a swollen file from being read in.
constexpr size_t kInfoBytes = 4096;
constexpr size_t kStoredPictureBytes = 16u << 20;
constexpr int kThumbnailSide = 240;

// Finished and placed are two keys, so a new play of a won puzzle can change the placed count
// without touching the win.
std::string finishedKey(const std::string& id) { return "OwnPuzzle" + id + "Finished"; }
std::string placedKey(const std::string& id) { return "OwnPuzzle" + id + "Placed"; }

// Pads with zeros to 16 digits, the length IsId demands: 255 becomes 00000000000000ff. The
// seventeenth char holds the terminating zero.
std::string hex16(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// The puzzle's id: a digest of its level and its picture, so the same puzzle always has the same id.
std::string puzzleId(std::string_view level, const std::vector<uint8_t>& picture) {
    // The level's checksum, mixed with a constant, goes into the picture's checksum as its second
    // argument, so one 64-bit value stands for both. Changing anything here gives stored puzzles a
    // different id when they are imported again, and the duplicate test in store would miss them.
    const uint64_t a = PuzzleShareFile::Checksum(level);
    const uint64_t b = PuzzleShareFile::Checksum(
        std::string_view(reinterpret_cast<const char*>(picture.data()), picture.size()), a ^ 0x9e3779b97f4a7c15ULL);
    return hex16(b);
}

// The kind stays none, so ok() is false and Make and Import both refuse the draft, handing its
// error on.
OwnPuzzleDraft failed(std::string error) {
    OwnPuzzleDraft draft;
    draft.error = std::move(error);
    return draft;
}

std::string notAPicture() { return engine::i18n::T("Only JPEG and PNG pictures can be used."); }
std::string damagedShare() { return engine::i18n::T("This puzzle file is damaged and cannot be opened."); }
std::string cannotSave() { return engine::i18n::T("The puzzle could not be saved: the game cannot write to its data folder."); }

// The decoded photo (top row first) reduced by whole-area averaging so that its longer side is at
// most `longSide`, into a texture's bottom-up pixels. The decoded bytes are let go on the way.
std::shared_ptr<engine::Texture> draftTexture(engine::DecodedPicture& picture, int longSide) {
    const int sw = picture.width, sh = picture.height;
    // The factor is capped at 1, so a small photo is never enlarged. With a limit of 2400, 4000 ×
    // 3000 gives 0.6 and 2400 × 1800. The lower bound of 1 keeps a very thin picture from rounding
    // to no pixels at all.
    const double f = std::min(1.0, static_cast<double>(longSide) / std::max(sw, sh));
    const int dw = std::max(1, static_cast<int>(std::lround(sw * f))), dh = std::max(1, static_cast<int>(std::lround(sh * f)));
    std::vector<engine::Color32> pixels(static_cast<size_t>(dw) * dh);
    for (int y = 0; y < dh; ++y) {
        // Each target row averages source rows y0 up to, not including, y1, and the next row
        // starts at this y1, so no source row is skipped or counted twice. 5 rows into 2: rows 0
        // and 1, then rows 2 to 4. The columns work the same way.
        const int y0 = static_cast<int>(static_cast<int64_t>(y) * sh / dh);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * sh / dh));
        for (int x = 0; x < dw; ++x) {
            const int x0 = static_cast<int>(static_cast<int64_t>(x) * sw / dw);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * sw / dw));
            // 32 bits hold the sum of over 16 million pixels of value 255 in one box. Alpha is not
            // read: Decode was given the background colour, and the result is written opaque.
            uint32_t sum[3] = {0, 0, 0};
            for (int yy = y0; yy < y1; ++yy) {
                const uint8_t* row = picture.rgba.data() + (static_cast<size_t>(yy) * sw + x0) * 4;
                for (int xx = x0; xx < x1; ++xx, row += 4)
                    for (int c = 0; c < 3; ++c) sum[c] += row[c];
            }
            // Adding half of n before dividing rounds to nearest: a sum of 10 over 4 pixels gives
            // 12 / 4 = 3, where plain division would give 2.
            const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            // The source has its top row first and the texture its bottom row first, so row y
            // lands in row dh - 1 - y.
            pixels[static_cast<size_t>(dh - 1 - y) * dw + x] = {static_cast<uint8_t>((sum[0] + n / 2) / n),
                                                                 static_cast<uint8_t>((sum[1] + n / 2) / n),
                                                                 static_cast<uint8_t>((sum[2] + n / 2) / n), 255};
        }
    }
    // Swapping with an empty vector really releases the memory, which clear() need not do, and it
    // happens before the texture is allocated. The caller's picture keeps its width and height but
    // has no pixels after this.
    std::vector<uint8_t>().swap(picture.rgba);
    auto texture = std::make_shared<engine::Texture>(dw, dh);
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

// How far the colours of an 8 × 8 block grid differ (as the cutter measures cells): a plain picture 0.
float blockSpread(const engine::Texture& t) {
    // Takes the mean colour of each block, then the root of the mean squared distance of those
    // means from their average. A picture half black, half white has every block 127.5 away in
    // each of three channels, so about 221. Detail finer than a block averages out and hardly
    // counts.
    constexpr int kBlocks = 8;
    double means[kBlocks * kBlocks][3] = {};
    double all[3] = {0, 0, 0};
    const int w = t.Width(), h = t.Height();
    const auto& px = t.GetPixels();
    for (int b = 0; b < kBlocks * kBlocks; ++b) {
        const int bx = b % kBlocks, by = b / kBlocks;
        // Neighbouring blocks share their bounds: at width 100 the first spans 0 to 12 and the
        // second 12 to 25. In a picture under 8 pixels wide some bounds coincide, and the max
        // still gives such a block one column.
        const int x0 = bx * w / kBlocks, x1 = std::max(x0 + 1, (bx + 1) * w / kBlocks);
        const int y0 = by * h / kBlocks, y1 = std::max(y0 + 1, (by + 1) * h / kBlocks);
        double s[3] = {0, 0, 0};
        int n = 0;
        // Every second pixel both ways is enough for a mean and costs a quarter of the reads.
        for (int y = y0; y < std::min(y1, h); y += 2)
            for (int x = x0; x < std::min(x1, w); x += 2, ++n) {
                const engine::Color32 c = px[static_cast<size_t>(y) * w + x];
                s[0] += c.r, s[1] += c.g, s[2] += c.b;
            }
        for (int c = 0; c < 3; ++c) {
            means[b][c] = n ? s[c] / n : 0;
            all[c] += means[b][c] / (kBlocks * kBlocks);
        }
    }
    double sq = 0;
    for (const auto& m : means)
        for (int c = 0; c < 3; ++c) sq += (m[c] - all[c]) * (m[c] - all[c]);
    return static_cast<float>(std::sqrt(sq / (kBlocks * kBlocks)));
}

// An existing file is emptied first. The stream is closed before it is tested, because buffered
// bytes may reach the disk only then and a full disk would otherwise go unnoticed.
bool writeFile(const fs::path& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return static_cast<bool>(out);
}

// The making time of a new puzzle: never the same as the last one's, so that "newest first" holds
// for puzzles made within one millisecond.
int64_t nowMillis() {
    // Remembers the last time given out in this run. If that was 1000 and the clock says 1000, or
    // was set back to 900, the answer is 1001. The static has no lock, so it relies on the
    // main-thread rule of the class.
    static int64_t last = 0;
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    last = std::max(now, last + 1);
    return last;
}

// OwnPuzzleInfo keeps whole seconds only; the milliseconds stay beside it because List sorts by
// them.
struct Stored {
    OwnPuzzleInfo info;
    int64_t createdMs = 0;
};

// Gives an entry only for a folder with a level, a picture and a complete, in-range puzzle.json.
// The thumbnail is not required: its path is filled in whether or not the file exists.
std::optional<Stored> readInfo(const fs::path& puzzleFolder, const std::string& id) {
    std::error_code ec;
    for (const char* name : {OwnPuzzles::kLevelFile, OwnPuzzles::kPictureFile})
        if (!fs::is_regular_file(puzzleFolder / name, ec)) return std::nullopt;
    auto text = engine::BoundedFile::ReadText(puzzleFolder / OwnPuzzles::kInfoFile, kInfoBytes);
    if (!text) return std::nullopt;
    // With exceptions switched off, malformed text yields a discarded value, which is not an
    // object and is caught by the next test.
    const nlohmann::json j = nlohmann::json::parse(*text.bytes, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    // Accepts JSON integers only: 12.0 and "12" are refused. An unsigned number above INT64_MAX
    // turns negative in the conversion and so falls below every lower bound used here.
    auto integer = [&](const char* key, int64_t low, int64_t high) -> std::optional<int64_t> {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return std::nullopt;
        const int64_t v = it->get<int64_t>();
        if (v < low || v > high) return std::nullopt;
        return v;
    };
    // The bounds are what make the casts to int below lossless, and the minimum of one piece keeps
    // the progress division away from zero.
    const auto pieces = integer("pieces", 1, LevelData::kMaxCells), pw = integer("picture_width", 1, 16384),
               ph = integer("picture_height", 1, 16384), sw = integer("source_width", 1, 1 << 20),
               sh = integer("source_height", 1, 1 << 20), created = integer("created_ms", 0, INT64_MAX);
    if (!pieces || !pw || !ph || !sw || !sh || !created) return std::nullopt;
    Stored s;
    s.info.id = id;
    s.info.pieces = static_cast<int>(*pieces);
    s.info.pictureSize = {static_cast<int>(*pw), static_cast<int>(*ph)};
    s.info.sourceSize = {static_cast<int>(*sw), static_cast<int>(*sh)};
    s.info.thumbnail = puzzleFolder / OwnPuzzles::kThumbnailFile;
    s.info.created = *created / 1000;
    s.createdMs = *created;
    // State reads preferences and never the folder, so asking the data folder's store is right for
    // a puzzle of any other folder too.
    s.info.state = OwnPuzzles::ForDataFolder().State(id);
    // RecordPlay bounds the count only from below, so the upper bound is applied here. 30 of 120
    // pieces give 0.25; a finished puzzle shows 1 whatever its count.
    const int placed = std::clamp(engine::Prefs::GetInt(placedKey(id), 0), 0, s.info.pieces);
    s.info.progress = s.info.state == EOwnPuzzleState::finished ? 1.0f : static_cast<float>(placed) / s.info.pieces;
    return s;
}

}  // namespace

OwnPuzzles::OwnPuzzles(fs::path folder) : folder(std::move(folder)) {}

OwnPuzzles OwnPuzzles::ForDataFolder() { return OwnPuzzles(engine::DataPaths::PersistentDataPath() / "puzzles"); }

// With only these characters allowed, an id can hold no dot or path separator, so joining it to
// the folder cannot lead outside. Upper-case hex is refused as well.
bool OwnPuzzles::IsId(std::string_view id) {
    return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

const char* OwnPuzzles::StateName(EOwnPuzzleState state) {
    switch (state) {
        case EOwnPuzzleState::started: return "started";
        case EOwnPuzzleState::finished: return "finished";
        case EOwnPuzzleState::fresh: break;
    }
    return "new";
}

// The ordered JSON type writes the members in the order they are set here; the plain one would
// sort them by name.
std::string OwnPuzzles::ListLine(const OwnPuzzleInfo& info) {
    nlohmann::ordered_json j;
    j["id"] = info.id;
    j["pieces"] = info.pieces;
    j["picture_width"] = info.pictureSize.x;
    j["picture_height"] = info.pictureSize.y;
    j["source_width"] = info.sourceSize.x;
    j["source_height"] = info.sourceSize.y;
    j["state"] = StateName(info.state);
    // Rounded to hundredths for a short number: one third becomes 33, then 0.33.
    j["progress"] = std::lround(info.progress * 100) / 100.0;
    j["created"] = info.created;
    return j.dump();
}

// ------------------------------------------------------------------------------------ reading

OwnPuzzleDraft OwnPuzzles::OpenFile(const fs::path& path) {
    auto read = engine::BoundedFile::ReadBytes(path, engine::PictureLimits::kMaxFileBytes);
    if (!read) {
        engine::Log::Error("own puzzle: cannot read '" + path.string() + "': " + (read.missing ? "it is not there" : read.fault));
        // The two messages are told apart by the fault's wording: one containing "bytes" is shown
        // as too large, the others as unreadable. Rewording those faults changes what the player
        // is told.
        return failed(read.missing || read.fault.find("bytes") == std::string::npos
                          ? engine::i18n::T("This file cannot be read.")
                          : engine::i18n::T("This picture is too large to be used."));
    }
    return Open(read.bytes->data(), read.bytes->size());
}

// The leading bytes decide the format, never a file name. A share file is looked for first, then
// the size in the header is checked, and only then is the picture decoded.
OwnPuzzleDraft OwnPuzzles::Open(const void* bytes, size_t size) {
    if (!bytes || size == 0) return failed(notAPicture());
    if (size > engine::PictureLimits::kMaxFileBytes) return failed(engine::i18n::T("This picture is too large to be used."));
    const auto* data = static_cast<const uint8_t*>(bytes);
    const bool jpeg = engine::JpegDecoder::HasSignature(data, size);
    if (!jpeg && !engine::PngDecoder::HasSignature(data, size)) return failed(notAPicture());

    // Only a JPEG can carry a level. A damaged share file ends in an error instead of being opened
    // as an ordinary photo; a JPEG with no level in it goes on as a photo.
    if (jpeg) {
        PuzzleShareFile::Contents share = PuzzleShareFile::Read(data, size);
        if (share.found == PuzzleShareFile::Found::damaged) {
            engine::Log::Error("own puzzle: a share file is damaged: " + share.why);
            return failed(damagedShare());
        }
        if (share.found == PuzzleShareFile::Found::level) {
            std::string why;
            OwnPuzzleDraft draft;
            // This is the one place where a shared level is checked. Import only tests that pieces
            // is above zero, so a share draft must come from here.
            draft.pieces = OwnPuzzleCut::CheckSharedLevel(share.levelText, share.jpeg, &why);
            if (draft.pieces <= 0) {
                engine::Log::Error("own puzzle: a share file's puzzle is refused: " + why);
                return failed(damagedShare());
            }
            draft.kind = OwnPuzzleDraft::Kind::share;
            // Level and picture are passed on byte for byte, since the puzzle's id is a digest of
            // exactly these bytes.
            draft.levelText = std::move(share.levelText);
            draft.pictureJpeg = std::move(share.jpeg);
            return draft;
        }
    }

    // The size the photo shows at, so that it is decoded straight to about the draft's size.
    int fitW = 0, fitH = 0;
    // Stays zero when no size could be taken from the header; the decoded picture's size is then
    // used below.
    Vector2Int sourceSize;
    if (jpeg) {
        // The size comes from the JPEG's header, so an oversized photo is refused before memory is
        // spent on its pixels.
        const auto stored = JpegSegments::FrameSize(data, size);
        if (!stored) return failed(notAPicture());
        if (!engine::PictureLimits::Refusal(stored->x, stored->y).empty()) {
            engine::Log::Error("own puzzle: " + engine::PictureLimits::Refusal(stored->x, stored->y));
            return failed(engine::i18n::T("This picture is too large to be used."));
        }
        int w = stored->x, h = stored->y;
        // Some EXIF orientations turn the photo by a quarter: one stored as 4000 × 3000 is then
        // shown as 3000 × 4000. The size to fit must be that of the upright photo.
        if (engine::ExifOrientation::SwapsSides(engine::ExifOrientation::Read(data, size))) std::swap(w, h);
        sourceSize = {w, h};
        // 4000 × 3000 gives a factor of 0.4 and a size of 1600 × 1200. Rounding up keeps the
        // request from falling below the target.
        const double f = std::min(1.0, static_cast<double>(kDecodeLongSide) / std::max(w, h));
        fitW = std::max(1, static_cast<int>(std::ceil(w * f)));
        fitH = std::max(1, static_cast<int>(std::ceil(h * f)));
    }
    // In a PNG the type of the first chunk stands at byte 12, its width at 16 and its height at
    // 20, so 24 bytes are needed before any of them may be read.
    if (!jpeg && size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        // The PNG's header says its size: a picture beyond the limits is refused before decoding.
        auto be32 = [&](size_t at) {
            // Widened to 64 bits before shifting: a first byte of 128 or more would not fit a
            // signed 32-bit int, and the size would come out negative.
            return (int64_t(data[at]) << 24) | (int64_t(data[at + 1]) << 16) | (int64_t(data[at + 2]) << 8) | data[at + 3];
        };
        const std::string refusal = engine::PictureLimits::Refusal(be32(16), be32(20));
        // A side of 0 is not reported as too large; such a file is left to the decoder.
        if (be32(16) > 0 && be32(20) > 0 && !refusal.empty()) {
            engine::Log::Error("own puzzle: " + refusal);
            return failed(engine::i18n::T("This picture is too large to be used."));
        }
        if (refusal.empty()) {
            const double f = std::min(1.0, static_cast<double>(kDecodeLongSide) / static_cast<double>(std::max(be32(16), be32(20))));
            fitW = std::max(1, static_cast<int>(std::ceil(static_cast<double>(be32(16)) * f)));
            fitH = std::max(1, static_cast<int>(std::ceil(static_cast<double>(be32(20)) * f)));
            sourceSize = {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
        }
    }
    engine::DecodedPicture picture = engine::Photo::Decode(data, size, fitW, fitH, LevelPicture::kBackground);
    if (!picture.ok()) {
        engine::Log::Error("own puzzle: the picture cannot be decoded: " + picture.reason);
        // The decoder's reason is sorted by its words: "limit" or "large" means too large,
        // anything else is shown as damage.
        const bool tooLarge = picture.reason.find("limit") != std::string::npos ||
                              picture.reason.find("large") != std::string::npos;
        return failed(tooLarge ? engine::i18n::T("This picture is too large to be used.")
                               : engine::i18n::T("This picture is damaged and cannot be used."));
    }
    OwnPuzzleDraft draft;
    draft.kind = OwnPuzzleDraft::Kind::picture;
    // The upright photo's own size: the decode may have been at a DCT fraction of it.
    draft.sourceSize = sourceSize.x > 0 ? sourceSize : Vector2Int{picture.width, picture.height};
    draft.picture = draftTexture(picture, OwnPuzzleDraft::kDraftLongSide);
    // Measured once over the whole photo, not over the frame, against the cutter's own threshold.
    // Warnings repeats the answer for any frame.
    draft.lowDetail = blockSpread(*draft.picture) < CutSettings::kMinDetail;
    return draft;
}

std::vector<std::string> OwnPuzzles::Warnings(const OwnPuzzleDraft& draft, const PhotoFrame& frame, int pieces) {
    std::vector<std::string> lines;
    if (draft.kind != OwnPuzzleDraft::Kind::picture || !draft.picture) return lines;
    // A zoom that is not a number would pass through clamp unchanged, so it is replaced by 1
    // first. 0.5 becomes 1 and 5 becomes 3. The frame's focus has no part in the warnings.
    const float zoom = std::clamp(std::isfinite(frame.zoom) ? frame.zoom : 1.0f, 1.0f, PhotoFrame::kMaxZoom);
    const PhotoGridChoice choice = PhotoGrid::Choose(draft.picture->Width(), draft.picture->Height(), pieces, zoom);
    if (std::string soft = PhotoGrid::SoftLine(choice); !soft.empty()) lines.push_back(std::move(soft));
    if (draft.lowDetail) lines.push_back(PhotoGrid::LowDetailLine());
    return lines;
}

// ------------------------------------------------------------------------------------ storing

namespace {

// Writes the puzzle's files into a temporary folder beside the store and renames it into place, so
// the store holds either no such puzzle or all of it.
OwnPuzzleResult store(const fs::path& folder, const std::string& levelText, const std::vector<uint8_t>& pictureJpeg,
                      const std::vector<uint8_t>& thumbnailJpeg, const nlohmann::ordered_json& info) {
    OwnPuzzleResult result;
    result.id = puzzleId(levelText, pictureJpeg);
    const fs::path target = folder / result.id;
    std::error_code ec;
    // A puzzle already stored whole is left alone: it keeps its first making time and `info` is
    // dropped. The thumbnail is not asked for, as in readInfo.
    if (fs::is_regular_file(target / OwnPuzzles::kInfoFile, ec) && fs::is_regular_file(target / OwnPuzzles::kLevelFile, ec) &&
        fs::is_regular_file(target / OwnPuzzles::kPictureFile, ec)) {
        result.existed = true;
        return result;
    }
    // Answers with a new result, so that no id goes out together with an error. The cause goes to
    // the log; the player gets one general text.
    auto fail = [&](const std::string& why) {
        engine::Log::Error("own puzzle " + result.id + " not saved under '" + folder.string() + "': " + why);
        OwnPuzzleResult out;
        out.error = cannotSave();
        return out;
    };
    fs::create_directories(folder, ec);
    // The outcome is judged by whether the folder is there, not by the error code of making it, so
    // an existing folder is fine.
    if (!fs::is_directory(folder, ec)) return fail("the folder cannot be made");
    // What a killed write left behind is only ever a temporary folder: cleared before the next one.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind(".making-", 0) == 0) fs::remove_all(entry.path(), ec);
    // Inside the same folder, so that the rename below stays on one file system. The leading dot
    // fails IsId, so List never shows a folder still being written.
    const fs::path temp = folder / (".making-" + result.id);
    fs::remove_all(temp, ec);
    // This also returns false when the folder already exists, so a leftover that could not be
    // cleared stops the save instead of mixing with the new files.
    if (!fs::create_directory(temp, ec)) return fail("a temporary folder cannot be made");
    const std::string infoText = info.dump();
    // Returns true so that it fits into the && chain below, which stops at the first failed write;
    // a step is thus reported only after its file was written.
    auto step = [](int n) {
        if (OwnPuzzles::onWriteStep) OwnPuzzles::onWriteStep(n);
        return true;
    };
    const bool written = writeFile(temp / OwnPuzzles::kLevelFile, levelText.data(), levelText.size()) && step(1) &&
                         writeFile(temp / OwnPuzzles::kPictureFile, pictureJpeg.data(), pictureJpeg.size()) && step(2) &&
                         writeFile(temp / OwnPuzzles::kThumbnailFile, thumbnailJpeg.data(), thumbnailJpeg.size()) && step(3) &&
                         writeFile(temp / OwnPuzzles::kInfoFile, infoText.data(), infoText.size()) && step(4);
    if (!written) {
        fs::remove_all(temp, ec);
        return fail("its files cannot be written");
    }
    // A half folder of the same name (from a store changed by hand) is replaced as a whole.
    fs::remove_all(target, ec);
    // Renaming onto a folder with files in it fails, hence the removal just before. Nothing whole
    // is lost by it: a complete puzzle of this id has already returned above.
    fs::rename(temp, target, ec);
    if (ec) {
        const std::string why = ec.message();
        fs::remove_all(temp, ec);
        return fail("it cannot be renamed into place: " + why);
    }
    step(5);
    engine::WebStorage::RequestSync();  // the browser keeps its data folder only once copied out
    engine::Log::Info("own puzzle " + result.id + " saved");
    return result;
}

// 1600 × 1200 becomes 240 × 180; a smaller picture keeps its size. If the resize fails the bytes
// are empty, and the puzzle is still stored, with an empty thumbnail file.
std::vector<uint8_t> thumbnailOf(const engine::Texture& picture) {
    const double f = std::min(1.0, static_cast<double>(kThumbnailSide) / std::max(picture.Width(), picture.Height()));
    auto small = picture.Resized(std::max(1, static_cast<int>(std::lround(picture.Width() * f))),
                                 std::max(1, static_cast<int>(std::lround(picture.Height() * f))));
    return small ? small->EncodeToJPG(80) : std::vector<uint8_t>{};
}

}  // namespace

OwnPuzzleResult OwnPuzzles::Make(const OwnPuzzleDraft& draft, const PhotoFrame& frame, int pieces) {
    OwnPuzzleResult result;
    if (draft.kind != OwnPuzzleDraft::Kind::picture || !draft.picture) {
        result.error = draft.error.empty() ? notAPicture() : draft.error;
        return result;
    }
    std::string why;
    std::optional<OwnPuzzleCut::Cut> cut = OwnPuzzleCut::CutPicture(*draft.picture, frame, pieces, &why);
    if (!cut) {
        engine::Log::Error("own puzzle: the picture cannot be cut: " + why);
        result.error = engine::i18n::T("This picture cannot be made into a puzzle.");
        return result;
    }
    // The id is taken from these encoded bytes, so another JPEG quality would give the same cut a
    // new id.
    std::vector<uint8_t> pictureJpeg = cut->picture->EncodeToJPG(90);
    if (pictureJpeg.empty()) {
        result.error = cannotSave();
        return result;
    }
    nlohmann::ordered_json info;
    info["pieces"] = cut->pieces;
    info["picture_width"] = cut->picture->Width();
    info["picture_height"] = cut->picture->Height();
    // At least 1, because readInfo refuses a size of 0 and the new puzzle would never be listed.
    info["source_width"] = std::max(1, draft.sourceSize.x);
    info["source_height"] = std::max(1, draft.sourceSize.y);
    info["created_ms"] = nowMillis();
    return store(folder, cut->levelText, pictureJpeg, thumbnailOf(*cut->picture), info);
}

OwnPuzzleResult OwnPuzzles::Import(const OwnPuzzleDraft& draft) {
    OwnPuzzleResult result;
    if (draft.kind != OwnPuzzleDraft::Kind::share || draft.pieces <= 0) {
        result.error = draft.error.empty() ? damagedShare() : draft.error;
        return result;
    }
    // Decoded only for its size and the thumbnail. The file stored is the JPEG as it came:
    // encoding it again would change its bytes, and with them the id.
    auto picture = engine::Texture::LoadFromMemory(draft.pictureJpeg.data(), draft.pictureJpeg.size(), "shared puzzle");
    if (!picture) {
        result.error = damagedShare();
        return result;
    }
    nlohmann::ordered_json info;
    info["pieces"] = draft.pieces;
    info["picture_width"] = picture->Width();
    info["picture_height"] = picture->Height();
    info["source_width"] = picture->Width();
    info["source_height"] = picture->Height();
    info["created_ms"] = nowMillis();
    return store(folder, draft.levelText, draft.pictureJpeg, thumbnailOf(*picture), info);
}

// ------------------------------------------------------------------------------------ the list

std::vector<OwnPuzzleInfo> OwnPuzzles::List() const {
    std::vector<Stored> found;
    std::error_code ec;
    // If the folder does not exist yet, the error code is set, the loop has nothing to run over
    // and the list is empty.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Other names are passed over silently; a folder named like a puzzle but not whole is
        // logged below.
        if (!IsId(name) || !entry.is_directory(ec)) continue;
        if (auto s = readInfo(entry.path(), name)) found.push_back(std::move(*s));
        else engine::Log::Error("own puzzle folder '" + entry.path().string() + "' is not a whole puzzle: left out");
    }
    // Equal times are settled by id, so the order does not depend on how the file system lists the
    // folders.
    std::sort(found.begin(), found.end(), [](const Stored& a, const Stored& b) {
        return a.createdMs != b.createdMs ? a.createdMs > b.createdMs : a.info.id < b.info.id;
    });
    std::vector<OwnPuzzleInfo> out;
    out.reserve(found.size());
    for (Stored& s : found) out.push_back(std::move(s.info));
    return out;
}

std::optional<OwnPuzzleInfo> OwnPuzzles::Find(const std::string& id) const {
    if (!IsId(id)) return std::nullopt;
    auto s = readInfo(folder / id, id);
    if (!s) return std::nullopt;
    return s->info;
}

bool OwnPuzzles::Remove(const std::string& id) {
    if (!IsId(id)) return false;
    std::error_code ec;
    fs::remove_all(folder / id, ec);
    // Removing a folder that is not there is no error, so an unknown id of the right form also
    // gives true. When the removal fails, the function returns before the progress keys are
    // touched.
    if (ec || fs::exists(folder / id, ec)) {
        engine::Log::Error("own puzzle " + id + " cannot be removed from '" + folder.string() + "'");
        return false;
    }
    engine::WebStorage::RequestSync();
    engine::Prefs::DeleteKey(finishedKey(id));
    engine::Prefs::DeleteKey(placedKey(id));
    // The kept play is one entry shared by all own puzzles. It goes only if its text holds this id
    // in quotes, so another puzzle's play survives.
    if (engine::Prefs::HasKey(kInPlayKey) && engine::Prefs::GetString(kInPlayKey).find("\"" + id + "\"") != std::string::npos)
        engine::Prefs::DeleteKey(kInPlayKey);
    return true;
}

std::optional<std::string> OwnPuzzles::LevelText(const std::string& id) const {
    if (!IsId(id)) return std::nullopt;
    auto text = engine::BoundedFile::ReadText(folder / id / kLevelFile, LevelData::kMaxTextBytes);
    if (!text) return std::nullopt;
    return std::move(*text.bytes);
}

// Only joins the names: neither the id's form nor the file's presence is checked here.
fs::path OwnPuzzles::PicturePath(const std::string& id) const { return folder / id / kPictureFile; }

std::optional<std::vector<uint8_t>> OwnPuzzles::ShareBytes(const std::string& id) const {
    // Read first because it also checks the id, which PicturePath below does not.
    auto level = LevelText(id);
    if (!level) return std::nullopt;
    auto picture = engine::BoundedFile::ReadBytes(PicturePath(id), kStoredPictureBytes);
    if (!picture) return std::nullopt;
    std::vector<uint8_t> bytes = PuzzleShareFile::Write(*picture.bytes, *level);
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

std::optional<fs::path> OwnPuzzles::Share(const std::string& id, const fs::path& to) const {
    auto bytes = ShareBytes(id);
    if (!bytes) {
        engine::Log::Error("own puzzle " + id + " cannot be shared: it cannot be read");
        return std::nullopt;
    }
    std::error_code ec;
    fs::create_directories(to, ec);
    const fs::path path = to / ("mosivo-puzzle-" + id + ".jpg");
    // Written under a second name in the target folder and then renamed, so the final name never
    // stands for a half-written file. A failed write or rename removes the partial file.
    const fs::path temp = to / (".mosivo-puzzle-" + id + ".jpg.part");
    if (!writeFile(temp, bytes->data(), bytes->size())) {
        fs::remove(temp, ec);
        engine::Log::Error("own puzzle " + id + " cannot be shared: '" + to.string() + "' cannot be written");
        return std::nullopt;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        engine::Log::Error("own puzzle " + id + " cannot be shared: '" + path.string() + "' cannot be written");
        return std::nullopt;
    }
    return path;
}

// ------------------------------------------------------------------------------------ progress

EOwnPuzzleState OwnPuzzles::State(const std::string& id) const {
    // The win is asked for first, so a finished puzzle stays finished while it is played again.
    if (engine::Prefs::GetInt(finishedKey(id), 0) == kStoredTrue) return EOwnPuzzleState::finished;
    if (engine::Prefs::GetInt(placedKey(id), 0) > 0) return EOwnPuzzleState::started;
    return EOwnPuzzleState::fresh;
}

void OwnPuzzles::RecordPlay(const std::string& id, int placed) {
    if (!IsId(id)) return;
    // Stores the latest count, not the highest: progress can fall, and a count of 0 makes an
    // unfinished puzzle fresh again.
    engine::Prefs::SetInt(placedKey(id), std::max(0, placed));
}

void OwnPuzzles::RecordWin(const std::string& id) {
    if (!IsId(id)) return;
    // The placed count is left as it is; State and readInfo let the win outrank it.
    engine::Prefs::SetInt(finishedKey(id), kStoredTrue);
}
