// Small file helpers of the authoring tool: everything it writes goes through here, so a folder is
// always created first and a failed write is logged once with its path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ToolFiles {
public:
    // Writes the whole file, replacing an existing one and creating missing parent folders. False
    // (and one error line naming the path) when any step fails.
    static bool WriteText(const std::filesystem::path& path, std::string_view text);
    static bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
    // Creates the folder and its parents; true when it exists afterwards.
    static bool CreateFolder(const std::filesystem::path& folder);
    // The whole file, or none (with one error line) when it cannot be read.
    static std::optional<std::string> ReadText(const std::filesystem::path& path);
    static constexpr std::size_t kMaxTextBytes = 16u << 20;
};
