/*
 * Keeps a tree of nodes consistent while it is built, moved, shown and hidden, and converts points
 * between a node's space and the world. Moves go through detach and adopt, which carry the
 * subtree's ownership and busy count along. SetActive and SetParent compare the effective activity
 * before and after, and call propagateActivation only when it flipped. Changes that affect drawing
 * stamp the node and its ancestors.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

Vector2 rotate(Vector2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

bool Node::live(const Component* c) { return !c->IsDestroying(); }

void Node::SetLocalRotation(float degrees) {
    if (degrees == localRotation_) return;
    noteDrawChange();
    localRotation_ = degrees;
    // As the drawing's local map has always worked them out.
    const float rad = degrees * 3.14159265358979f / 180.0f;
    rotationCos_ = std::cos(rad), rotationSin_ = std::sin(rad);
}

Node::Node(std::string name) : name_(std::move(name)) {}

// One new stamp goes to the node and every ancestor, so each enclosing subtree reads as changed.
// The walk goes on past a hidden node because the ancestors above it need the stamp too.
void Node::MarkDrawChange(bool evenHidden) const {
    const uint64_t stamp = drawStamps_.fetch_add(1, std::memory_order_relaxed) + 1;
    bool shown = true;
    for (const Node* n = this; n; n = n->parent_) {
        n->drawStamp_ = stamp;
        shown = shown && n->activeSelf_;
    }
    if (evenHidden || (shown && ActiveInHierarchy())) DrawChanges::NoteMarked();
}

Node::~Node() {
    // Children first, then our components: a component may still look at its children while going.
    children_.clear();
    components_.clear();
}

Node* Node::AddChild(std::string name) {
    auto child = std::make_unique<Node>(std::move(name));
    Node* raw = child.get();
    adopt(std::move(child), -1);
    return raw;
}

void Node::adopt(std::unique_ptr<Node> child, int index) {
    ++hierarchyChanges_;
    MarkDrawChange(true);
    child->parent_ = this;
    // The child brings its whole subtree's count. The walk starts at this node, so the child's own
    // count is not added twice.
    addBusy(static_cast<int64_t>(child->busy_));
    child->setScene(scene_);
    if (index < 0 || index > static_cast<int>(children_.size())) index = static_cast<int>(children_.size());
    children_.insert(children_.begin() + index, std::move(child));
}

// Hands ownership to the caller; scene_ is left as it was. A node without a parent must be in a
// scene, since it is then looked up among that scene's roots.
std::unique_ptr<Node> Node::detach() {
    ++hierarchyChanges_;
    // Roots are gathered afresh each frame: a root going needs no mark.
    if (parent_) parent_->MarkDrawChange(true);
    else DrawChanges::NoteMarked();
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    if (parent_) parent_->addBusy(-static_cast<int64_t>(busy_));
    parent_ = nullptr;
    return self;
}

void Node::setScene(Scene* scene) {
    ++hierarchyChanges_;
    DrawChanges::NoteMarked();  // what it draws moves with the node, whose parent is marked
    scene_ = scene;
    for (auto& c : children_) c->setScene(scene);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    // Moving a node under itself or its own descendant would make a cycle, so such a call does
    // nothing.
    if (parent == this || (parent && parent->IsChildOf(this))) return;
    // Read before detach, which cuts the ancestors these values depend on.
    bool wasActive = ActiveInHierarchy();
    Vector2 worldPos = Position();
    Vector2 worldScale = LossyScale();
    Scene* targetScene = parent ? parent->scene_ : scene_;
    std::unique_ptr<Node> self = detach();
    if (parent) {
        parent->adopt(std::move(self), -1);
    } else {
        setScene(targetScene);
        targetScene->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        Vector2 parentScale = parent_ ? parent_->LossyScale() : Vector2{1, 1};
        // A world scale of 6 under a parent scale of 2 gives a local 3; a parent scale of 0 gives
        // 0 instead of a division by zero. The local rotation is not adjusted.
        SetLocalScale(Vector2{parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : 0});
        SetPosition(worldPos);
    }
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) propagateActivation(nowActive);
}

int Node::SiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

// The index is the final place, counted after the node is taken out: in A B C D, moving A to 2
// leaves B C D and then gives B C A D.
void Node::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    int current = SiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (current == index) return;
    if (parent_) parent_->MarkDrawChange(true);
    else DrawChanges::NoteMarked();
    auto self = std::move(siblings[current]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    SetSiblingIndex(static_cast<int>(siblings.size()) - 1);
}

// Each part takes the first direct child of that name and tries no later namesake: if the first
// "a" has no "b", "a/b" gives nullptr. An empty path gives this node.
Node* Node::Find(std::string_view path) const {
    const Node* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : at->children_)
            if (c->name_ == part) { next = c.get(); break; }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(at);
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_) return false;
    return !scene_ || !scene_->building_;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    ++hierarchyChanges_;
    MarkDrawChange(true);
    bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) propagateActivation(nowActive);
}

void Node::propagateActivation(bool becameActive) {
    if (becameActive) ++activations_;
    // Index loops: callbacks may add components or children while we walk.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (becameActive) {
            c->runAwake();
            // Waking may disable the component or hide this node, so both are checked only after
            // it.
            if (c->enabled_ && ActiveInHierarchy()) c->runEnable();
        } else {
            c->runDisable();
            if (auto* app = Application::Current()) app->StopRoutines(c);
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i].get();
        // A child with its own flag off was inactive before and stays so. The second test skips a
        // child whose state no longer matches because a callback changed it.
        if (child->activeSelf_ && child->ActiveInHierarchy() == becameActive) child->propagateActivation(becameActive);
    }
}

void Node::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    ++activations_;
    MarkDrawChange(true);
    c->node_ = this;
    components_.push_back(std::move(component));
    addBusy(1);
    if (ActiveInHierarchy()) {
        c->runAwake();
        if (c->enabled_ && ActiveInHierarchy()) c->runEnable();
    }
}

// Each level scales, rotates, then shifts. With scale 2, rotation 90 and position (5, 0), the
// local point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vector2 Node::TransformPoint(Vector2 local) const {
    Vector2 p = local;
    for (const Node* n = this; n; n = n->parent_)
        p = n->localPosition_ + rotate(Vector2::Scale(p, n->localScale_), n->localRotation_);
    return p;
}

// Recurses up to the root first, then undoes each level in reverse order: shift, rotation, scale.
// An axis scaled to 0 has no inverse and gives 0.
Vector2 Node::InverseTransformPoint(Vector2 world) const {
    Vector2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = rotate(p - localPosition_, -localRotation_);
    return {localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0};
}

Vector2 Node::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Node::SetPosition(Vector2 world) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world); }

// Multiplies the scales axis by axis up to the root; rotations are not taken into account.
Vector2 Node::LossyScale() const {
    Vector2 s = localScale_;
    for (const Node* n = parent_; n; n = n->parent_) s = Vector2::Scale(s, n->localScale_);
    return s;
}

}  // namespace engine
