#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::recursive_mutex mutex;  // worker threads (downloads, advert reports) log too
    std::ofstream file;
    Log::Listener listener;
    bool quiet = false;
};

LogState& state() {
    static LogState s;
    return s;
}

void write(bool isError, std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::string text = isError ? "ERROR: " + std::string(line) : std::string(line);
#ifdef __EMSCRIPTEN__
    // The page shows standard output as information and standard error as errors.
    if (!s.quiet) (isError ? std::cerr : std::cout) << text << '\n' << std::flush;
#else
    if (!s.quiet) std::cerr << text << '\n';
#endif
    if (s.file.is_open()) {
        s.file << text << '\n';
        s.file.flush();
    }
    if (s.listener) s.listener(isError, std::string(line));
}

}  // namespace

void Log::OpenFile(const std::filesystem::path& file) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (file.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    s.file.open(file, std::ios::app);
    if (!s.file.is_open()) write(true, "cannot open log file " + file.string());
}

void Log::Info(std::string_view line) { write(false, line); }
void Log::Error(std::string_view line) { write(true, line); }
void Log::SetListener(Listener listener) {
    std::lock_guard lock(state().mutex);
    state().listener = std::move(listener);
}
void Log::SetQuiet(bool quiet) {
    std::lock_guard lock(state().mutex);
    state().quiet = quiet;
}

}  // namespace engine
