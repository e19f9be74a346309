// A loaded scene: an ordered list of root nodes. Scenes are built by scene builders (functions that
// make the node trees) and owned by the Application; loading a scene unloads the others except the
// persistent one that holds objects kept across scene loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();

    const std::string& Name() const { return name_; }
    // A new active root node at the end of the scene's roots.
    Node* CreateNode(std::string name);
    const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
    Node* FindRoot(const std::string& name) const;

private:
    friend class Node;
    friend class Application;
    std::string name_;
    std::vector<std::unique_ptr<Node>> roots_;
    bool building_ = false;  // a builder is filling the scene: no lifecycle calls until it is done
};

}  // namespace engine
