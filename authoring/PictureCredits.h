// The credits of the source pictures: read from the pictures' own list and written, for the pictures
// the content actually uses, into the content's CREDITS.md, so every shipped picture names its author
// and licence.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

class PictureCredits {
public:
    // Reads lines "- path | package | author | licence"; paths are relative to the list's folder.
    bool Load(const std::filesystem::path& creditsFile, std::string* whyNot);
    // Notes that `picture` is used by `usedBy` (e.g. "Map 002 Level 004").
    void Use(const std::filesystem::path& picture, const std::string& usedBy);
    // CREDITS.md: every used picture's line as the list gives it, in the list's order, with its uses.
    // None, naming the pictures, when a used picture has no credit.
    std::optional<std::string> Text(std::string* whyNot) const;

private:
    std::string key(const std::filesystem::path& picture) const;

    std::filesystem::path folder;
    std::vector<std::pair<std::string, std::string>> entries;  // relative path, whole line
    std::map<std::string, std::vector<std::string>> uses;
};
