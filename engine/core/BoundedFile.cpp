/*
 * Reads a whole regular file into memory under a byte limit, or answers with the reason it cannot.
 * Both public readers share one template, which examines the path, opens it, examines the opened
 * descriptor again and then reads up to the end of the file. Refusal stops after the first
 * examination and opens nothing. A fault or the missing flag ends the work at whichever stage sets
 * it, so the bytes are filled in only when every stage has passed.
 */
#include "engine/core/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string kindFault(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

std::string sizeFault(std::uintmax_t size, std::size_t maxBytes) {
    return "holds " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " read of it";
}

// The kind and size of what stands at `file` (links followed), or the fault; `missing` when nothing does.
std::string examine(const std::filesystem::path& file, std::size_t maxBytes, bool& missing) {
    missing = false;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ELOOP) return "is a link that leads round in a circle";
        if (error == ENOENT || error == ENOTDIR) {
            // stat follows links and lstat does not, so a path that fails the first and passes the
            // second is a link whose target cannot be reached. Only when both fail is the file
            // reported as missing, with no fault.
            if (::lstat(file.c_str(), &link) == 0) return "is a link that leads nowhere";
            missing = true;
            return {};
        }
        return std::string("cannot be looked at: ") + std::strerror(error);
    }
    if (!S_ISREG(st.st_mode)) return kindFault(st.st_mode);
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return sizeFault(static_cast<std::uintmax_t>(st.st_size), maxBytes);
    return {};
}

template <typename Bytes>
BoundedFile::Result<Bytes> readBounded(const std::filesystem::path& file, std::size_t maxBytes) {
    BoundedFile::Result<Bytes> result;
    result.fault = examine(file, maxBytes, result.missing);
    if (result.missing || !result.fault.empty()) return result;
    // Not blocking: should a pipe have been put in the file's place since it was looked at, opening it
    // must not wait for a writer. O_NOCTTY keeps a terminal from becoming the game's.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A file removed between the look and the open counts as missing, just as if it had never
        // been there.
        if (error == ENOENT) result.missing = true;
        else result.fault = std::string("cannot be opened: ") + std::strerror(error);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.fault = std::string("cannot be looked at: ") + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        result.fault = kindFault(st.st_mode);
    } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        result.fault = sizeFault(static_cast<std::uintmax_t>(st.st_size), maxBytes);
    }
    // The one exit for the three checks above, so the descriptor is closed whichever of them
    // failed.
    if (!result.fault.empty()) {
        ::close(fd);
        return result;
    }
    Bytes bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            // The file may have grown since it was measured: one byte past the limit is enough to tell.
            if (bytes.size() > maxBytes) break;
            // With a limit of 5000, a file measured at 3000 bytes gets a buffer of 3000; once that
            // is full it grows to min(5001, max(6000, 4096)) = 5001. There is then room to read
            // on, since a read of no bytes would return 0 and pass for the end of the file.
            bytes.resize(std::min<std::size_t>(maxBytes + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
        }
        const ssize_t count = ::read(fd, reinterpret_cast<char*>(bytes.data()) + used, bytes.size() - used);
        if (count < 0) {
            // A signal came before anything was read: `used` is unchanged, so the same read is
            // simply made again.
            if (errno == EINTR) continue;
            result.fault = std::string("cannot be read: ") + std::strerror(errno);
            break;
        }
        if (count == 0) break;
        used += static_cast<std::size_t>(count);
    }
    ::close(fd);
    if (!result.fault.empty()) return result;
    if (used > maxBytes) {
        result.fault = "grew past the " + std::to_string(maxBytes) + " bytes read of it while it was read";
        return result;
    }
    // Cuts off the unused room, which also covers a file that shrank after it was measured.
    bytes.resize(used);
    result.bytes = std::move(bytes);
    return result;
}

}  // namespace

BoundedFile::Result<std::string> BoundedFile::ReadText(const std::filesystem::path& file, std::size_t maxBytes) {
    return readBounded<std::string>(file, maxBytes);
}

BoundedFile::Result<std::vector<std::uint8_t>> BoundedFile::ReadBytes(const std::filesystem::path& file,
                                                                      std::size_t maxBytes) {
    return readBounded<std::vector<std::uint8_t>>(file, maxBytes);
}

std::string BoundedFile::Refusal(const std::filesystem::path& file, std::size_t maxBytes, bool* missing) {
    bool absent = false;
    std::string fault = examine(file, maxBytes, absent);
    // The returned text is empty both for an acceptable file and for an absent one; only this flag
    // tells them apart.
    if (missing) *missing = absent;
    return fault;
}

}  // namespace engine
