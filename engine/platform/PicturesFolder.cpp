/*
 * Finds the user's pictures folder and lists the pictures in it. Find gathers the environment and
 * the text of user-dirs.dirs and passes them to Resolve, which picks the folder without reading
 * the disk; List scans a folder, and Page cuts such a list into pages. No state is kept between
 * calls, and file system errors come back as error codes, so they end in an empty result or a
 * left-out entry.
 */
#include "engine/platform/PicturesFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The value of XDG_PICTURES_DIR="..." in user-dirs.dirs, with $HOME put in; empty when the file
// does not name one (or names only "$HOME/", which the desktop uses for "none").
std::string fromUserDirs(const std::string& text, const fs::path& home) {
    std::istringstream lines(text);
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const std::string key = "XDG_PICTURES_DIR=";
        // The key must open the line, blanks aside. A line rejected here or below leaves an
        // earlier good value in place.
        if (line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            // With home /home/a, "$HOME/Bilder" leaves "/Bilder", then "Bilder", and gives
            // /home/a/Bilder. The slashes must go first: joining an absolute path would discard
            // the home.
            std::string rest = value.substr(5);
            if (!rest.empty() && rest.front() != '/') continue;  // "$HOMEX" is not the home
            while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
            if (rest.empty()) continue;
            value = (home / rest).string();
        } else if (value.empty() || value.front() != '/') {
            continue;  // only absolute paths or paths under the home are allowed there
        }
        found = value;  // the last line wins, as the desktop reads it
    }
    return found;
}

std::string readSmallFile(const fs::path& path) {
    std::error_code error;
    // When file_size fails it returns the largest value, so an unreadable size is refused by the
    // same limit.
    if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > 64 * 1024) return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

fs::path PicturesFolder::Resolve(const std::string& environment, const fs::path& home, const std::string& userDirs) {
    // A relative value is passed over, and the choice falls to the file and then to the default.
    if (!environment.empty() && environment.front() == '/') return environment;
    if (home.empty()) return {};
    if (std::string named = fromUserDirs(userDirs, home); !named.empty()) return named;
    return home / "Pictures";
}

fs::path PicturesFolder::Find() {
    const char* env = std::getenv("XDG_PICTURES_DIR");
    const char* homeText = std::getenv("HOME");
    const fs::path home = homeText ? fs::path(homeText) : fs::path();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset. With no home either, configDir stays empty and
    // no file is read.
    fs::path configDir = config && config[0] == '/' ? fs::path(config) : (home.empty() ? fs::path() : home / ".config");
    const std::string userDirs = configDir.empty() ? std::string() : readSmallFile(configDir / "user-dirs.dirs");
    return Resolve(env ? env : "", home, userDirs);
}

bool PicturesFolder::IsPictureName(const fs::path& path) {
    std::string ext = path.extension().string();
    // tolower is undefined for negative values, hence the unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

std::vector<fs::path> PicturesFolder::List(const fs::path& folder) {
    struct Entry {
        fs::path path;
        fs::file_time_type time;
    };
    std::vector<Entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // A failed step ends the scan but keeps the entries gathered so far.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (name.empty() || name.front() == '.' || !IsPictureName(path)) continue;
        // A separate code, so that one bad entry is skipped without ending the loop.
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || entryError) continue;
        // Read once per file, so the sort compares fixed times even if files change meanwhile.
        const auto time = it->last_write_time(entryError);
        if (entryError) continue;
        entries.push_back({path, time});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.time != b.time) return a.time > b.time;
        return a.path.filename() < b.path.filename();
    });
    std::vector<fs::path> paths;
    paths.reserve(entries.size());
    for (auto& e : entries) paths.push_back(std::move(e.path));
    return paths;
}

std::vector<fs::path> PicturesFolder::Page(const std::vector<fs::path>& all, size_t page, size_t perPage) {
    // The zero test must precede the division. Ten entries at four a page make (10 + 3) / 4 = 3
    // pages; page 2 covers entries 8 and 9, and page 3 is empty.
    if (perPage == 0 || page >= (all.size() + perPage - 1) / perPage) return {};
    const size_t first = page * perPage;
    const size_t last = std::min(all.size(), first + perPage);
    return {all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(last)};
}

}  // namespace engine
