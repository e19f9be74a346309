// "Play this level": the level just written becomes the first level of a small content folder of its
// own, and the game is started on it with a fresh player in its play-test mode, so it opens that
// level straight away as an ordinary level (not as the tutorial a new player's first level would be)
// without touching anyone's progress.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class PlayLauncher {
public:
    // D/Play/Maps/Map 000/Level 000 holds a copy of Map M/Level L (its level file and picture) with
    // the collection header and an icon; everything beside Maps/ in `packagedContent` (settings,
    // sounds) is copied along. D/PlayData, the player's folder, is emptied. Returns D/Play, or none
    // with the reason in `whyNot` (nothing of the author's content is changed either way).
    static std::optional<std::filesystem::path> Prepare(const std::filesystem::path& dataFolder, int map, int level,
                                                        const std::filesystem::path& packagedContent,
                                                        std::string* whyNot);
    // The game's command line for a prepared folder: game --content D/Play --data-dir D/PlayData
    // --play-test, so the level opens as an ordinary level rather than as the tutorial.
    static std::vector<std::string> Command(const std::filesystem::path& game, const std::filesystem::path& dataFolder);
    // Starts the command without a shell; the process id, or none (logged) when it cannot start.
    static std::optional<int> Start(const std::vector<std::string>& command);
    // Collects a finished game started by Start (call now and then); true once it has ended.
    static bool Reap(int pid);
};
