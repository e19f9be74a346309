/*
 * Fades all the canvas groups together from the first one's current opacity to zero, then
 * deactivates the panel's node.
 */
#include "screens/ClosePanel.h"

void ClosePanel::_close() {
    a = !canvasGroups.empty() && canvasGroups.front() ? canvasGroups.front()->Alpha() : 0;
    // Closing again mid-fade replaces the running tween and carries on from the opacity already
    // reached.
    engine::KillTween(tween_);
    engine::Ref<ClosePanel> self(this);
    tween_ = engine::Tween::To([self] { return self ? self->a : 0.0f; },
                               [self](float value) {
                                   if (!self) return;
                                   self->a = value;
                                   for (auto& group : self->canvasGroups)
                                       if (group) group->SetAlpha(value);
                               },
                               0, duration)
                 .SetTarget(this)
                 .OnComplete([self] {
                     if (self) self->GetNode()->SetActive(false);
                 });
}
