// The level editor's helper for big levels: it collects the small levels recorded from one picture
// and writes them, with the picture, into one WeeklyLevels folder.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "cutter/BigLevelData.h"
#include "engine/resources/Texture.h"

class BigLevelDataEditor {
public:
    // Starts a new big level with the values of the grid build; earlier small levels are dropped.
    void CreateNew(float scaleRatio, Vector2Int pictureSize, Vector2Int posOffset);
    // Appends one small level (its pieces, in tray order). Ignored before CreateNew.
    void AddLevel(std::vector<GroupData> groupDatas);
    // Writes D/Resources/WeeklyLevels/Level LLL/level content.txt and picture.jpg (JPEG, quality
    // 75), creating the folder. False, with the reason logged, when there is no big level, no picture
    // or a write fails.
    bool ExtractBigLevel(const std::filesystem::path& dataFolder, int level, const engine::Texture* picture);
    // Empties the small levels, if there is a big level.
    void Reset();

    std::optional<BigLevelData> bigLevelData;
};
