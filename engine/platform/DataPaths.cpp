/*
 * Works out the data folder afresh on every call: an installed override wins, then XDG_DATA_HOME,
 * then HOME, then the working directory. It only builds the path and creates no folder.
 */
#include "engine/platform/DataPaths.h"

#include <cstdlib>

namespace engine {
namespace {
std::filesystem::path& overridePath() {
    static std::filesystem::path p;
    return p;
}
}  // namespace

void DataPaths::SetPersistentDataPath(const std::filesystem::path& folder) { overridePath() = folder; }

std::filesystem::path DataPaths::PersistentDataPath() {
    return overridePath().empty() ? DefaultPersistentDataPath() : overridePath();
}

std::filesystem::path DataPaths::DefaultPersistentDataPath() {
    // A variable that is set but empty counts as unset and the next choice is tried.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "mosivo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "mosivo";
    return std::filesystem::current_path() / "mosivo-data";
}

}  // namespace engine
