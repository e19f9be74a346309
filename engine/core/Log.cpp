/*
 * Sends each log line to the console, an open log file and a listener, under one lock. The text is
 * first made printable, so a message stays on one line: control characters and malformed bytes
 * become escapes, while other well-formed UTF-8 passes through. Console and file get the "ERROR: "
 * prefix; the listener gets the bare line and a flag instead.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    // Recursive because OpenFile reports its own failure through write while holding the lock, and
    // a listener, called under it, may log as well.
    std::recursive_mutex mutex;  // worker threads (downloads, advert reports) log too
    std::ofstream file;
    Log::Listener listener;
    bool quiet = false;
};

LogState& state() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogState s;
    return s;
}

void write(bool isError, std::string_view raw) {
    const std::string line = Log::Printable(raw);
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::string text = isError ? "ERROR: " + line : line;
#ifdef __EMSCRIPTEN__
    // The page shows standard output as information and standard error as errors.
    if (!s.quiet) (isError ? std::cerr : std::cout) << text << '\n' << std::flush;
#else
    if (!s.quiet) std::cerr << text << '\n';
#endif
    if (s.file.is_open()) {
        s.file << text << '\n';
        // Flushed line by line, so that what was logged before a crash is not left in the stream's
        // buffer.
        s.file.flush();
    }
    if (s.listener) s.listener(isError, line);
}

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    static const char* hex = "0123456789abcdef";
    out += prefix;
    // Highest digit first: 0x1b with two digits gives 1 (shifted by 4), then b.
    for (int d = digits - 1; d >= 0; --d) out += hex[(value >> (4 * d)) & 0xf];
}

// The length of the well-formed UTF-8 sequence at `at` and its code point, or 0 when it is not one.
size_t utf8Sequence(std::string_view text, size_t at, unsigned& code) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    size_t length = 0;
    unsigned least = 0;
    // The leads 0xc0 and 0xc1 could only start overlong forms, and those above 0xf4 only code
    // points past 0x10ffff.
    if (lead >= 0xc2 && lead <= 0xdf) length = 2, code = lead & 0x1f, least = 0x80;
    else if (lead >= 0xe0 && lead <= 0xef) length = 3, code = lead & 0x0f, least = 0x800;
    else if (lead >= 0xf0 && lead <= 0xf4) length = 4, code = lead & 0x07, least = 0x10000;
    else return 0;
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
        // Each following byte adds six bits: c3 a9 gives 3 << 6 | 0x29 = 0xe9.
        code = code << 6 | (byte(at + i) & 0x3f);
    }
    // `least` turns away overlong forms: e0 80 80 decodes to 0, below 0x800. Surrogates are
    // refused too.
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

}  // namespace

std::string Log::Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++at;
            continue;
        }
        if (c < 0x80) {
            switch (c) {
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default: appendHex(out, "\\x", c, 2); break;
            }
            ++at;
            continue;
        }
        unsigned code = 0;
        const size_t length = utf8Sequence(text, at, code);
        if (length == 0) {
            // Only this one byte is escaped and decoding resumes at the next, so a cut-off
            // sequence does not swallow the text after it.
            appendHex(out, "\\x", c, 2);
            ++at;
            continue;
        }
        // The C1 controls and the Unicode line and paragraph separators break lines as well.
        if ((code >= 0x80 && code <= 0x9f) || code == 0x2028 || code == 0x2029) appendHex(out, "\\u", code, 4);
        else out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

void Log::OpenFile(const std::filesystem::path& file) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    // An empty path thus just closes the current file.
    if (file.empty()) return;
    std::error_code ec;
    // The error code keeps a failure here from throwing; if the folder is really unusable, the
    // open below fails and is reported.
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
