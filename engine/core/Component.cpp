/*
 * Runs a component's Awake, OnEnable and OnDisable callbacks and hands its routines to the current
 * Application. Flags remember what has already run, so repeated calls neither wake it twice nor
 * enable it twice in a row.
 */
#include "engine/core/Component.h"

#include "engine/core/Application.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (node_) node_->MarkDrawChange(true);
    else DrawChanges::Note();
    // Counted before the check for a hidden node, so a CachedLookup that found nothing searches
    // again either way.
    if (enabled) ++Node::activations_;
    if (!node_ || !node_->ActiveInHierarchy()) return;
    if (enabled) {
        runAwake();
        runEnable();
    } else {
        runDisable();
    }
}

void Component::runAwake() {
    if (awoken_) return;
    awoken_ = true;
    Awake();
}

void Component::runEnable() {
    if (enabledState_ || destroying_) return;
    // Set before the callback: if OnEnable disables the component, runDisable finds the flag set
    // and still calls OnDisable.
    enabledState_ = true;
    OnEnable();
}

void Component::runDisable() {
    if (!enabledState_) return;
    enabledState_ = false;
    OnDisable();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    auto* app = Application::Current();
    if (!app || !node_ || !node_->ActiveInHierarchy()) return {};
    return {app->AddRoutine(this, std::move(routine))};
}

void Component::StopRoutine(RoutineHandle handle) {
    if (auto* app = Application::Current(); app && handle) app->StopRoutine(handle.id);
}

void Component::StopAllRoutines() {
    if (auto* app = Application::Current()) app->StopRoutines(this);
}

namespace {
// Both parameters are taken by value, so they live in the coroutine's frame across the wait.
Routine delayed(std::function<void()> action, float seconds) {
    co_await WaitSeconds{seconds};
    action();
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> action, float seconds) {
    return StartRoutine(delayed(std::move(action), seconds));
}

}  // namespace engine
