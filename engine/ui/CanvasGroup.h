// A fade group: one opacity for a whole subtree (multiplied down through nested groups), and
// whether the subtree takes pointer input (interactable) and stops the pointer (blocksRaycasts).
// Panels fade in and out through one.
#pragma once

#include "engine/core/DrawChanges.h"
#include "engine/core/Component.h"
#include "engine/tween/NodeTweens.h"

namespace engine {

class CanvasGroup : public Component, public Fadeable {
public:
    float Alpha() const override { return alpha_; }
    void SetAlpha(float alpha) override {
        alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
        if (alpha != alpha_) alpha_ = alpha, NoteDrawChange();
    }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    // A group that ignores its parents' groups starts a fresh product of opacities.
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on) {
        if (on != ignoreParentGroups_) ignoreParentGroups_ = on, NoteDrawChange();
    }

    // The opacity a node is drawn with: the product of the enabled groups on it and above it.
    static float EffectiveAlpha(const Node* node);
    // Input follows the groups too: see Raycaster::GroupsBlockRaycasts and GroupsInteractable.

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
