// The store's file where SQLite is not available (the browser build): every value in one small text
// file that is replaced whole at each commit, so it always holds one complete commit. Plain C++ on
// the file system; the browser keeps that file system in IndexedDB.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class PrefsJournal {
public:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    // Every value in `file`. A missing file reads as no values. nullopt when the file cannot be
    // used: `damaged` then tells a file that is not a complete journal (moving it aside helps) from
    // one that cannot be read at all; `reason` says why.
    static std::optional<Values> Read(const std::filesystem::path& file, bool& damaged, std::string& reason);
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    // Writes `values` to "<file>.tmp", flushes it and renames it over `file`: a reader finds the
    // old journal or the new one, never a part. False with `reason` on failure (the old file stays).
    static bool Write(const std::filesystem::path& file, const Values& values, std::string& reason);

    // Renames a damaged journal to "<name>.corrupt-<stamp>[-N]" so that a fresh one can start
    // beside it; the path it went to, or nullopt with `reason`.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                          const std::string& stamp, std::string& reason);
};

}  // namespace engine
