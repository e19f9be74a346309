/*
 * Works out the content folder from the running program's own path: Find asks Linux for the
 * executable's path, FindFor applies the folder rule to it, and both hand back the fallback when a
 * step gives nothing.
 */
#include "engine/platform/InstalledContent.h"

namespace engine {

std::filesystem::path InstalledContent::FindFor(const std::filesystem::path& program,
                                                const std::filesystem::path& fallback) {
    std::error_code ec;
    // /usr/games/mosivo gives /usr; a bare file name has no parent and takes the fallback.
    const std::filesystem::path prefix = program.parent_path().parent_path();
    if (prefix.empty()) return fallback;
    std::filesystem::path content = prefix / "share" / "games" / "mosivo";
    if (std::filesystem::is_directory(content / "Maps", ec)) return content;
    return fallback;
}

std::filesystem::path InstalledContent::Find(const std::filesystem::path& fallback) {
#ifdef __EMSCRIPTEN__
    return fallback;  // the page's packages put the content where the game was built to find it
#else
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return fallback;
    return FindFor(self, fallback);
#endif
}

}  // namespace engine
