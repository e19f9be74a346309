// The player's own pictures folder on a desktop: where their photos are, as the desktop names it
// (XDG_PICTURES_DIR in the environment or in ~/.config/user-dirs.dirs, else ~/Pictures), and the
// JPEG and PNG files in it a page at a time. Reading only: nothing here writes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class PicturesFolder {
public:
    // The folder for this desktop user (read from the process environment and the home folder);
    // empty when there is no home to find it from.
    static std::filesystem::path Find();
    // The same rule on given facts: the environment's XDG_PICTURES_DIR (may be empty), the home
    // folder, and the text of user-dirs.dirs (may be empty). "$HOME/..." in the file is the home's.
    static std::filesystem::path Resolve(const std::string& environment, const std::filesystem::path& home,
                                         const std::string& userDirs);

    // The JPEG and PNG files directly in `folder` (by name ending, any case), newest first, ties by
    // name; hidden files, folders and anything unreadable are left out. An unreadable folder is empty.
    static std::vector<std::filesystem::path> List(const std::filesystem::path& folder);
    // Page `page` (0 first) of `perPage` entries of `all`; past the end it is empty.
    static std::vector<std::filesystem::path> Page(const std::vector<std::filesystem::path>& all, size_t page,
                                                   size_t perPage);
    // Whether `path`'s name ends as a picture the game can make a puzzle of (.jpg, .jpeg, .png).
    static bool IsPictureName(const std::filesystem::path& path);
};

}  // namespace engine
