/*
 * Gathers small levels in memory and exports them with their picture. CreateNew must come first,
 * since AddLevel and Reset do nothing without a big level and ExtractBigLevel reports an error.
 * Exporting leaves the collected levels in place, so more can be added and the whole written
 * again.
 */
#include "cutter/BigLevelDataEditor.h"

#include "cutter/ContentPaths.h"
#include "cutter/ToolFiles.h"
#include "engine/core/Log.h"
#include "engine/json/JsonWriter.h"

void BigLevelDataEditor::CreateNew(float scaleRatio, Vector2Int pictureSize, Vector2Int posOffset) {
    bigLevelData = BigLevelData(scaleRatio, pictureSize, posOffset);
}

void BigLevelDataEditor::AddLevel(std::vector<GroupData> groupDatas) {
    if (bigLevelData) bigLevelData->smallLevelDatas.push_back(std::move(groupDatas));
}

// The grid values stay, so recording can go on with AddLevel without another CreateNew.
void BigLevelDataEditor::Reset() {
    if (bigLevelData) bigLevelData->smallLevelDatas.clear();
}

bool BigLevelDataEditor::ExtractBigLevel(const std::filesystem::path& dataFolder, int level,
                                         const engine::Texture* picture) {
    if (!bigLevelData) {
        engine::Log::Error("big level export: no grid has been built");
        return false;
    }
    if (!picture) {
        engine::Log::Error("big level export: no picture");
        return false;
    }
    // A copy of the picture, as the export writes what the canvas showed at this moment.
    engine::Texture copy(picture->Width(), picture->Height());
    copy.SetPixels(picture->GetPixels());
    bigLevelData->levelID = level;
    std::filesystem::path folder = ContentPaths::BigLevelFolder(dataFolder, level);
    if (!ToolFiles::CreateFolder(folder)) return false;
    std::string text = engine::JsonWriter::WriteCompact(bigLevelData->GetJData());
    if (!ToolFiles::WriteText(folder / "level content.txt", text)) return false;
    std::vector<uint8_t> jpeg = copy.EncodeToJPG(75);
    // An empty result means the encoding failed. The level text is already on disk by then, so
    // false can leave a folder without a new picture.
    return !jpeg.empty() && ToolFiles::WriteBytes(folder / "picture.jpg", jpeg);
}
