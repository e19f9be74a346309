#include "cutter/ToolFiles.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

bool ToolFiles::CreateFolder(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        engine::Log::Error("cannot create the folder " + folder.string() + ": " + ec.message());
        return false;
    }
    return true;
}

static bool writeAll(const fs::path& path, const char* data, size_t size) {
    if (path.has_parent_path() && !ToolFiles::CreateFolder(path.parent_path())) return false;
    // Written beside the target and renamed over it, so a failed write never leaves half a file
    // where the old one was.
    fs::path temporary = path;
    temporary += ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) out.write(data, static_cast<std::streamsize>(size));
    if (out) out.close();
    std::error_code ec;
    if (out) fs::rename(temporary, path, ec);
    if (!out || ec) {
        fs::remove(temporary, ec);
        engine::Log::Error("cannot write " + path.string());
        return false;
    }
    return true;
}

bool ToolFiles::WriteText(const fs::path& path, std::string_view text) {
    return writeAll(path, text.data(), text.size());
}

bool ToolFiles::WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    return writeAll(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::optional<std::string> ToolFiles::ReadText(const fs::path& path) {
    // The tool reads level files, headers and recipes: text of a few kB, never a pipe or a device.
    auto read = engine::BoundedFile::ReadText(path, kMaxTextBytes);
    if (!read) {
        engine::Log::Error("cannot read " + path.string() + (read.fault.empty() ? "" : ": it " + read.fault));
        return std::nullopt;
    }
    return std::move(read.bytes);
}
