/*
 * Turns the state held in the editor's public fields into files, or hands it on to the big-level
 * editor. SetData supplies picture, scale and size and AddGroup fills groups; from there the
 * pieces go one of two ways. LevelText serialises them for ExtractLevel, or AddLevel passes copies
 * on and empties the list for the next small level, until ExtractBigLevel asks that editor to
 * write its result. The input fields stay text until GetCategory or an export runs them through
 * ParseInt.
 */
#include "cutter/LevelDataEditor.h"

#include <charconv>

#include "cutter/ContentPaths.h"
#include "cutter/ToolFiles.h"
#include "board/LevelData.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/json/JsonWriter.h"
#include "engine/resources/Resources.h"

std::optional<int> LevelDataEditor::ParseInt(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars accepts a leading minus but no plus, so one plus is dropped here: "+7" reads as
    // 7.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must reach the last character, so "12a" gives none; a value too large for int
    // sets error and gives none as well.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string LevelDataEditor::HeaderText(const std::string& category, int starRequirement) {
    // The ordered object keeps insertion order, so category is written ahead of star_requirement.
    nlohmann::ordered_json header = nlohmann::ordered_json::object();
    header["category"] = category;
    header["star_requirement"] = starRequirement;
    return engine::JsonWriter::WriteCompact(header);
}

void LevelDataEditor::SetData(std::shared_ptr<const engine::Texture> picture, float scale, Vector2Int size) {
    pictureSprite = std::move(picture);
    scaleRatio = scale;
    pictureSize = size;
    currentLevel = 0;
    if (bigLevelEditor) bigLevelEditor->CreateNew(scaleRatio, pictureSize, canvasOffset());
}

Group& LevelDataEditor::AddGroup(GroupData groupData) {
    Group& group = groups.emplace_back();
    if (canvas)
        group.View(std::move(groupData), *canvas);
    else
        group.data = std::move(groupData);
    return group;
}

void LevelDataEditor::Refresh() {
    if (!canvas) return;
    for (Group& group : groups) group.Refresh(*canvas);
}

// Picture, scale and input fields survive a reset, and the big-level editor is not told of it.
void LevelDataEditor::Reset() {
    clear();
    currentLevel = 0;
}

bool LevelDataEditor::GetCategory() {
    std::optional<int> map = ParseInt(mapIF);
    if (!map) {
        engine::Log::Error("collection number is not an integer: \"" + mapIF + "\"");
        return false;
    }
    std::optional<std::string> text = engine::Resources::LoadText(ContentPaths::HeaderResource(*map));
    std::optional<engine::Json> header;
    if (text) header = engine::Json::Parse(*text, ContentPaths::HeaderResource(*map));
    // A header that is missing or does not parse still counts as success: the fields become empty
    // text and "0". Only a bad collection number returns false, and then both fields keep their
    // old text.
    categoryIF = header ? header->GetString("category") : "";
    starIF = std::to_string(header ? header->GetInt("star_requirement") : 0);
    return true;
}

std::string LevelDataEditor::LevelText() const {
    std::vector<GroupData> datas;
    datas.reserve(groups.size());
    for (const Group& group : groups) datas.push_back(group.data);
    return engine::JsonWriter::WriteCompact(LevelJson(scaleRatio, pictureSize, canvasOffset(), datas));
}

bool LevelDataEditor::ExtractLevel(const std::filesystem::path& dataFolder) {
    if (groups.empty()) {
        engine::Log::Info("level export: no pieces, nothing written");
        return false;
    }
    std::string text = LevelText();
    std::optional<int> map = ParseInt(mapIF), level = ParseInt(levelIF);
    if (!map || !level) {
        engine::Log::Error("level export stopped: collection \"" + mapIF + "\" or level \"" + levelIF +
                           "\" is not an integer");
        return false;
    }
    if (!ToolFiles::CreateFolder(ContentPaths::LevelFolder(dataFolder, *map, *level))) return false;
    if (!ToolFiles::WriteText(ContentPaths::LevelFile(dataFolder, *map, *level), text)) return false;

    // The star field is parsed only now, so a bad value leaves the new level file on disk while
    // header and picture stay as they were.
    std::optional<int> stars = ParseInt(starIF);
    if (!stars) {
        engine::Log::Error("level export stopped after the level file: star requirement \"" + starIF +
                           "\" is not an integer");
        return false;
    }
    if (!ToolFiles::WriteText(ContentPaths::HeaderFile(dataFolder, *map), HeaderText(categoryIF, *stars)))
        return false;

    if (!pictureSprite) {
        engine::Log::Error("level export: no picture to write");
        return false;
    }
    // Pixel by pixel into a new picture of the same size, then JPEG at the encoder's default quality.
    engine::Texture copy(pictureSprite->Width(), pictureSprite->Height());
    copy.SetPixels(pictureSprite->GetPixels());
    std::vector<uint8_t> jpeg = copy.EncodeToJPG(75);
    // An empty encoding counts as failure and no picture file is touched; level file and header
    // have been written by then.
    return !jpeg.empty() && ToolFiles::WriteBytes(ContentPaths::PictureFile(dataFolder, *map, *level), jpeg);
}

bool LevelDataEditor::AddLevel() {
    if (groups.empty()) return false;
    std::vector<GroupData> datas;
    for (const Group& group : groups) datas.push_back(group.data);
    if (bigLevelEditor) bigLevelEditor->AddLevel(std::move(datas));
    // The callback gets the number before it is raised, so the first small level is 0, and it runs
    // before clear() while the pieces are still in groups.
    if (onLevelRecorded) onLevelRecorded(currentLevel);
    ++currentLevel;
    clear();
    return true;
}

bool LevelDataEditor::ExtractBigLevel(const std::filesystem::path& dataFolder) {
    if (!bigLevelEditor) {
        engine::Log::Error("big level export: no big-level editor");
        return false;
    }
    std::optional<int> level = ParseInt(levelIF);
    if (!level) {
        engine::Log::Error("big level export stopped: level \"" + levelIF + "\" is not an integer");
        return false;
    }
    // Only the level field matters here, not mapIF. The picture is lent as a raw pointer, which is
    // null when SetData has supplied none.
    return bigLevelEditor->ExtractBigLevel(dataFolder, *level, pictureSprite.get());
}
