#include "scenes/GameScenes.h"

#include "scenes/SceneNames.h"

namespace scenes {

void RegisterGameScenes(engine::Application& app) {
    app.RegisterScene(kMainScene, [](engine::Scene& scene) {
        // The canvas is 1080 units wide; one world unit is 100 canvas units.
        engine::Node* canvas = scene.CreateNode("Canvas");
        canvas->SetLocalScale(0.01f);
        canvas->SetRectSize({1080, 1920});
    });
}

}  // namespace scenes
