// Where tween states live: blocks of one size kept on a free list once freed, so that a tween made
// in a frame of play takes a block a finished one gave back instead of going to the heap, even when
// a handle held the finished one past its end (the highlight's fades are held to be stopped early).
// The blocks stay with the pool for the rest of the run (as many as were ever alive at once).
#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class TweenStatePool {
public:
    static void* Take(std::size_t bytes);
    static void Give(void* block, std::size_t bytes);
    // Blocks given back and waiting to be taken again.
    static std::size_t Spare();

    // The allocator std::allocate_shared takes (it allocates the state and its count together).
    template <class T>
    struct Allocator {
        using value_type = T;
        Allocator() = default;
        template <class U>
        Allocator(const Allocator<U>&) {}
        T* allocate(std::size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
        void deallocate(T* p, std::size_t n) { Give(p, n * sizeof(T)); }
        template <class U>
        bool operator==(const Allocator<U>&) const { return true; }
    };
};

}  // namespace engine
