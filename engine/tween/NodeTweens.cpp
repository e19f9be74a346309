#include "engine/tween/NodeTweens.h"

#include "engine/core/Application.h"
#include "engine/tween/TweenManager.h"

namespace engine::tweens {
namespace {

// The lambdas hold a Ref so a setter never touches a node that is gone (the tween is also killed
// with its target, this is the second line of defence for callbacks run during the same step).
template <class Get, class Set>
Tween nodeTween(Node* node, Vector2 end, float duration, Get get, Set set) {
    // Both lambdas keep a copy of this Ref, as they are called long after this function has
    // returned. Once the node is gone the getter gives zero and the setter does nothing.
    Ref<Node> ref(node);
    return Tween::To(
               [ref, get]() -> Vector2 { return ref ? get(*ref.get()) : Vector2{}; },
               [ref, set](Vector2 v) { if (ref) set(*ref.get(), v); }, end, duration)
        .SetTarget(node);
}

// The same for a single number, which selects the float overload of Tween::To.
template <class Get, class Set>
Tween nodeTweenF(Node* node, float end, float duration, Get get, Set set) {
    Ref<Node> ref(node);
    return Tween::To([ref, get]() -> float { return ref ? get(*ref.get()) : 0.0f; },
                     [ref, set](float v) { if (ref) set(*ref.get(), v); }, end, duration)
        .SetTarget(node);
}

}  // namespace

Tween Move(Node* node, Vector2 world, float duration) {
    return nodeTween(node, world, duration, [](Node& n) { return n.Position(); },
                     [](Node& n, Vector2 v) { n.SetPosition(v); });
}
Tween MoveX(Node* node, float worldX, float duration) {
    // The setter reads y afresh at each step instead of remembering it, so a MoveY or other code
    // can change y while this tween runs. The other single-axis tweens do the same with the axis
    // they leave alone.
    return nodeTweenF(node, worldX, duration, [](Node& n) { return n.Position().x; },
                      [](Node& n, float v) { n.SetPosition({v, n.Position().y}); });
}
Tween MoveY(Node* node, float worldY, float duration) {
    return nodeTweenF(node, worldY, duration, [](Node& n) { return n.Position().y; },
                      [](Node& n, float v) { n.SetPosition({n.Position().x, v}); });
}
Tween LocalMove(Node* node, Vector2 local, float duration) {
    return nodeTween(node, local, duration, [](Node& n) { return n.LocalPosition(); },
                     [](Node& n, Vector2 v) { n.SetLocalPosition(v); });
}
Tween LocalMoveX(Node* node, float localX, float duration) {
    return nodeTweenF(node, localX, duration, [](Node& n) { return n.LocalPosition().x; },
                      [](Node& n, float v) { n.SetLocalPosition({v, n.LocalPosition().y}); });
}
Tween LocalMoveY(Node* node, float localY, float duration) {
    return nodeTweenF(node, localY, duration, [](Node& n) { return n.LocalPosition().y; },
                      [](Node& n, float v) { n.SetLocalPosition({n.LocalPosition().x, v}); });
}
Tween Scale(Node* node, Vector2 scale, float duration) {
    return nodeTween(node, scale, duration, [](Node& n) { return n.LocalScale(); },
                     [](Node& n, Vector2 v) { n.SetLocalScale(v); });
}
Tween Scale(Node* node, float scale, float duration) { return Scale(node, Vector2{scale, scale}, duration); }
Tween RectSize(Node* node, Vector2 size, float duration) {
    return nodeTween(node, size, duration, [](Node& n) { return n.RectSize(); },
                     [](Node& n, Vector2 v) { n.SetRectSize(v); });
}

Tween Fade(Fadeable* target, float alpha, float duration) {
    // Bound to the target when it is a scene object: the tween dies with it, and never writes to it
    // once it is gone.
    return Tween::Fade(target, alpha, duration).SetTarget(dynamic_cast<const Object*>(target));
}

int Kill(const Object* target, bool complete) {
    // With no application running there is no manager to ask, so the count is 0.
    auto* app = Application::Current();
    return app ? app->Tweens().KillTarget(target, complete) : 0;
}

}  // namespace engine::tweens
