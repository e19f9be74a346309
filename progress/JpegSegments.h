// The segments at the head of a JPEG file, before its picture data: where each one lies, and the
// picture's size from its frame header. Every length is checked against the file, so a damaged or
// hostile file reads as having no (further) segments rather than leading the reader astray.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/PosID.h"

class JpegSegments {
public:
    struct Segment {
        uint8_t marker = 0;   // the byte after 0xFF: 0xE0..0xEF for the application segments
        size_t offset = 0;    // of the 0xFF that starts it
        size_t size = 0;      // the whole segment: marker, length and payload
        size_t payload = 0;   // offset of its payload (after the two length bytes)
        size_t payloadSize() const { return size - 4; }
    };

    // The segments from the start of image to the start of scan (excluded), in file order; empty
    // when the bytes do not start as a JPEG. `complete` says whether the walk reached the scan.
    static std::vector<Segment> Read(const uint8_t* data, size_t size, bool* complete = nullptr);
    // The width and height the frame header declares (as stored, before any EXIF turn), or none.
    static std::optional<Vector2Int> FrameSize(const uint8_t* data, size_t size);
};
