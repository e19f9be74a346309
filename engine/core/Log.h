// The developer log: plain lines, normal or error, to standard error and to the data folder's log.txt.
// Nothing here is shown to the player. Safe to call before a log file is opened (stderr only).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    // Appends to `file` from now on (creating it); an empty path closes the file.
    static void OpenFile(const std::filesystem::path& file);
    static void Info(std::string_view line);
    static void Error(std::string_view line);

    // Tests observe log lines through a listener; `isError` tells the two kinds apart.
    using Listener = std::function<void(bool isError, const std::string& line)>;
    static void SetListener(Listener listener);
    // Silences standard error (the file and the listener still receive lines).
    static void SetQuiet(bool quiet);
};

}  // namespace engine
