#include "engine/core/Prefab.h"

namespace engine {

Node* Prefab::Instantiate(Node* parent) const {
    if (!builder_ || !parent) return nullptr;
    // Built under a hidden holder, so nothing wakes before the whole copy exists.
    Node* holder = parent->AddChild("(building " + name_ + ")");
    holder->SetActive(false);
    Node* copy = builder_(holder);
    if (copy && copy->Parent() == holder) copy->SetParent(parent);
    // The holder is empty now; it goes at once rather than waiting for the end of the frame.
    auto& siblings = const_cast<std::vector<std::unique_ptr<Node>>&>(parent->Children());
    std::erase_if(siblings, [holder](auto& p) { return p.get() == holder; });
    return copy;
}

}  // namespace engine
