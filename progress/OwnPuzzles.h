// The player's own puzzles: a photo of theirs cut into a level by the same cutter as the packaged
// levels, kept under DATA/puzzles/ID/ (the level file, the board's picture and a thumbnail), listed
// newest first with their progress, shared as one JPEG that carries its level, and opened in the
// level screen like any level — without stars or coins.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/PosID.h"
#include "engine/math/Vector2.h"
#include "engine/resources/Texture.h"

// Where the board's frame lies on the draft's picture: its centre as fractions of the picture from
// its left and TOP edges (as a person points at a picture), and how far it zooms in (1: the largest
// window of the board's proportions; 2: half as wide and high). Out-of-range values are clamped.
struct PhotoFrame {
    engine::Vector2 focus{0.5f, 0.5f};
    float zoom = 1;
    static constexpr float kMaxZoom = 3;
};

// What Open made of a file's bytes: a picture to make a puzzle of, a share file to import, or one
// error text for the panel (already translated). Move-only in practice: it holds the picture.
struct OwnPuzzleDraft {
    enum class Kind { none, picture, share };
    Kind kind = Kind::none;
    // The error the panel shows in one line ("Only JPEG and PNG pictures can be used." and the
    // like); empty when the draft can be made or imported.
    std::string error;

    // kind == picture: the photo upright (its EXIF orientation applied), transparency laid on the
    // board's background, reduced so that its longer side is at most kDraftLongSide pixels — what the
    // panel shows under the frame and what the cutter cuts. sourceSize is the upright photo's own size.
    std::shared_ptr<engine::Texture> picture;
    Vector2Int sourceSize;
    // Warnings (the puzzle can still be made): the colours of the photo barely change, so its cells
    // will look alike. The soft warning depends on the frame and the pieces: see Warnings.
    bool lowDetail = false;

    // kind == share: the level text exactly as its maker stored it and the board's picture file
    // (JPEG bytes without the level segment), both checked; pieces read from the level.
    std::string levelText;
    std::vector<uint8_t> pictureJpeg;
    int pieces = 0;

    bool ok() const { return error.empty() && kind != Kind::none; }
    // The longest side a draft's picture keeps: the board's width with room to zoom in.
    static constexpr int kDraftLongSide = 2400;
};

enum class EOwnPuzzleState { fresh = 0, started = 1, finished = 2 };  // "new", "started", "finished"

// One stored puzzle, as the list shows it.
struct OwnPuzzleInfo {
    std::string id;             // 16 lower-case hex digits, also its folder's name
    int pieces = 0;
    Vector2Int pictureSize;     // the board's picture in pixels (= board units)
    Vector2Int sourceSize;      // the photo it was made from (for a share file: the board's picture)
    EOwnPuzzleState state = EOwnPuzzleState::fresh;
    float progress = 0;         // share of the pieces on the board in the kept play, 1 when finished
    std::filesystem::path thumbnail;  // a small JPEG for the list
    int64_t created = 0;        // seconds since 1970 (UTC)
};

// Make's and Import's answer: the new (or existing) puzzle's id, or the one error text to show.
struct OwnPuzzleResult {
    std::string id;
    std::string error;
    bool existed = false;  // an import of a puzzle already stored: nothing new was written
    bool ok() const { return error.empty() && !id.empty(); }
};

// All calls on the main thread. `folder` is DATA/puzzles (ForDataFolder gives the game's own); it
// is created on the first write. Nothing here throws: failures are values and one log line.
class OwnPuzzles {
public:
    explicit OwnPuzzles(std::filesystem::path folder);
    // DATA/puzzles under the game's persistent data folder.
    static OwnPuzzles ForDataFolder();

    // Reads a file's bytes (a picture the player chose or dropped, or a share file): JPEG or PNG
    // within the game's picture limits, decoded straight to the draft's size (a 50-megapixel photo is
    // never held whole). A JPEG carrying a puzzle gives a share draft. Anything else: an error draft.
    static OwnPuzzleDraft Open(const void* bytes, size_t size);
    static OwnPuzzleDraft OpenFile(const std::filesystem::path& path);

    // The panel's warning lines for a picture draft with this frame and piece count (soft, too little
    // detail), translated; empty when there is nothing to say.
    static std::vector<std::string> Warnings(const OwnPuzzleDraft& draft, const PhotoFrame& frame, int pieces);

    // Cuts the draft's picture into `pieces` pieces on the grid PhotoGrid chooses for the frame and
    // stores the puzzle (written under a temporary name, then renamed: a kill leaves the old store or
    // the new puzzle, never half of one). The same picture, frame and pieces give the same puzzle.
    OwnPuzzleResult Make(const OwnPuzzleDraft& draft, const PhotoFrame& frame, int pieces);
    // Stores a share draft as it came; the same puzzle imported twice keeps one copy (the id is the
    // digest of its level and picture).
    OwnPuzzleResult Import(const OwnPuzzleDraft& draft);

    // Newest first; folders that are not whole puzzles are left out (and logged once).
    std::vector<OwnPuzzleInfo> List() const;
    std::optional<OwnPuzzleInfo> Find(const std::string& id) const;
    // Deletes the puzzle's folder and its progress; false when it cannot be removed.
    bool Remove(const std::string& id);

    // The share file: the board's picture as a JPEG carrying the level in an application segment of
    // its own. ShareBytes for the browser's download; Share writes "mosivo-puzzle-ID.jpg" into
    // `folder` (created when missing) and returns its path, or none (logged).
    std::optional<std::vector<uint8_t>> ShareBytes(const std::string& id) const;
    std::optional<std::filesystem::path> Share(const std::string& id, const std::filesystem::path& folder) const;

    // The stored puzzle's level text and the path of its board picture.
    std::optional<std::string> LevelText(const std::string& id) const;
    std::filesystem::path PicturePath(const std::string& id) const;
    const std::filesystem::path& Folder() const { return folder; }

    // ---- playing (the level screen must be wired: DataManager's levelPlayer)
    // Opens puzzle `id` in the level screen at once (mode own_puzzle: no limit of moves or time, the
    // hint as anywhere, no stars or coins); false, logged, when it cannot be read. Its play is kept
    // under keys of its own, so a close or a kill resumes it as a campaign level resumes.
    bool Play(const std::string& id) const;
    // The state after plays and wins: fresh until a piece is placed, finished after a win.
    EOwnPuzzleState State(const std::string& id) const;
    // The id of the own puzzle being played (or last opened), empty when none.
    static const std::string& PlayingId();

    // The text of a state in the JSON lines and the list: "new", "started", "finished".
    static const char* StateName(EOwnPuzzleState state);
    // One puzzle as the command line lists it, a compact JSON object: {"id":…,"pieces":…,
    // "picture_width":…,"picture_height":…,"source_width":…,"source_height":…,"state":…,
    // "progress":…,"created":…}.
    static std::string ListLine(const OwnPuzzleInfo& info);

    // Called by the level screen: `placed` of the puzzle's pieces are on the board (kept play), and
    // the puzzle has been won. Both go to the store at once.
    static void RecordPlay(const std::string& id, int placed);
    static void RecordWin(const std::string& id);
    // The store key of the own puzzle's kept play (the campaign keeps its own under another).
    static constexpr const char* kInPlayKey = "OwnPuzzleInPlay";
    // The level file, pictures and facts of a stored puzzle, inside its folder.
    static constexpr const char* kLevelFile = "level content.txt";
    static constexpr const char* kPictureFile = "picture.jpg";
    static constexpr const char* kThumbnailFile = "thumbnail.jpg";
    static constexpr const char* kInfoFile = "puzzle.json";
    // Called after each step of writing a new puzzle (1 to 4: its files in the temporary folder,
    // 5: renamed into place); tests stop the game there. Empty in the game.
    static inline std::function<void(int step)> onWriteStep;
    // Whether `id` has the form of a puzzle id (16 lower-case hex digits): nothing else names a folder.
    static bool IsId(std::string_view id);

private:
    std::filesystem::path folder;
};
