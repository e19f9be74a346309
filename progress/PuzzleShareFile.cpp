/*
 * Splices a level's text into a JPEG as application segments and takes it out again. Write cuts
 * the text into chunks, repeats the same total length and checksum in every segment and inserts
 * them all at one point near the start of the picture. Read gathers the segments that bear the
 * signature, holds each against the first, joins their bytes and accepts the level only when
 * length and checksum agree. The field widths and their order must change in both together.
 */
#include "progress/PuzzleShareFile.h"

#include <cstring>
#include <optional>

#include "progress/JpegSegments.h"

namespace {

// Most significant byte first, keeping only the low `bytes` bytes: put(out, 300, 2) appends 0x01
// 0x2C.
void put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t get(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

// A result can be passed back as the seed: hashing "ab" and then "cd" that way equals hashing
// "abcd" at once.
uint64_t PuzzleShareFile::Checksum(std::string_view bytes, uint64_t seed) {
    uint64_t h = seed;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::vector<uint8_t> PuzzleShareFile::Write(const std::vector<uint8_t>& jpeg, std::string_view levelText) {
    if (levelText.empty() || levelText.size() > kMaxLevelBytes) return {};
    const std::vector<JpegSegments::Segment> segments = JpegSegments::Read(jpeg.data(), jpeg.size());
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return {};
    // JFIF wants its APP0 right after the start of image; the level follows it.
    size_t insertAt = 2;
    if (!segments.empty() && segments.front().marker == 0xE0 && segments.front().offset == 2)
        insertAt = 2 + segments.front().size;
    // Rounds up. With a 28-byte header a chunk holds at most 65505 bytes, so a level of 65506
    // takes two segments and the longest allowed, 1048576, takes 17, which fits the one-byte index
    // and count.
    const size_t count = (levelText.size() + kMaxChunk - 1) / kMaxChunk;
    const uint64_t sum = Checksum(levelText);
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(insertAt));
    out.reserve(jpeg.size() + levelText.size() + count * (kHeaderBytes + 4));
    for (size_t i = 0; i < count; ++i) {
        const std::string_view chunk = levelText.substr(i * kMaxChunk, kMaxChunk);
        out.push_back(0xFF);
        out.push_back(kMarker);
        // The length field counts its own 2 bytes but not the marker, so a full chunk gives 28 +
        // 65505 + 2 = 65535, the most two bytes can hold.
        put(out, kHeaderBytes + chunk.size() + 2, 2);
        out.insert(out.end(), kSignature, kSignature + sizeof(kSignature));
        out.push_back(kVersion);
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(static_cast<uint8_t>(count));
        put(out, levelText.size(), 4);
        put(out, sum, 8);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(insertAt), jpeg.end());
    return out;
}

PuzzleShareFile::Contents PuzzleShareFile::Read(const void* data, size_t size) {
    Contents result;
    const auto* bytes = static_cast<const uint8_t*>(data);
    auto damaged = [&](std::string why) {
        result = Contents{};
        result.found = Found::damaged;
        result.why = std::move(why);
        return result;
    };
    struct Piece {
        size_t offset, size;
        const uint8_t* header;
    };
    std::vector<Piece> pieces;
    for (const JpegSegments::Segment& s : JpegSegments::Read(bytes, size)) {
        if (s.marker != kMarker || s.payloadSize() < sizeof(kSignature) ||
            std::memcmp(bytes + s.payload, kSignature, sizeof(kSignature)) != 0)
            continue;
        // Must come before the header pointer is kept: the checks below read 15 bytes past the
        // signature without testing the size again.
        if (s.payloadSize() < kHeaderBytes) return damaged("a level segment is shorter than its header");
        pieces.push_back({s.offset, s.size, bytes + s.payload + sizeof(kSignature)});
    }
    if (pieces.empty()) return result;

    const uint8_t* first = pieces.front().header;
    if (first[0] != kVersion) return damaged("its format version " + std::to_string(first[0]) + " is not known");
    const size_t count = first[2];
    const uint64_t length = get(first + 3, 4), sum = get(first + 7, 8);
    if (count == 0 || count != pieces.size()) return damaged("its level segments are not all there");
    if (length == 0 || length > kMaxLevelBytes) return damaged("its level is " + std::to_string(length) + " bytes long");
    std::string level;
    level.reserve(static_cast<size_t>(length));
    for (size_t i = 0; i < pieces.size(); ++i) {
        const uint8_t* h = pieces[i].header;
        // The pieces stand in file order, so a swapped or repeated segment fails on its index.
        if (h[0] != kVersion || h[1] != i || h[2] != count || get(h + 3, 4) != length || get(h + 7, 8) != sum)
            return damaged("its level segments do not belong together");
        // The 4 is the marker and the length field. The level's bytes begin at h + 15, as h
        // already lies past the 13-byte signature.
        const size_t chunk = pieces[i].size - 4 - kHeaderBytes;
        level.append(reinterpret_cast<const char*>(h + kHeaderBytes - sizeof(kSignature)), chunk);
        if (level.size() > length) return damaged("its level segments hold more than the level's length");
    }
    if (level.size() != length) return damaged("its level is shorter than its length says");
    if (Checksum(level) != sum) return damaged("its level does not match its checksum");

    // The picture as it was before the level was added: the file without the level's segments.
    result.jpeg.reserve(size);
    // `at` is the end of the last piece skipped, so only the bytes around the pieces are copied.
    size_t at = 0;
    for (const Piece& p : pieces) {
        result.jpeg.insert(result.jpeg.end(), bytes + at, bytes + p.offset);
        at = p.offset + p.size;
    }
    result.jpeg.insert(result.jpeg.end(), bytes + at, bytes + size);
    result.found = Found::level;
    result.levelText = std::move(level);
    return result;
}
