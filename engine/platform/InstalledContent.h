// Where an installed game keeps its content: a program in PREFIX/games (or PREFIX/bin) reads
// PREFIX/share/games/mosivo, the place the desktop package puts it. A program run from its build
// folder has none there and keeps the content it was built with.
#pragma once

#include <filesystem>

namespace engine {

class InstalledContent {
public:
    // The content folder beside the running program's installation, or `fallback` when there is
    // none (no Maps/ folder there).
    static std::filesystem::path Find(const std::filesystem::path& fallback);
    // The same for a program at `program` (the rule itself, for tests).
    static std::filesystem::path FindFor(const std::filesystem::path& program, const std::filesystem::path& fallback);
};

}  // namespace engine
