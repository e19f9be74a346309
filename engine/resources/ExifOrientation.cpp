/*
 * Finds the orientation number in a JPEG's EXIF segment and rearranges decoded pixels to match it.
 * Read walks the marker segments and hands the first Exif block to fromTiff, which reads the
 * directory through Tiff's bounds-checked accessors. A malformed or absent tag yields 1, for which
 * Apply does nothing. No state is shared: the caller carries the number from Read to Apply.
 */
#include "engine/resources/ExifOrientation.h"

#include <cstdint>
#include <cstring>

namespace engine {
namespace {

struct Tiff {
    const uint8_t* data;
    size_t size;
    bool little;
    bool u16(size_t at, unsigned& out) const {
        if (at + 2 > size) return false;
        out = little ? data[at] | data[at + 1] << 8 : data[at] << 8 | data[at + 1];
        return true;
    }
    bool u32(size_t at, uint32_t& out) const {
        if (at + 4 > size) return false;
        // The casts keep the shift by 24 out of signed int, which a byte of 0x80 or more would
        // overflow.
        out = little ? uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24
                     : uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | uint32_t(data[at + 3]);
        return true;
    }
};

// The orientation tag (0x0112, one SHORT) of the first directory of a TIFF block; 1 when absent.
int fromTiff(const uint8_t* data, size_t size) {
    if (size < 8) return 1;
    Tiff t{data, size, data[0] == 'I'};
    if (!((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M'))) return 1;
    unsigned magic = 0, entries = 0;
    uint32_t directory = 0;
    if (!t.u16(2, magic) || magic != 42 || !t.u32(4, directory) || !t.u16(directory, entries)) return 1;
    for (unsigned i = 0; i < entries; ++i) {
        // Twelve-byte entries follow a two-byte count: with the directory at 8, entry 0 is at 10
        // and entry 1 at 22.
        const size_t entry = directory + 2 + size_t{12} * i;
        unsigned tag = 0, type = 0, value = 0;
        uint32_t count = 0;
        // A SHORT fills the first two bytes of the four-byte value field in either byte order,
        // hence u16 at +8.
        if (!t.u16(entry, tag) || !t.u16(entry + 2, type) || !t.u32(entry + 4, count) || !t.u16(entry + 8, value)) return 1;
        if (tag != 0x0112) continue;
        if (type != 3 || count != 1 || value < 1 || value > 8) return 1;
        return static_cast<int>(value);
    }
    return 1;
}

}  // namespace

int ExifOrientation::Read(const void* jpeg, size_t size) {
    const auto* b = static_cast<const uint8_t*>(jpeg);
    if (!b || size < 4 || b[0] != 0xFF || b[1] != 0xD8) return 1;
    size_t at = 2;
    // The EXIF segment comes among the first segments, before the picture's frame.
    while (at + 4 <= size && b[at] == 0xFF) {
        const uint8_t marker = b[at + 1];
        // These markers have no length field; reading one would take the following bytes for a
        // length.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9 || (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC))
            return 1;  // the picture itself starts: no EXIF before it
        // The length counts its own two bytes but not the marker: 10 means an 8-byte body and a
        // step of 12. Below 2, bodySize would wrap around.
        const size_t length = size_t{b[at + 2]} << 8 | b[at + 3];
        if (length < 2 || at + 2 + length > size) return 1;
        const uint8_t* body = b + at + 4;
        const size_t bodySize = length - 2;
        if (marker == 0xE1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0) return fromTiff(body + 6, bodySize - 6);
        at += 2 + length;
    }
    return 1;
}

void ExifOrientation::Apply(DecodedPicture& p, int orientation) {
    if (orientation < 2 || orientation > 8 || !p.ok()) return;
    const int w = p.width, h = p.height;
    const bool swap = SwapsSides(orientation);
    const int ow = swap ? h : w, oh = swap ? w : h;
    std::vector<uint8_t> out(p.rgba.size());
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y; sy = x; break;
                // Each output pixel looks up its stored one. With 4 × 3 stored, the output is 3 ×
                // 4: its (0, 0) comes from stored (0, 2) and its (2, 0) from stored (0, 0), a
                // clockwise quarter turn.
                case 6: sx = y; sy = h - 1 - x; break;
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;
                case 8: sx = w - 1 - y; sy = x; break;
                default: break;
            }
            std::memcpy(&out[(size_t(y) * ow + x) * 4], &p.rgba[(size_t(sy) * w + sx) * 4], 4);
        }
    p.rgba = std::move(out);
    p.width = ow;
    p.height = oh;
}

}  // namespace engine
