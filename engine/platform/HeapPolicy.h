// How the program's heap hands memory back. A long session decodes one large picture after another
// (level pictures, thumbnails, uploaded copies); with the C library's defaults the freed ones stay
// with the process as scattered free space, so resident memory grows with the levels played.
#pragma once

#include <cstddef>

namespace engine {

class HeapPolicy {
public:
    // Blocks at least this large get pages of their own, returned to the system when freed.
    static constexpr size_t kLargeBlock = 256 * 1024;

    // Call once, first thing in main(), before any thread starts. Without glibc it does nothing.
    static void Apply();
};

}  // namespace engine
