// Where the game keeps what it writes: the persistent data folder (the store, the log, analytics)
// is $XDG_DATA_HOME/mosivo, else ~/.local/share/mosivo, unless the command line names another.
#pragma once

#include <filesystem>

namespace engine {

class DataPaths {
public:
    // Installs an explicit folder (--data-dir); an empty path goes back to the default.
    static void SetPersistentDataPath(const std::filesystem::path& folder);
    static std::filesystem::path PersistentDataPath();
    static std::filesystem::path DefaultPersistentDataPath();
};

}  // namespace engine
