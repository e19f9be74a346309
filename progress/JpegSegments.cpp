/*
 * Walks a JPEG's markers from the start of image, checking each length against the file before
 * stepping over it. FrameSize runs the same walk and takes the picture's size from the first
 * usable frame header.
 */
#include "progress/JpegSegments.h"

namespace {

unsigned be16(const uint8_t* p) { return (static_cast<unsigned>(p[0]) << 8) | p[1]; }

// Markers that stand alone, without a length: TEM and the restart markers.
bool standsAlone(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

}  // namespace

std::vector<JpegSegments::Segment> JpegSegments::Read(const uint8_t* data, size_t size, bool* complete) {
    std::vector<Segment> out;
    if (complete) *complete = false;
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return out;
    size_t at = 2;
    // Four bytes cover a marker and its length, so be16 below stays inside the data.
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return out;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (standsAlone(marker)) {
            at += 2;
            continue;
        }
        if (marker == 0xDA) {
            if (complete) *complete = true;
            return out;
        }
        const unsigned length = be16(data + at + 2);
        // The length counts its own two bytes but not the marker: at 2 with length 16, the segment
        // ends at 20, where the next marker is expected.
        if (length < 2 || at + 2 + length > size) return out;
        out.push_back({marker, at, static_cast<size_t>(length) + 2, at + 4});
        at += 2 + length;
    }
    return out;
}

std::optional<Vector2Int> JpegSegments::FrameSize(const uint8_t* data, size_t size) {
    for (const Segment& s : Read(data, size)) {
        // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC).
        const bool frame = s.marker >= 0xC0 && s.marker <= 0xCF && s.marker != 0xC4 && s.marker != 0xC8 && s.marker != 0xCC;
        // Five payload bytes are needed: one for sample precision, then two each for height and
        // width.
        if (!frame || s.payloadSize() < 5) continue;
        const uint8_t* p = data + s.payload;
        const int height = static_cast<int>(be16(p + 1)), width = static_cast<int>(be16(p + 3));
        if (width < 1 || height < 1) return std::nullopt;
        return Vector2Int{width, height};
    }
    return std::nullopt;
}
