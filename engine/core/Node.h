// A scene object: name, parent and ordered children (sibling order is draw order), the active flag,
// a 2D transform and an optional rectangle, and the components that give it behaviour.
// Nodes own their children and their components; a scene owns its root nodes.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/DrawChanges.h"
#include "engine/math/Vector2.h"

namespace engine {

class Component;
class Scene;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class Node : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    // Grows whenever something could newly be found by a lookup of active objects (a component
    // added or enabled, a subtree shown). Lookups that found nothing look again only once it grew.
    static uint64_t Activations() { return activations_; }
    // Grows whenever a node's place in the tree or its active flag changes (what ActiveInHierarchy
    // reads), so a pass that checked its nodes as active can trust that while it stays the same.
    static uint64_t HierarchyChanges() { return hierarchyChanges_; }

    // ---- drawing marks
    // The last change that can alter what this subtree draws (see DrawChanges): it grows whenever
    // something on this node or below it changes.
    uint64_t DrawStamp() const { return drawStamp_; }
    // Marks a change to what this node draws on it and its ancestors, and notes it as a change on
    // screen where the node shows (or, `evenHidden`, always: a node shown, hidden or moved in the
    // tree). A hidden node's change is marked too: it shows when the node is shown again.
    void MarkDrawChange(bool evenHidden = false) const;
    // What a drawer last recorded for this subtree, kept here so that a drawer can reuse it while the
    // subtree's stamp and what it was drawn under stand still. Only the drawer reads or writes it.
    struct DrawMemo {
        uint64_t drawer = 0;         // which drawer recorded it (0: none)
        uint64_t frame = 0;          // the drawer's frame it was recorded in
        uint64_t stamp = 0;          // DrawStamp then
        uint32_t first = 0, end = 0;  // its primitives in that frame
        float under[7] = {};         // the parent's map and the opacity handed down
        int32_t clip[4] = {};        // the clip in force, if clipped
        bool clipped = false;
    };
    DrawMemo& Memo() const { return memo_; }

    // ---- naming and hierarchy
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Node* Parent() const { return parent_; }
    Scene* GetScene() const { return scene_; }
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    // A new active child at the end of the sibling list.
    Node* AddChild(std::string name);
    // Moves this node under `parent` (nullptr: to the root of its scene) at the end of its siblings.
    // With worldPositionStays the world position and scale are kept, else the local ones.
    void SetParent(Node* parent, bool worldPositionStays = false);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by a "/"-separated path of names, or nullptr.
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node* ancestor) const;

    // ---- activity: hiding a node disables its components (and stops their routines) down the subtree
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // ---- transform (local units are the parent's; rotation in degrees counter-clockwise)
    Vector2 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector2 p) {
        if (p != localPosition_) localPosition_ = p, noteDrawChange();
    }
    Vector2 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector2 s) {
        if (s != localScale_) localScale_ = s, noteDrawChange();
    }
    void SetLocalScale(float s) { SetLocalScale(Vector2{s, s}); }
    float LocalRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees);
    // The rotation's cosine and sine, worked out when it is set (drawing asks every frame).
    float RotationCos() const { return rotationCos_; }
    float RotationSin() const { return rotationSin_; }
    Vector2 Position() const;  // world
    void SetPosition(Vector2 world);
    Vector2 LossyScale() const;
    Vector2 TransformPoint(Vector2 local) const;
    Vector2 InverseTransformPoint(Vector2 world) const;

    // ---- rectangle (UI layout): size in local units, pivot as fractions of the size.
    // The local position is where the pivot sits in the parent.
    Vector2 RectSize() const { return rectSize_; }
    void SetRectSize(Vector2 size) {
        if (size != rectSize_) rectSize_ = size, noteDrawChange();
    }
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot) {
        if (pivot != pivot_) pivot_ = pivot, noteDrawChange();
    }
    Rect LocalRect() const { return {-pivot_.x * rectSize_.x, -pivot_.y * rectSize_.y, rectSize_.x, rectSize_.y}; }

    // ---- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && live(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && live(c.get())) out.push_back(t);
        return out;
    }
    // This node's or the first in a depth-first walk of the subtree.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }

private:
    friend class Scene;
    friend class Application;
    friend class Component;

    static bool live(const Component* c);
    // A move of something hidden is not a change on screen (showing it again is).
    void noteDrawChange() const {
        MarkDrawChange();
    }
    mutable uint64_t drawStamp_ = 0;
    mutable DrawMemo memo_;
    static inline uint64_t activations_ = 0;
    static inline uint64_t hierarchyChanges_ = 0;
    static inline std::atomic<uint64_t> drawStamps_{0};
    // Components in this subtree (this node's included) that may still want Start, Update or
    // LateUpdate: the frame's walk passes by subtrees without any.
    size_t busy_ = 0;
    void addBusy(int64_t delta) {
        for (Node* n = this; n; n = n->parent_) n->busy_ = static_cast<size_t>(static_cast<int64_t>(n->busy_) + delta);
    }
    void attach(std::unique_ptr<Component> component);
    void setScene(Scene* scene);
    void propagateActivation(bool becameActive);
    std::unique_ptr<Node> detach();
    void adopt(std::unique_ptr<Node> child, int index);

    std::string name_;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    Vector2 localPosition_{};
    Vector2 localScale_{1, 1};
    float localRotation_ = 0;
    float rotationCos_ = 1, rotationSin_ = 0;
    Vector2 rectSize_{};
    Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace engine
