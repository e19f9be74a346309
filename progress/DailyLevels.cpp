/*
 * Picks, loads and records the levels of two daily sequences, told apart by the even flag, which
 * becomes a letter in the store keys and folder names. Choose reads the store and returns a Pick,
 * Load turns that Pick into level data and a picture path, Opened remembers it, and Won forgets it
 * and counts it. The next choice depends on that count, so Won has to run before Choose is asked
 * for the level after it. Progress lives in Prefs and made levels in folders under root_; the
 * object itself only remembers which made levels not to try again.
 */
#include "progress/DailyLevels.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <system_error>

#include "cutter/ContentPaths.h"
#include "cutter/LevelCutter.h"
#include "engine/math/Fnv1a.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/time/DateTime.h"
#include "progress/MapData.h"
#include "scenes/LevelLayout.h"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

// The made levels are cut at the daily collection's picture size.
constexpr float kMadeWidth = 820;
constexpr float kMadeHeight = 700;
// A cut that fails (a picture too plain for the pieces asked) tries the next picture; as many tries
// as this, all decided by the date.
constexpr int kMadeTries = 8;
// More made levels than this in one day of one sequence is not a day's play.
constexpr int kMadeMaxPerDay = 24;

// The letter is part of the store keys, the made folders' names and the text that is hashed for a
// recipe. Changing it would lose stored progress and change which levels are made.
const char* tag(bool even) { return even ? "p" : "c"; }
std::string key(const char* name, bool even) { return std::string(name) + tag(even); }

// One splitmix64 step: it spreads a small change of the input over all 64 bits, so neighbouring
// dates and indexes give unrelated recipes. Its constants are part of what a date means, since
// other numbers would give other levels.
uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The text must come back unchanged from a round trip through DateTime, so a date that parses but
// would be written differently is refused. Accepted dates can therefore be compared as plain
// strings and split at spaces in the store.
bool validDate(const std::string& date) {
    if (date.size() != 10) return false;
    auto parsed = engine::DateTime::Parse(date);
    return parsed && parsed->ToString().compare(0, 10, date) == 0;
}

// Days since 2020-01-01 (small, for level numbers); 0 for a date that does not parse.
int dayIndex(const std::string& date) {
    auto parsed = engine::DateTime::Parse(date);
    if (!parsed) return 0;
    const auto days = (*parsed - engine::DateTime::FromCivil(2020, 1, 1)).Days();
    // Days before the start share 0 with unreadable dates. The upper limit keeps the level numbers
    // in Load small: 100000 * 64 is 6400000, well inside an int.
    return static_cast<int>(std::clamp<int64_t>(days, 0, 100000));
}

// Drops the dashes, so YYYY-MM-DD becomes YYYYMMDD.
std::string digits(const std::string& date) {
    std::string out;
    for (char c : date)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

// For index 2 of the puzzle this gives YYYYMMDD-p-2. The same name serves as the folder under
// root_ and as the entry in unmade_, so it has to be unique per date, sequence and index.
std::string madeName(const std::string& date, bool even, int index) {
    return digits(date) + "-" + tag(even) + "-" + std::to_string(index);
}

// Reads back what Opened wrote. An empty or damaged text gives no pick instead of a wrong one.
std::optional<DailyLevels::Pick> parsePick(const std::string& text) {
    std::istringstream in(text);
    std::string kind, date;
    in >> kind >> date;
    // Missing words leave the date empty, which fails here, so an empty store entry needs no check
    // of its own.
    if (!validDate(date)) return std::nullopt;
    if (kind == "scheduled") return DailyLevels::Pick{DailyLevels::ESource::scheduled, date, 0};
    int index = -1;
    // The index must be present and from 0 to 23; "made" with a date alone, or with index 24, is
    // refused.
    if (kind == "made" && (in >> index) && index >= 0 && index < kMadeMaxPerDay)
        return DailyLevels::Pick{DailyLevels::ESource::made, date, index};
    return std::nullopt;
}

}  // namespace

DailyLevels::DailyLevels(fs::path dataFolder) : root_(std::move(dataFolder) / "daily") {}

// The stored dates are separated by spaces, so reading word by word compares whole dates.
bool DailyLevels::scheduledWon(const std::string& date, bool even) const {
    std::istringstream in(Prefs::GetString(key("DailyScheduledWon", even)));
    std::string won;
    while (in >> won)
        if (won == date) return true;
    return false;
}

// Only one date is stored with its count. Any other date reads as 0, which starts a new day from
// the first made level without a reset being written.
int DailyLevels::madeWon(const std::string& date, bool even) const {
    std::istringstream in(Prefs::GetString(key("DailyMade", even)));
    std::string day;
    int count = 0;
    if (!(in >> day >> count) || day != date) return 0;
    return std::clamp(count, 0, kMadeMaxPerDay);
}

// The pick may belong to an earlier day: Choose compares its date with the day asked for, while a
// caller that resumes a level takes it as it is.
std::optional<DailyLevels::Pick> DailyLevels::OpenPick(bool even) const {
    return parsePick(Prefs::GetString(key("DailyPick", even)));
}

// A packaged pick, or none, clears the entry, because the collection keeps its own place and an
// older open level must not come back in its stead.
void DailyLevels::Opened(const Pick& pick, bool even) const {
    if (pick.source == ESource::scheduled) Prefs::SetString(key("DailyPick", even), "scheduled " + pick.date);
    else if (pick.source == ESource::made)
        Prefs::SetString(key("DailyPick", even), "made " + pick.date + " " + std::to_string(pick.index));
    else Prefs::SetString(key("DailyPick", even), "");
}

void DailyLevels::Won(const Pick& pick, bool even) const {
    Prefs::SetString(key("DailyPick", even), "");
    if (pick.source == ESource::scheduled) {
        // The last few weeks are enough: older dates are never scheduled again.
        std::istringstream in(Prefs::GetString(key("DailyScheduledWon", even)));
        std::vector<std::string> dates;
        // The date is left out here and appended afterwards, so winning it twice keeps one entry,
        // now the newest.
        for (std::string d; in >> d;)
            if (validDate(d) && d != pick.date) dates.push_back(d);
        dates.push_back(pick.date);
        // New dates go to the end, so cutting from the front drops those won longest ago and keeps
        // 60.
        if (dates.size() > 60) dates.erase(dates.begin(), dates.end() - 60);
        std::string joined;
        for (const std::string& d : dates) joined += (joined.empty() ? "" : " ") + d;
        Prefs::SetString(key("DailyScheduledWon", even), joined);
    } else if (pick.source == ESource::made) {
        const int won = madeWon(pick.date, even);
        // The count is one more than the index: winning index 2 stores 3. Taking the larger number
        // keeps a repeated win of index 0 from lowering a count of 3 for the same date.
        Prefs::SetString(key("DailyMade", even), pick.date + " " + std::to_string(std::max(won, pick.index + 1)));
        std::error_code ec;
        fs::remove_all(root_ / madeName(pick.date, even, pick.index), ec);  // never played again
    }
}

// The order of the checks is the order of the sources, and each one that has nothing falls through
// to the next. Nothing is written here, so asking again without a win gives the same answer while
// the sources stay the same.
DailyLevels::Pick DailyLevels::Choose(bool even, const std::string& date, const MapData* daily) const {
    if (auto open = OpenPick(even); open && open->date == date) return *open;
    if (scheduled && validDate(date) && !scheduledWon(date, even)) {
        const std::string folder = scheduled(date, even);
        // The level text must exist, not just the folder's name, or a day without its content
        // would block the sources below.
        if (!folder.empty() && engine::Resources::TextExists(folder + "/level content"))
            return {ESource::scheduled, date, 0};
    }
    if (daily && !daily->dailyFinished(even)) return {ESource::packaged, "", daily->dailyIndex(even)};
    if (generation && validDate(date)) {
        // The number already won is the index of the next one: after three wins index 3 is made,
        // and after 24 there is none.
        const int index = madeWon(date, even);
        if (index < kMadeMaxPerDay) return {ESource::made, date, index};
    }
    return {};
}

std::vector<std::string> DailyLevels::PackagedPictures() {
    std::vector<std::string> pictures;
    // The packaged collections are numbered from 0 without gaps; their levels too. Listed by their
    // level files, which are there from the start (a browser fetches the pictures while it plays), so
    // every device lists the same pictures.
    for (int map = 0; map < 1000; ++map) {
        // A missing header ends the whole list, while a missing level below ends only its own
        // collection. Order and length both matter, because MadeRecipe picks by position.
        if (!engine::Resources::TextExists(ContentPaths::HeaderResource(map))) break;
        for (int level = 0; level < 1000; ++level) {
            if (!engine::Resources::TextExists(ContentPaths::LevelResource(map, level))) break;
            pictures.push_back(ContentPaths::PictureResource(map, level));
        }
    }
    return pictures;
}

// Every number comes from the hash of date, sequence and index, so devices agree as long as their
// picture lists agree; one picture more or less changes the picks.
std::optional<DailyLevels::Recipe> DailyLevels::MadeRecipe(const std::string& date, bool even, int index,
                                                           const std::vector<std::string>& pictures) {
    if (pictures.empty() || !validDate(date) || index < 0) return std::nullopt;
    const uint64_t h = mix(engine::Fnv1a64(date + "/" + tag(even) + "/" + std::to_string(index)));
    Recipe recipe;
    recipe.picture = pictures[static_cast<size_t>(h % pictures.size())];
    // Mixed once more, so the cut does not follow directly from the bits that chose the picture
    // and the piece count.
    recipe.seed = mix(h);
    // The challenge is played against a limit, so it asks a few pieces more than the puzzle.
    recipe.pieces = even ? 7 + static_cast<int>((h >> 20) % 5) : 9 + static_cast<int>((h >> 20) % 5);
    // The grid grows with the pieces: 7 pieces give 3 + 3.85, rounded to 7 columns and then 5
    // rows; 13 pieces give 10 columns and 8 rows.
    recipe.columns = std::clamp(static_cast<int>(std::lround(3 + recipe.pieces * 0.55)), 6, 11);
    recipe.rows = std::max(5, static_cast<int>(std::lround(recipe.columns * 0.75)));
    return recipe;
}

// Returns the kept folder when both files are there, otherwise cuts the level in a staging folder
// and moves it into place.
std::optional<fs::path> DailyLevels::make(const std::string& date, bool even, int index) const {
    const fs::path folder = root_ / madeName(date, even, index);
    std::error_code ec;
    if (fs::is_regular_file(folder / "level content.txt", ec) && fs::is_regular_file(folder / "picture.jpg", ec))
        return folder;

    const std::string name = madeName(date, even, index);
    // A name still listed here failed earlier in this run, so the costly tries are not repeated.
    if (std::find(unmade_.begin(), unmade_.end(), name) != unmade_.end()) return std::nullopt;
    unmade_.push_back(name);  // until it is made
    const std::vector<std::string> pictures = PackagedPictures();
    LevelCutter cutter(&scenes::LevelLayout::TrayArea);
    // Staging lies under root_ like the final folder, so the move is a rename and not a copy.
    const fs::path staging = root_ / ("staging-" + madeName(date, even, index));
    // Each index owns a block of eight recipe numbers: index 2 uses 16 to 23 and index 3 starts at
    // 24, so retries never borrow the next level's recipe.
    for (int attempt = 0; attempt < kMadeTries; ++attempt) {
        // Each try is a recipe of its own, decided by the date like the first.
        auto recipe = MadeRecipe(date, even, index * kMadeTries + attempt, pictures);
        // Without pictures or a valid date no later try could do better.
        if (!recipe) break;
#ifdef __EMSCRIPTEN__
        // Not fetched yet: the same level is made once it has arrived, not another one now.
        if (!engine::Resources::TextureExists(recipe->picture)) {
            // The name was the last one added, so this removes exactly it and lets a later call
            // try again.
            unmade_.pop_back();
            return std::nullopt;
        }
#endif
        auto source = engine::Resources::LoadTexture(recipe->picture);
        if (!source) continue;
        CutSettings settings;
        settings.columns = recipe->columns;
        settings.rows = recipe->rows;
        settings.pieces = recipe->pieces;
        settings.seed = recipe->seed;
        settings.maxWidth = kMadeWidth;
        settings.maxHeight = kMadeHeight;
        // Clears what a failed try or an interrupted run left behind.
        fs::remove_all(staging, ec);
        std::string why;
        if (!cutter.CutLevel(*source, settings, staging, {0, 0, "Daily", 0}, &why)) continue;
        // A folder with only one of its two files gets this far, and it would stand in the way of
        // the rename.
        fs::remove_all(folder, ec);
        fs::create_directories(root_, ec);
        // One rename: a kill leaves the staged cut (cleared next time) or the whole level.
        fs::rename(ContentPaths::LevelFolder(staging, 0, 0), folder, ec);
        fs::remove_all(staging, ec);
        if (ec) {
            engine::Log::Error("the daily level of " + date + " cannot be kept in " + folder.string() + ": " +
                               ec.message());
            return std::nullopt;
        }
        unmade_.pop_back();
        return folder;
    }
    // The name stays in unmade_, so this failure is logged once a run for each level.
    fs::remove_all(staging, ec);
    engine::Log::Error("no daily level could be made for " + date + " from the " + std::to_string(pictures.size()) +
                       " packaged pictures");
    return std::nullopt;
}

std::optional<DailyLevels::Level> DailyLevels::loadFolder(const fs::path& folder, const MapData& daily,
                                                          int levelID) const {
    const fs::path file = folder / "level content.txt";
    auto text = engine::BoundedFile::ReadText(file, LevelData::kMaxTextBytes);
    if (!text) {
        engine::Log::Error("daily level " + file.string() + (text.missing ? " is missing" : " " + text.fault));
        return std::nullopt;
    }
    Level level{LevelData(*text.bytes, daily.mapID(), levelID, file.string()), (folder / "picture.jpg").string(), true};
    // Unplayable gives the reason as text; an empty one means the level can be opened.
    if (std::string why = level.data.Unplayable(); !why.empty()) {
        engine::Log::Error("daily level " + file.string() + " cannot be played: " + why);
        return std::nullopt;
    }
    return level;
}

// Counterpart of loadFolder for content read through Resources: names carry no file extension, and
// the picture is marked as a resource so that Picture loads it the same way.
std::optional<DailyLevels::Level> DailyLevels::loadResource(const std::string& folder, const MapData& daily,
                                                            int levelID) const {
    const std::string name = folder + "/level content";
    auto text = engine::Resources::ReadText(name, LevelData::kMaxTextBytes);
    if (!text.text) {
        engine::Log::Error("daily level " + name + (text.fault.empty() ? " is missing" : " " + text.fault));
        return std::nullopt;
    }
    Level level{LevelData(*text.text, daily.mapID(), levelID, text.file.string()), folder + "/picture", false};
    if (std::string why = level.data.Unplayable(); !why.empty()) {
        engine::Log::Error("daily level " + text.file.string() + " cannot be played: " + why);
        return std::nullopt;
    }
    return level;
}

std::optional<DailyLevels::Level> DailyLevels::Load(const Pick& pick, bool even, const MapData& daily) const {
    // Numbers of their own, above the packaged levels, one per date and sequence.
    const int base = kOwnLevelBase + dayIndex(pick.date) * 64 + (even ? 0 : 1);
    switch (pick.source) {
        case ESource::packaged: {
            // A packaged level keeps the collection's own data and number; an index outside the
            // collection gives none.
            if (pick.index < 0 || pick.index >= daily.levelCount()) return std::nullopt;
            const LevelData& data = daily.levelDatas()[static_cast<size_t>(pick.index)];
            return Level{data, MapData::LevelFolder(daily.mapID(), data.folder()) + "/picture", false};
        }
        case ESource::scheduled: {
            // The folder is asked for again, since a remembered pick holds only the date and its
            // content may no longer be available.
            const std::string folder = scheduled ? scheduled(pick.date, even) : std::string();
            if (folder.empty()) return std::nullopt;
            return loadResource(folder, daily, base);
        }
        case ESource::made: {
            auto folder = make(pick.date, even, pick.index);
            if (!folder) return std::nullopt;
            return loadFolder(*folder, daily, base + 2 + 2 * pick.index);
        }
        case ESource::none: break;
    }
    return std::nullopt;
}

std::shared_ptr<engine::Texture> DailyLevels::Picture(const Level& level) {
    if (level.pictureIsFile) return engine::Texture::LoadFromFile(level.picture);
    auto picture = engine::Resources::LoadTexture(level.picture);
    // Only a resource that does not exist is logged here; one that exists but cannot be loaded
    // returns null without a line from this method.
    if (!picture && !engine::Resources::TextureExists(level.picture))
        engine::Log::Error("level picture '" + level.picture + "' is missing: the board shows none");
    return picture;
}
