/*
 * Remembers each child's x on waking and later writes either that x or its negative, never
 * flipping the current one, so repeated calls to Apply cannot swap the row back.
 */
#include "screens/MirroredRow.h"

#include "progress/ComfortSettings.h"

void MirroredRow::Awake() {
    engine::Node* node = GetNode();
    places_.clear();
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        engine::Node* child = node->Child(i);
        places_.push_back({engine::Ref<engine::Node>(child), child->LocalPosition().x});
    }
    engine::Ref<MirroredRow> self(this);
    listener_ = ComfortSettings::Changed().Add([self](EComfort setting) {
        if (self && setting == EComfort::left_handed) self->Apply();
    });
    Apply();
}

void MirroredRow::OnDestroy() { ComfortSettings::Changed().Remove(listener_); }

void MirroredRow::Apply() {
    mirrored_ = ComfortSettings::LeftHanded();
    for (const Place& p : places_) {
        if (!p.node) continue;
        const engine::Vector2 at = p.node->LocalPosition();
        // A button built at x = 300 goes to -300; y is kept as it stands now.
        p.node->SetLocalPosition({mirrored_ ? -p.x : p.x, at.y});
    }
}
