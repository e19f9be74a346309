/*
 * Builds each path by extending the one for its parent folder, so a change to a parent moves
 * everything below it. Disk paths and resource names are put together separately but share the
 * same two folder-name functions. Nothing here touches the disk.
 */
#include "cutter/ContentPaths.h"

#include "progress/Extension.h"

namespace fs = std::filesystem;

std::string ContentPaths::MapFolderName(int mapID) { return "Map " + Extension::ConvertToStt(mapID, 3); }
std::string ContentPaths::LevelFolderName(int levelID) { return "Level " + Extension::ConvertToStt(levelID, 3); }

fs::path ContentPaths::ResourcesFolder(const fs::path& dataFolder) { return dataFolder / "Resources"; }

fs::path ContentPaths::MapFolder(const fs::path& dataFolder, int mapID) {
    return ResourcesFolder(dataFolder) / "Maps" / MapFolderName(mapID);
}

fs::path ContentPaths::LevelFolder(const fs::path& dataFolder, int mapID, int levelID) {
    return MapFolder(dataFolder, mapID) / LevelFolderName(levelID);
}

fs::path ContentPaths::LevelFile(const fs::path& dataFolder, int mapID, int levelID) {
    // Without its extension, this name must match the ending in LevelResource.
    return LevelFolder(dataFolder, mapID, levelID) / "level content.txt";
}

fs::path ContentPaths::PictureFile(const fs::path& dataFolder, int mapID, int levelID) {
    return LevelFolder(dataFolder, mapID, levelID) / "picture.jpg";
}

fs::path ContentPaths::HeaderFile(const fs::path& dataFolder, int mapID) {
    return MapFolder(dataFolder, mapID) / "Map Content.txt";
}

fs::path ContentPaths::BigLevelFolder(const fs::path& dataFolder, int levelID) {
    // Takes no map number: these levels sit beside Maps, so level 7 is
    // Resources/WeeklyLevels/Level 007.
    return ResourcesFolder(dataFolder) / "WeeklyLevels" / LevelFolderName(levelID);
}

// Joined as plain text with "/", which keeps the separator the same on every platform, unlike a
// native path on Windows.
std::string ContentPaths::MapResource(int mapID) { return "Maps/" + MapFolderName(mapID); }
std::string ContentPaths::HeaderResource(int mapID) { return MapResource(mapID) + "/Map Content"; }
std::string ContentPaths::IconResource(int mapID) { return MapResource(mapID) + "/map icon"; }

std::string ContentPaths::LevelResource(int mapID, int levelID) {
    return MapResource(mapID) + "/" + LevelFolderName(levelID) + "/level content";
}

std::string ContentPaths::PictureResource(int mapID, int levelID) {
    return MapResource(mapID) + "/" + LevelFolderName(levelID) + "/picture";
}
