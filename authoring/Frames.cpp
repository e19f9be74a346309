/*
 * Divides line thickness by the new node scale: size 0.5 gives 12, shown as 6.
 */
#include "authoring/Frames.h"

#include "engine/core/Node.h"

void Frames::SetSize(float size) {
    if (size <= 0) return;
    GetNode()->SetLocalScale(size);
    for (const engine::Ref<engine::Node>& line : rectTransforms)
        if (engine::Node* node = line.get()) node->SetRectSize({node->RectSize().x, kThickness / size});
}
