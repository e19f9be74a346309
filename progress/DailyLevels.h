// Where the daily puzzle's and the daily challenge's levels come from, in this order: the level the
// studio scheduled for the date (delivered by the content feed), the packaged daily collection's next
// level in its sequence, and once that is used up, a level made on the device from the packaged
// pictures, chosen and cut by the date alone so that every player gets the same one that day.
//
// A scheduled or made level that was opened is remembered until it is won, so a level in play comes
// back as it was after a close or a kill, even past midnight. What was won of the scheduled and made
// levels is kept in the store by date:
//   "DailyPick<p|c>"           the open scheduled or made level: "scheduled YYYY-MM-DD" / "made YYYY-MM-DD K"
//   "DailyScheduledWon<p|c>"   the dates whose scheduled level was won, "YYYY-MM-DD" joined by spaces
//   "DailyMade<p|c>"           "YYYY-MM-DD K": the made levels won on that date (K of them)
// DATA/daily/YYYYMMDD-p-K/     a made level ("level content.txt", "picture.jpg"), written once
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/LevelData.h"
#include "engine/resources/Texture.h"

class MapData;

class DailyLevels {
public:
    enum class ESource { none, scheduled, packaged, made };
    struct Pick {
        ESource source = ESource::none;
        std::string date;  // YYYY-MM-DD: the scheduled or made level's date
        int index = 0;     // packaged: the daily collection's level; made: how many were won before it that day
        bool operator==(const Pick&) const = default;
    };
    // A level ready to open: its data (mapID the daily collection's, levelID a number of its own for a
    // level that is not the collection's) and where its picture is: a resource of the packaged content
    // or a file under the data folder. The picture is decoded only when the level opens.
    struct Level {
        LevelData data;
        std::string picture;
        bool pictureIsFile = false;
    };
    // The level's picture, decoded; none with one log line when it cannot be read.
    static std::shared_ptr<engine::Texture> Picture(const Level& level);

    // Made levels are written under `dataFolder`/daily; packaged pictures are read through the
    // game's resources.
    explicit DailyLevels(std::filesystem::path dataFolder);

    // Whether made levels may be used (the deployment's daily_generation).
    bool generation = true;
    // The resource path of the scheduled level of `date` for the daily puzzle (`even`) or the
    // challenge, a folder with "level content" and "picture" in it; empty when none is scheduled (the
    // content feed's installed days).
    std::function<std::string(const std::string& date, bool even)> scheduled;

    // What the sequence plays next on `date`: the open level if there is one for today, else the
    // first of the three sources that has a level; none when nothing is left.
    Pick Choose(bool even, const std::string& date, const MapData* daily) const;
    // The level a pick stands for: a packaged one from the collection, a scheduled one read from its
    // folder, a made one read from where it was kept or cut now (the same bytes on every device). None
    // with one log line when it cannot be had.
    std::optional<Level> Load(const Pick& pick, bool even, const MapData& daily) const;

    // The level opened for the sequence (scheduled or made), remembered so it comes back after a kill.
    void Opened(const Pick& pick, bool even) const;
    std::optional<Pick> OpenPick(bool even) const;
    // A win: the open level is forgotten and the pick is counted as won.
    void Won(const Pick& pick, bool even) const;

    // The made level of `date`: which packaged picture, and the cut's numbers. Pure: the date, the
    // sequence and the count alone decide it.
    struct Recipe {
        std::string picture;  // resource name, e.g. "Maps/Map 003/Level 002/picture"
        uint64_t seed = 0;
        int pieces = 0, columns = 0, rows = 0;
    };
    static std::optional<Recipe> MadeRecipe(const std::string& date, bool even, int index,
                                            const std::vector<std::string>& pictures);
    // The packaged level pictures made levels are cut from, in a fixed order.
    static std::vector<std::string> PackagedPictures();

    // The level number a made or scheduled level is given (above every packaged one).
    static constexpr int kOwnLevelBase = 100000;

private:
    bool scheduledWon(const std::string& date, bool even) const;
    int madeWon(const std::string& date, bool even) const;
    std::optional<Level> loadFolder(const std::filesystem::path& folder, const MapData& daily, int levelID) const;
    std::optional<Level> loadResource(const std::string& folder, const MapData& daily, int levelID) const;
    std::optional<std::filesystem::path> make(const std::string& date, bool even, int index) const;

    std::filesystem::path root_;
    // Made levels that could not be cut this run: asked again, they are not tried (nor logged) again.
    mutable std::vector<std::string> unmade_;
};
