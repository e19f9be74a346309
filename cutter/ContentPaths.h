// Where the authoring tool writes a collection's files under its data folder, and the resource names
// the game reads them back by. Collection and level numbers are written with three digits.
#pragma once

#include <filesystem>
#include <string>

class ContentPaths {
public:
    // D/Resources: the folder whose content the game reads as its packaged resources.
    static std::filesystem::path ResourcesFolder(const std::filesystem::path& dataFolder);
    // D/Resources/Maps/Map MMM
    static std::filesystem::path MapFolder(const std::filesystem::path& dataFolder, int mapID);
    // D/Resources/Maps/Map MMM/Level LLL, with "level content.txt" and "picture.jpg" inside.
    static std::filesystem::path LevelFolder(const std::filesystem::path& dataFolder, int mapID, int levelID);
    static std::filesystem::path LevelFile(const std::filesystem::path& dataFolder, int mapID, int levelID);
    static std::filesystem::path PictureFile(const std::filesystem::path& dataFolder, int mapID, int levelID);
    // D/Resources/Maps/Map MMM/Map Content.txt
    static std::filesystem::path HeaderFile(const std::filesystem::path& dataFolder, int mapID);
    // D/Resources/WeeklyLevels/Level LLL, with the same two files inside.
    static std::filesystem::path BigLevelFolder(const std::filesystem::path& dataFolder, int levelID);

    // Resource names without extension, relative to the content root (the folder holding Maps/).
    static std::string MapResource(int mapID);                   // "Maps/Map MMM"
    static std::string HeaderResource(int mapID);                // ".../Map Content"
    static std::string IconResource(int mapID);                  // ".../map icon"
    static std::string LevelResource(int mapID, int levelID);    // ".../Level LLL/level content"
    static std::string PictureResource(int mapID, int levelID);  // ".../Level LLL/picture"

    static std::string MapFolderName(int mapID);      // "Map MMM"
    static std::string LevelFolderName(int levelID);  // "Level LLL"
};
