// Behaviour attached to a node. The engine calls, in this order: Awake (once, when the node is first
// active), OnEnable (each time it becomes enabled and active), Start (once, before its first Update),
// Update (every frame), LateUpdate (after the frame's logic), OnDisable and OnDestroy.
// Routines and delayed calls started here belong to this component and stop when its node is hidden.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    Node* GetNode() const { return node_; }
    bool Enabled() const { return enabled_; }
    // Disabling calls OnDisable but keeps the routines running (hiding the node stops them).
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return enabled_ && node_ && node_->ActiveInHierarchy(); }
    // Setters that change what this component draws call this (see DrawChanges): a change to
    // something hidden is not one on screen (showing it again is).
    void NoteDrawChange() const {
        if (node_) node_->MarkDrawChange();
    }

    // Runs the routine at once up to its first wait; later steps run each frame after Update.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls `action` after `seconds` of game time, as a routine of this component.
    RoutineHandle Invoke(std::function<void()> action, float seconds);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The frame calls these on every active, enabled component that has them. The empty defaults mark
    // the component as having none, so later frames pass it by: an override never calls them.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Application;

    void runAwake();
    void runEnable();
    void runDisable();

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable called without a matching OnDisable
    bool started_ = false;
    bool noUpdate_ = false, noLateUpdate_ = false;  // found to keep the empty defaults
    bool idle_ = false;  // started, with neither: no longer counted busy on its nodes
};

}  // namespace engine
