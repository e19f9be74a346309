// The game's command line, parsed once at start-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct Options {
    std::string content;
    std::string dataDir;
    std::string window = "540x960";
    std::optional<uint64_t> seed;
    std::string now;
    bool headless = false;
    bool drawEveryFrame = false;
    std::optional<double> seconds;
    bool autoplay = false;
    int levels = 0;
    bool watchAds = false;
    std::string mode = "campaign";  // what autoplay plays from the map: campaign, daily-puzzle, daily-challenge
    std::string settings;  // deployment settings replacing the packaged ones
    std::string screenshot;
    double screenshotAt = 0;
    bool prefsDump = false;
    bool puzzlesList = false;  // `mosivo puzzles list`: the player's own puzzles as JSON lines
    bool playTest = false;  // the level tool's play test: the first level opens without the tutorial
    std::string picture;   // a picture (or a shared puzzle) the creation panel opens on at start
    int pieces = 0;        // with --picture under --autoplay: the piece count chosen (0: the panel's default)
    std::string shareTo;   // with --picture under --autoplay: where the share file goes after the win
    std::string lang;      // the language of this run (a catalogue code), else the stored or the system's
};

// Parses argv into `options`. Returns an exit code when the program should stop at once: 0 after
// the help, 2 (with a message on standard error) for a bad option or value; else nothing.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);
