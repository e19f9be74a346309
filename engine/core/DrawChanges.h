// A count of the changes that can alter what is drawn: a node moved, scaled, turned, resized, shown,
// hidden, moved in the tree or destroyed; a component added, enabled or disabled; a colour, sprite,
// texture window, label, fade or shadow set to a new value; a texture's pixels applied. The drawer
// keeps the last frame as it is while the count stands still, without walking the scene.
// Setters note a change only when the value differs. Any thread may note one (textures are filled
// on the load queue's workers).
// A change made on a node (its transform, flag, place in the tree, or one of its components) also
// marks the node and its ancestors (Node::DrawStamp), so the drawer walks only the marked subtrees
// and reuses what the others recorded; a change that belongs to no one node (a shared sprite, a
// scene made or unloaded) is noted as one to everything, and the next frame is walked whole.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class DrawChanges {
public:
    static uint64_t Count() { return count_.load(std::memory_order_relaxed); }
    // A change that may touch any node.
    static void Note() {
        whole_.fetch_add(1, std::memory_order_relaxed);
        count_.fetch_add(1, std::memory_order_relaxed);
    }
    // A change whose nodes are marked (Node::MarkDrawChange).
    static void NoteMarked() { count_.fetch_add(1, std::memory_order_relaxed); }
    // How many changes to everything were noted so far.
    static uint64_t Whole() { return whole_.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> count_{0};
    static inline std::atomic<uint64_t> whole_{0};
};

}  // namespace engine
