// Reading a whole file the game did not just write itself (content, settings, caches, sounds, fonts,
// pictures) with a limit on its size. A named pipe or a device would hang the read or never end it,
// and a huge file would take all memory: both are refused before a byte is read. Every reader names
// the limit that fits what its file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class BoundedFile {
public:
    // What a read found. `bytes` holds the whole file when it was read; otherwise `missing` says that
    // nothing is there at all, and `fault` why what is there cannot be read, in words that follow the
    // file's name in a log line ("is a named pipe, not a file", "holds 10737418240 bytes, more than the
    // 16384 read of it"). Nothing is logged here: the caller says what the fault means in its one line.
    template <typename Bytes>
    struct Result {
        std::optional<Bytes> bytes;
        bool missing = false;
        std::string fault;
        explicit operator bool() const { return bytes.has_value(); }
    };

    // A regular file (or a link to one) of at most `maxBytes` bytes. The kind and the size are looked
    // at before the file is opened, and again on the opened file, so a file swapped in between is
    // refused as well; a file that grows past the limit while it is read is refused too.
    static Result<std::string> ReadText(const std::filesystem::path& file, std::size_t maxBytes);
    static Result<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& file, std::size_t maxBytes);

    // Why `file` would be refused without opening it (the kind or the size), "" when it is a regular
    // file within the limit; `missing` is set when nothing is there.
    static std::string Refusal(const std::filesystem::path& file, std::size_t maxBytes, bool* missing = nullptr);

};

}  // namespace engine
