// The file a player shares an own puzzle as: the board's picture as an ordinary JPEG, which any
// picture viewer shows, carrying the puzzle's level text in application segments (APP9) of its
// own. Each segment holds a signature, a format version, its place among the segments, the whole
// level's length and checksum, and its share of the level's bytes, so a damaged file is told apart
// from a picture that simply carries no puzzle.
//
// Payload of one segment (after the marker 0xFFE9 and its two length bytes):
//   "MosivoPuzzle" 0x00 | version (1) | index | count | level length (4, big-endian)
//   | FNV-1a 64 of the level (8, big-endian) | this segment's bytes of the level
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PuzzleShareFile {
public:
    static constexpr uint8_t kMarker = 0xE9;
    static constexpr char kSignature[] = "MosivoPuzzle";  // written with its terminating zero
    static constexpr uint8_t kVersion = 1;
    static constexpr size_t kHeaderBytes = sizeof(kSignature) + 3 + 4 + 8;
    static constexpr size_t kMaxChunk = 65533 - kHeaderBytes;
    // The largest level a share file may carry: the level reader's own limit.
    static constexpr size_t kMaxLevelBytes = 1 << 20;

    // The share file: `jpeg` with the level's segments after its leading APP0 (JFIF) segment, or
    // after the start of image. Empty when `jpeg` is not a JPEG or the level is empty or too long.
    static std::vector<uint8_t> Write(const std::vector<uint8_t>& jpeg, std::string_view levelText);

    enum class Found { none, level, damaged };
    struct Contents {
        Found found = Found::none;
        std::string levelText;       // found == level: the level bytes exactly as written
        std::vector<uint8_t> jpeg;   // found == level: the picture without the level's segments
        std::string why;             // found == damaged: what is wrong, for the log
    };
    // Looks for a carried level: none for a JPEG without one (or not a JPEG at all), damaged when
    // segments with the signature do not add up to one whole level with a matching checksum.
    static Contents Read(const void* data, size_t size);

    static uint64_t Checksum(std::string_view bytes, uint64_t seed = 0xcbf29ce484222325ULL);
};
