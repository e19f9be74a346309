/*
 * Converts between pixels and world units with a single scale derived from the viewport's height,
 * measuring from the viewport's centre. A camera without a node counts as standing at the origin.
 */
#include "engine/render/Camera.h"

#include "engine/core/Application.h"
#include "engine/platform/Screen.h"

namespace engine {

Camera* Camera::Main() {
    static CachedLookup<Camera> main;
    return main.Get([](const Camera& c) { return !c.IsDestroying() && c.GetNode() && c.GetNode()->ActiveInHierarchy(); });
}

float Camera::UnitsPerPixel() const { return 2 * orthographicSize_ / static_cast<float>(Screen::Height()); }

Vector2 Camera::ViewSize() const {
    float upp = UnitsPerPixel();
    return {upp * static_cast<float>(Screen::Width()), upp * static_cast<float>(Screen::Height())};
}

Vector2 Camera::ScreenToWorldPoint(Vector2 screen) const {
    Vector2 centre = GetNode() ? GetNode()->Position() : Vector2{};
    float upp = UnitsPerPixel();
    return {centre.x + (screen.x - Screen::Width() * 0.5f) * upp, centre.y + (screen.y - Screen::Height() * 0.5f) * upp};
}

Vector2 Camera::WorldToScreenPoint(Vector2 world) const {
    Vector2 centre = GetNode() ? GetNode()->Position() : Vector2{};
    float upp = UnitsPerPixel();
    return {(world.x - centre.x) / upp + Screen::Width() * 0.5f, (world.y - centre.y) / upp + Screen::Height() * 0.5f};
}

}  // namespace engine
