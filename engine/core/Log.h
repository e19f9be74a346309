// The developer log: plain lines, normal or error, to standard error and to the data folder's log.txt.
// Nothing here is shown to the player. Safe to call before a log file is opened (stderr only).
// A line carries printable text only: whatever a content file or a server put into it (a newline, a
// NUL, a terminal's escape, a byte that is not UTF-8) is written as an escape such as \n, \x1b or
// \u0085, so one call is always one line and a log viewer shows what was there.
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
    // `text` as it goes into a line: control characters and bytes that are not UTF-8 escaped;
    // printable UTF-8 (accents, other scripts) kept as it is.
    static std::string Printable(std::string_view text);

    // Tests observe log lines (as written, escaped) through a listener; `isError` tells the two kinds apart.
    using Listener = std::function<void(bool isError, const std::string& line)>;
    static void SetListener(Listener listener);
    // Silences standard error (the file and the listener still receive lines).
    static void SetQuiet(bool quiet);
};

}  // namespace engine
