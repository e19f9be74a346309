// The level tool's command line: the interactive tool, or one of the batch commands (cut one level,
// build the packaged content from a recipe, check packaged content).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct AuthorOptions {
    enum class Command { interactive, cut, buildContent, check, preview, bakeArt, keygen, publish };
    Command command = Command::interactive;

    std::string data;  // the tool's data folder; files go to DATA/Resources/…

    // interactive (picture also: cut)
    std::string window = "1280x800";
    bool headless = false;
    std::optional<double> seconds;
    std::string screenshot;
    double screenshotAt = 0;

    // cut
    std::string picture;
    int map = -1;
    int level = -1;
    std::string category;
    int stars = -1;
    int columns = 0;
    int rows = 0;
    int pieces = 0;
    uint64_t seed = 0;
    bool big = false;
    int smallLevels = 4;
    float width = 1000;
    float height = 0;  // 0: the tallest picture the level screen takes
    float focusX = 0.5f;
    float focusY = 0.5f;
    float zoom = 1;

    // build-content
    std::string recipe;
    std::string pictures;  // root the recipe's picture paths are relative to (default: the recipe's base)
    bool clean = false;

    // keygen, publish
    std::string keyBase;
    std::string key;
    std::string days;
    int64_t release = 0;

    // check, preview, publish
    std::string contentDir;
    std::string out;
    bool shortLayout = false;
};

// Parses argv. Returns an exit code when the program should stop at once (help, bad options).
std::optional<int> ParseAuthorOptions(int argc, char** argv, AuthorOptions& options);
