/*
 * Creates a scene's root nodes and finds them by exact name.
 */
#include "engine/core/Scene.h"

namespace engine {

Scene::~Scene() { roots_.clear(); }

Node* Scene::CreateNode(std::string name) {
    auto node = std::make_unique<Node>(std::move(name));
    Node* raw = node.get();
    raw->setScene(this);  // noted as a draw change
    roots_.push_back(std::move(node));
    return raw;
}

// Checks the roots only, not their descendants; among equal names the first wins.
Node* Scene::FindRoot(const std::string& name) const {
    for (auto& r : roots_)
        if (r->Name() == name) return r.get();
    return nullptr;
}

}  // namespace engine
