#include "engine/tween/TweenStatePool.h"

#include <mutex>
#include <new>

namespace engine {

namespace {

struct FreeBlock {
    FreeBlock* next;
};

// One size is pooled, the first asked for (every tween state has the same); others go to the heap.
// A lock, as applications (tests) may run on several threads at once.
std::mutex gLock;
std::size_t gSize = 0;
FreeBlock* gFree = nullptr;
std::size_t gSpare = 0;

}  // namespace

void* TweenStatePool::Take(std::size_t bytes) {
    {
        std::lock_guard<std::mutex> lock(gLock);
        if (gSize == 0 && bytes >= sizeof(FreeBlock)) gSize = bytes;
        if (bytes == gSize && gFree) {
            FreeBlock* b = gFree;
            gFree = b->next;
            --gSpare;
            return b;
        }
    }
    return ::operator new(bytes);
}

void TweenStatePool::Give(void* block, std::size_t bytes) {
    if (!block) return;
    std::lock_guard<std::mutex> lock(gLock);
    if (bytes != gSize) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = gFree;
    gFree = b;
    ++gSpare;
}

std::size_t TweenStatePool::Spare() {
    std::lock_guard<std::mutex> lock(gLock);
    return gSpare;
}

}  // namespace engine
