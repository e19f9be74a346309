#include "engine/core/SdlBlockPool.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace engine {

namespace {

// Each block starts with a header holding its size class; the caller's bytes follow, aligned as the
// C library aligns its own blocks.
constexpr size_t kHeader = alignof(std::max_align_t) > 16 ? alignof(std::max_align_t) : 16;
constexpr size_t kClassSizes[] = {16, 32, 64, 128, 256};
constexpr int kClasses = static_cast<int>(std::size(kClassSizes));
constexpr uint32_t kLarge = 0xff;   // a block of the C library's, of its own size
constexpr uint32_t kMagic = 0x5d1b10c0;
constexpr int kBlocksPerSlab = 64;

struct Header {
    uint32_t magic;
    uint32_t sizeClass;
};
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex lock;
    FreeBlock* free[kClasses] = {};
    std::atomic<uint64_t> systemRequests{0};
    bool installed = false;
};

// Never destroyed: SDL may free blocks after static destructors have run.
Pool& pool() {
    static Pool* p = new Pool();
    return *p;
}

int classOf(size_t size) {
    for (int c = 0; c < kClasses; ++c)
        if (size <= kClassSizes[c]) return c;
    return -1;
}

Header* headerOf(void* block) { return reinterpret_cast<Header*>(static_cast<char*>(block) - kHeader); }

// A new slab's blocks go on the class's free list (the pool's lock held).
bool refill(Pool& p, int c) {
    const size_t stride = kHeader + kClassSizes[c];
    char* slab = static_cast<char*>(std::malloc(stride * kBlocksPerSlab));
    if (!slab) return false;
    p.systemRequests.fetch_add(1, std::memory_order_relaxed);
    for (int i = kBlocksPerSlab; i-- > 0;) {
        char* at = slab + static_cast<size_t>(i) * stride;
        auto* header = reinterpret_cast<Header*>(at);
        header->magic = kMagic;
        header->sizeClass = static_cast<uint32_t>(c);
        auto* block = reinterpret_cast<FreeBlock*>(at + kHeader);
        block->next = p.free[c];
        p.free[c] = block;
    }
    return true;
}

// Installs the pool as SDL's allocator while the program starts, before any SDL call can allocate.
struct Installer {
    Installer() {
        int allocations = SDL_GetNumAllocations();
        // A count of -1: SDL was built without counting; it cannot have allocated before main either.
        if (allocations > 0) return;
        pool().installed = SDL_SetMemoryFunctions(SdlBlockPool::Allocate, SdlBlockPool::AllocateZeroed,
                                                  SdlBlockPool::Reallocate, SdlBlockPool::Free) == 0;
    }
};
const Installer installer;

}  // namespace

bool SdlBlockPool::Installed() { return pool().installed; }

uint64_t SdlBlockPool::SystemRequests() { return pool().systemRequests.load(std::memory_order_relaxed); }

void* SdlBlockPool::Allocate(size_t size) {
    Pool& p = pool();
    const int c = classOf(std::max<size_t>(size, 1));
    if (c < 0) {
        if (size > SIZE_MAX - kHeader) return nullptr;
        char* raw = static_cast<char*>(std::malloc(kHeader + size));
        if (!raw) return nullptr;
        p.systemRequests.fetch_add(1, std::memory_order_relaxed);
        auto* header = reinterpret_cast<Header*>(raw);
        header->magic = kMagic;
        header->sizeClass = kLarge;
        return raw + kHeader;
    }
    std::lock_guard<std::mutex> hold(p.lock);
    if (!p.free[c] && !refill(p, c)) return nullptr;
    FreeBlock* block = p.free[c];
    p.free[c] = block->next;
    return block;
}

void* SdlBlockPool::AllocateZeroed(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    void* block = Allocate(count * size);
    if (block) std::memset(block, 0, count * size);
    return block;
}

void* SdlBlockPool::Reallocate(void* block, size_t size) {
    if (!block) return Allocate(size);
    Header* header = headerOf(block);
    if (header->sizeClass == kLarge) {
        if (size > SIZE_MAX - kHeader) return nullptr;
        char* raw = static_cast<char*>(std::realloc(header, kHeader + size));
        if (!raw) return nullptr;
        pool().systemRequests.fetch_add(1, std::memory_order_relaxed);
        return raw + kHeader;
    }
    const size_t had = kClassSizes[header->sizeClass];
    if (size <= had && classOf(std::max<size_t>(size, 1)) == static_cast<int>(header->sizeClass)) return block;
    void* moved = Allocate(size);
    if (!moved) return nullptr;
    std::memcpy(moved, block, std::min(had, size));
    Free(block);
    return moved;
}

void SdlBlockPool::Free(void* block) {
    if (!block) return;
    Header* header = headerOf(block);
    if (header->sizeClass == kLarge) {
        std::free(header);
        return;
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = p.free[header->sizeClass];
    p.free[header->sizeClass] = freed;
}

}  // namespace engine
