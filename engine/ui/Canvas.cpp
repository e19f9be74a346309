#include "engine/ui/Canvas.h"

#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"

namespace engine {

Canvas* Canvas::Create(Scene& scene, const std::string& name) {
    Node* node = scene.CreateNode(name);
    Canvas* canvas = node->AddComponent<Canvas>();
    canvas->Fit();  // a scene being built runs no Awake yet; the layout below needs the size now
    return canvas;
}

Vector2 Canvas::SizeForScreen() {
    return {kWidth, kWidth * static_cast<float>(Screen::Height()) / static_cast<float>(Screen::Width())};
}

void Canvas::Fit() {
    Node* node = GetNode();
    if (!node) return;
    node->SetLocalScale(1 / kUnitsPerWorldUnit);
    node->SetLocalRotation(0);
    node->SetPivot({0.5f, 0.5f});
    node->SetRectSize(SizeForScreen());
    node->SetPosition({0, 0});
}

}  // namespace engine
