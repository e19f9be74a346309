/*
 * Turns a map of typed values into a line-based text file and back, and replaces that file as a
 * whole. Write() renders the map, writes and syncs a temporary file, then renames it over the real
 * one. Read() takes the file apart line by line and accepts it only if the header, each value line
 * and the closing count all check out; values gathered before a failure are thrown away.
 * MoveAside() frees the name when Read() reports damage.
 */
#include "engine/storage/PrefsJournal.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/BoundedFile.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The file, line by line:
//   mosivo-prefs 1
//   i <key> <decimal>      an integer
//   f <key> <8 hex digits> a float by its bits (NaN and -0 come back as they went)
//   s <key> <text>         a string
//   end <number of value lines>
// Keys and texts are written as hex bytes, so any byte goes in and nothing needs escaping. A file
// without its end line, or with a count that does not match, is not a complete journal.
constexpr const char* kHeader = "mosivo-prefs 1";

std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Taken as unsigned char because a negative char would index outside the digits; byte 0xe9
    // gives "e9".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        // Both characters must be used up: for "4g" the parse succeeds but stops after the 4, so
        // the end check is what refuses it.
        if (ec != std::errc() || end != hex.data() + i + 2) return std::nullopt;
        out += static_cast<char>(value);
    }
    return out;
}

// Succeeds only if the whole text is one number that fits T; "12x", an empty text and an
// overflowing value all fail.
template <typename T>
bool parseNumber(std::string_view text, T& value, int base = 10) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // The <= lets a line ending in a space yield an empty last field. An empty string stored under
    // "k" is written as "s 6b " and must come back as three fields, the last one empty.
    while (start <= line.size()) {
        size_t space = line.find(' ', start);
        if (space == std::string_view::npos) space = line.size();
        out.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    return out;
}

// One value line into `values`; false when it is not one.
bool readValue(std::string_view line, PrefsJournal::Values& values) {
    auto f = fields(line);
    if (f.size() != 3 || f[0].size() != 1) return false;
    auto key = fromHex(f[1]);
    if (!key) return false;
    switch (f[0][0]) {
        case 'i': {
            int value = 0;
            if (!parseNumber(f[2], value)) return false;
            // If a key appears twice, the later line wins, though both lines count towards the end
            // line's total.
            values.insert_or_assign(std::move(*key), PrefsJournal::Value(value));
            return true;
        }
        case 'f': {
            uint32_t bits = 0;
            // The length is checked as well because a shortened number such as "3f80" would still
            // parse, but to other bits; 1.0f is "3f800000".
            if (f[2].size() != 8 || !parseNumber(f[2], bits, 16)) return false;
            values.insert_or_assign(std::move(*key), PrefsJournal::Value(std::bit_cast<float>(bits)));
            return true;
        }
        case 's': {
            auto text = fromHex(f[2]);
            if (!text) return false;
            values.insert_or_assign(std::move(*key), PrefsJournal::Value(std::move(*text)));
            return true;
        }
        default:
            return false;
    }
}

// The map is sorted by key, so equal maps give identical text. The format must stay in step with
// readValue() and the end check in Read().
std::string render(const PrefsJournal::Values& values) {
    std::string out = std::string(kHeader) + "\n";
    char bits[16];
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) {
            out += "i " + toHex(key) + " " + std::to_string(*i) + "\n";
        } else if (const float* f = std::get_if<float>(&value)) {
            // Padded to eight digits, as readValue() insists on that length: 0.0f becomes
            // "00000000".
            std::snprintf(bits, sizeof bits, "%08x", static_cast<unsigned>(std::bit_cast<uint32_t>(*f)));
            out += "f " + toHex(key) + " " + bits + "\n";
        } else {
            out += "s " + toHex(key) + " " + toHex(std::get<std::string>(value)) + "\n";
        }
    }
    out += "end " + std::to_string(values.size()) + "\n";
    return out;
}

// Reads errno, so call it before any cleanup call that could overwrite the error being reported.
std::string errnoText() { return std::error_code(errno, std::generic_category()).message(); }

}  // namespace

std::optional<PrefsJournal::Values> PrefsJournal::Read(const fs::path& file, bool& damaged, std::string& reason) {
    damaged = false;
    std::error_code ec;
    const auto status = fs::status(file, ec);
    // Not an error: a first start has no journal yet, so the result is an empty map and not
    // nullopt.
    if (status.type() == fs::file_type::not_found) return Values{};
    if (!fs::is_regular_file(status)) {
        // A folder here counts as damage, since moving it aside frees the name.
        damaged = fs::exists(status);
        reason = fs::is_directory(status) ? "a folder is in its place" : "it cannot be looked at";
        return std::nullopt;
    }
    // A store of a few hundred values is a few kB; a file far larger is not one of ours.
    auto read = BoundedFile::ReadText(file, kMaxFileBytes);
    if (!read) {
        // Matches the wording of BoundedFile's fault text, so a change to that wording must be
        // made here too.
        damaged = read.fault.rfind("holds ", 0) == 0;
        reason = read.missing ? "it went away as it was read" : "it " + read.fault;
        return std::nullopt;
    }
    std::istringstream in(std::move(*read.bytes));
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        damaged = true;
        reason = "it is not a store journal";
        return std::nullopt;
    }
    Values values;
    size_t lines = 0;
    while (std::getline(in, line)) {
        // Tested before readValue(); a value line has a single letter before its first space, so
        // it can never be mistaken for the end line.
        if (line.rfind("end ", 0) == 0) {
            size_t count = 0;
            std::string rest;
            // The count catches a cut inside the number itself: "end 12" cut to "end 1" no longer
            // matches twelve lines. The last getline must fail, which proves that nothing follows
            // the end line.
            if (!parseNumber(std::string_view(line).substr(4), count) || count != lines || std::getline(in, rest)) {
                damaged = true;
                reason = "its end line does not match its " + std::to_string(lines) + " values";
                return std::nullopt;
            }
            return values;
        }
        if (!readValue(line, values)) {
            damaged = true;
            reason = "line " + std::to_string(lines + 2) + " is not a value";
            return std::nullopt;
        }
        ++lines;
    }
    damaged = true;
    reason = "it ends before its end line";
    return std::nullopt;
}

bool PrefsJournal::Write(const fs::path& file, const Values& values, std::string& reason) {
    const std::string text = render(values);
    // Kept in the same folder as the target, because rename() cannot move a file across file
    // systems.
    const fs::path temp = file.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = "cannot create " + temp.string() + ": " + errnoText();
        return false;
    }
    size_t done = 0;
    // write() may take only part of the text, so the loop goes on from where it stopped. An
    // interrupted call is simply repeated; a result of 0 counts as failure, which keeps the loop
    // from spinning.
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reason = "cannot write " + temp.string() + ": " + errnoText();
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // On the disk before the rename, so the rename can never reveal a file that is not all there.
    const bool flushed = ::fsync(fd) == 0;
    // close() stands first so that it runs even when the sync failed; otherwise the descriptor
    // would leak.
    if (::close(fd) != 0 || !flushed) {
        reason = "cannot flush " + temp.string() + ": " + errnoText();
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        reason = "cannot replace " + file.string() + ": " + errnoText();
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::optional<fs::path> PrefsJournal::MoveAside(const fs::path& file, const std::string& stamp, std::string& reason) {
    const std::string base = file.string() + ".corrupt-" + stamp;
    for (int n = 0; n < 1000; ++n) {
        fs::path candidate = n == 0 ? base : base + "-" + std::to_string(n);
        std::error_code ec;
        // A rename would overwrite an existing file, so only a name known to be absent is used.
        // symlink_status() also sees a link whose target is gone, and a name that cannot be
        // examined counts as taken. The names tried are the base, then "-1" up to "-999".
        if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found) continue;
        fs::rename(file, candidate, ec);
        if (ec) {
            reason = ec.message();
            return std::nullopt;
        }
        return candidate;
    }
    reason = "no free name to move it to";
    return std::nullopt;
}

}  // namespace engine
