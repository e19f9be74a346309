// SDL's own memory, through a pool of recycled small blocks. SDL's software renderer asks for a few
// bytes and gives them back again each time a texture is copied with other modes or into another
// target than the time before (it re-maps the blit and keeps a list node per map), several times a
// frame during a drag: those blocks are handed round again instead of going to the C library's heap.
// Installed before main() runs, ahead of any SDL allocation (SDL_SetMemoryFunctions requires it).
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class SdlBlockPool {
public:
    // Whether SDL allocates through the pool (false where SDL had already allocated at start-up).
    static bool Installed();
    // Requests the pool passed to the C library so far: fresh slabs of small blocks and every block
    // too large for the pool. It stays still while SDL only recycles what it gave back.
    static uint64_t SystemRequests();

    // SDL's four memory functions (SDL_malloc_func and the rest), public for tests.
    static void* Allocate(size_t size);
    static void* AllocateZeroed(size_t count, size_t size);
    static void* Reallocate(void* block, size_t size);
    static void Free(void* block);
};

}  // namespace engine
