/*
 * Checks an address and then hands it to one of three routes: an installed launcher, a log line in
 * headless mode, or the system's opener. IsOpenable runs before the choice, so each route receives
 * only addresses that passed it. The launcher and the headless flag are process-wide statics
 * without a lock, and the launcher comes first even when headless is set.
 */
#include "engine/platform/UrlOpener.h"

#include <cctype>
#include <thread>

#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <cstring>
extern char** environ;
#endif

namespace engine {
namespace {

UrlOpener::Launcher& launcher() {
    static UrlOpener::Launcher l;
    return l;
}

bool& headless() {
    static bool h = false;
    return h;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

#ifndef __EMSCRIPTEN__
// Empty when started, else why not.
std::string spawnOpener(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    // posix_spawnp wants non-const pointers. They point into the strings of `words`, which outlive
    // the call, and the list must end with the null added below.
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) return "cannot start " + words[0] + ": " + std::strerror(error);
    // The opener hands the address on and ends; its exit is collected off the main thread.
    std::thread([pid] {
        // Until someone waits for it, an ended child stays behind as a zombie process; the thread
        // holds its own copy of pid because spawnOpener has returned by then.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return {};
}
#endif

std::string systemOpen(const std::string& url) {
#ifdef __EMSCRIPTEN__
    // The address travels as a string argument, never as script text.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return {};
#else
    return spawnOpener({"xdg-open", url});
#endif
}

}  // namespace

bool UrlOpener::IsOpenable(std::string_view url) {
    // Read as unsigned, bytes from 0x80 up (raw UTF-8) are not taken for control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    const std::string head = lower(url.substr(0, 8));
    // The prefix alone is refused: "mailto:" is 7 characters, so at least one more must follow.
    if (head.rfind("mailto:", 0) == 0) return url.size() > 7;
    for (std::string_view scheme : {"http://", "https://"})
        if (head.rfind(scheme, 0) == 0) return url.size() > scheme.size();
    return false;
}

bool UrlOpener::Open(std::string_view url) {
    const std::string address(url);
    if (!IsOpenable(address)) {
        Log::Error("not opened (not an http, https or mailto address): \"" + address + "\"");
        return false;
    }
    if (launcher()) {
        if (launcher()({"xdg-open", address})) return true;
        Log::Error("could not open " + address);
        return false;
    }
    if (headless()) {
        Log::Info("would open " + address);
        return true;
    }
    if (std::string why = systemOpen(address); !why.empty()) {
        Log::Error("could not open " + address + " (" + why + ")");
        return false;
    }
    return true;
}

std::string UrlOpener::EscapeForAddress(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '*' || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The upper four bits give the first digit and the lower four the second: a space,
            // 0x20, becomes %20.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void UrlOpener::SetLauncher(Launcher l) { launcher() = std::move(l); }
void UrlOpener::SetHeadless(bool h) { headless() = h; }

}  // namespace engine
