// A scratch folder for one test, with a name no other test (or run) shares; removed afterwards.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

class TempFolder {
public:
    explicit TempFolder(const std::string& label) {
        // Shared by all instances in the process; the process id in the name separates test
        // programs running at the same time.
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("mosivo-authoring-" + label + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a crashed run may have left a folder of this name.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        // The overload with an error code does not throw on a failed removal, which a destructor
        // must not do.
        std::filesystem::remove_all(path, ec);
    }
    // A copy would remove the same folder a second time.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& part) const { return path / part; }

private:
    std::filesystem::path path;
};

// A file that cannot be opened gives an empty string, not an error.
inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates missing parent folders and replaces existing content.
inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

inline std::filesystem::path FixturePicture(const std::string& name) {
    return std::filesystem::path(MOSIVO_FIXTURES) / "pictures" / name;
}
