// The content check of the authoring tool: reads a packaged content folder the way the game does and
// lists everything that would break or spoil play — gaps in the numbering, unreadable headers and
// levels, empty pieces, doubled cells, wrong pictures, pieces resting outside the tray or on each other.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/LevelDifficulty.h"
#include "cutter/TrayPacker.h"

class ContentChecker {
public:
    // Readers log what they cannot parse as well; a caller that wants only the fault list silences the log.
    explicit ContentChecker(TrayAreaFn trayArea) : trayArea(std::move(trayArea)) {}

    struct Report {
        // One line per fault: the path relative to the content folder, a colon and what is wrong.
        std::vector<std::string> faults;
        int collections = 0;
        int levels = 0;
        int pieces = 0;
        int cells = 0;
        int dailyMap = -1;
        int dailyLevels = 0;
        // The difficulty figure of every level whose picture could be read, in reading order.
        struct LevelFigure {
            int map = 0;
            int level = 0;
            std::string name;  // the level's folder, relative to the content folder
            LevelDifficulty::Figure figure;
        };
        std::vector<LevelFigure> figures;
        // One line per level whose figure falls more than kCurveTolerance below the level before it in
        // its collection: the curve a player climbs should only rise. Not a fault: the content plays.
        std::vector<std::string> curveNotes;
        // "content OK: …" when clean, else the number of faults.
        std::string Summary() const;
    };

    static constexpr float kCurveTolerance = 0.5f;
    // One line about a level's figure, as the check prints it.
    static std::string Describe(const Report::LevelFigure& figure);

    // `contentDir` is the folder that holds Maps/ (and jsonData). Reads only; never throws.
    Report Check(const std::filesystem::path& contentDir) const;

private:
    void checkCollection(const std::filesystem::path& root, int mapID, Report& report) const;
    void checkLevel(const std::filesystem::path& root, int mapID, int levelID, const std::filesystem::path& file,
                    Report& report) const;

    TrayAreaFn trayArea;
};
