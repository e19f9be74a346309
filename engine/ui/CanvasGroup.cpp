/*
 * Computes a node's drawn opacity by walking up its ancestors.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Node.h"

namespace engine {

float CanvasGroup::EffectiveAlpha(const Node* node) {
    float alpha = 1;
    for (; node; node = node->Parent()) {
        bool stop = false;
        for (auto* g : node->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            alpha *= g->alpha_;
            stop = stop || g->ignoreParentGroups_;
        }
        // Checked after the inner loop, so the node's other groups still count.
        if (stop) break;
    }
    return alpha;
}

}  // namespace engine
