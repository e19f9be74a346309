// Templates: a scene object "copied from a template" is built by the template's prefab function.
// Instantiate builds the copy fully before any of its components wakes, as a copied scene object
// would, then puts it under its parent. Pools hand out their first hidden member, else a new copy.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {

class Prefab {
public:
    // Builds one copy under `parent` and returns the copy's root node.
    using Builder = std::function<Node*(Node* parent)>;

    Prefab() = default;
    Prefab(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}

    const std::string& Name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(builder_); }

    // A copy under `parent` (which must be in a scene), last among its siblings; nullptr when empty.
    Node* Instantiate(Node* parent) const;
    // The copy's first component of class T.
    template <class T>
    T* Instantiate(Node* parent) const {
        Node* n = Instantiate(parent);
        return n ? n->GetComponent<T>() : nullptr;
    }

private:
    std::string name_;
    Builder builder_;
};

// The pool rule used throughout the game: the first member, in pool order, whose node is not
// active in the scene; else `make()` builds a new one, which joins the end of the pool.
template <class T, class Make>
T* TakeFromPool(std::vector<T*>& pool, Make&& make) {
    for (T* member : pool)
        if (member && !member->GetNode()->ActiveInHierarchy()) return member;
    T* fresh = make();
    if (fresh) pool.push_back(fresh);
    return fresh;
}

}  // namespace engine
