// A count of the changes that can alter what is drawn: a node moved, scaled, turned, resized, shown,
// hidden, moved in the tree or destroyed; a component added, enabled or disabled; a colour, sprite,
// texture window, label, fade or shadow set to a new value; a texture's pixels applied. The drawer
// keeps the last frame as it is while the count stands still, without walking the scene.
// Setters note a change only when the value differs. Any thread may note one (textures are filled
// on the load queue's workers).
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class DrawChanges {
public:
    static uint64_t Count() { return count_.load(std::memory_order_relaxed); }
    static void Note() { count_.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> count_{0};
};

}  // namespace engine
