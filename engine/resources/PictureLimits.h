// What the picture loader agrees to decode. Pictures come from content files and from downloads, so
// a header may declare any size: anything above these limits is refused before a pixel is decoded.
// The game's own pictures are at most about 1000 x 1000.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct PictureLimits {
    static constexpr int kMaxSide = 16384;                      // pixels on either side
    static constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;   // 64 megapixels (256 MB as RGBA)
    // Most scans a progressive JPEG may have; real encoders write about ten, and every scan is a
    // pass over the whole picture.
    static constexpr int kMaxJpegScans = 100;
    // Working memory the JPEG decoder may take besides the picture itself.
    static constexpr long kMaxJpegWorkBytes = 640L * 1024 * 1024;
    // The largest picture file read: a picture at kMaxPixels compresses far below this; a larger
    // file (or a pipe, a device in a picture's place) is refused before a byte is read.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    // Empty when a picture of this size may be decoded, else why not.
    static std::string Refusal(int64_t width, int64_t height);
};

// A decoded picture: RGBA, 8 bits a channel, straight alpha, TOP row first. Empty `reason` on success.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::string reason;
    bool ok() const { return reason.empty() && width > 0 && height > 0; }
};

}  // namespace engine
