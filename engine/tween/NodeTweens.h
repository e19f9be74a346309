// Ready-made animations of a node's transform and rectangle, and of anything with an opacity.
// Each is bound to its node (or component), so it dies with it; each captures the start value
// when it starts.
#pragma once

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"

namespace engine {

// Anything whose opacity can be animated (images, labels, fade groups).
class Fadeable {
public:
    virtual ~Fadeable() = default;
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

namespace tweens {

Tween Move(Node* node, Vector2 world, float duration);
Tween MoveX(Node* node, float worldX, float duration);
Tween MoveY(Node* node, float worldY, float duration);
Tween LocalMove(Node* node, Vector2 local, float duration);
Tween LocalMoveX(Node* node, float localX, float duration);
Tween LocalMoveY(Node* node, float localY, float duration);
Tween Scale(Node* node, Vector2 scale, float duration);
Tween Scale(Node* node, float scale, float duration);
Tween RectSize(Node* node, Vector2 size, float duration);
Tween Fade(Fadeable* target, float alpha, float duration);
// Kills every tween bound to `target` (with completion if asked); returns how many.
int Kill(const Object* target, bool complete = false);

}  // namespace tweens
}  // namespace engine
