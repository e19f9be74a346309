// One card of the collection map: the collection's icon, name and progress, or while it is locked
// the stars it asks for. Tapping it plays the collection's next level or opens its level list.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

class MapData;

class MapButton : public engine::Component {
public:
    // Scene references, set by the builder.
    engine::RawImage* mapIcon = nullptr;
    engine::Text* categoryText = nullptr;
    engine::Text* progressText = nullptr;
    engine::Text* starText = nullptr;
    std::function<void(float)> showProgress;  // fills the progress bar (0..1)
    engine::Node* lockObj = nullptr;
    engine::Node* rewardObj = nullptr;
    engine::Button* button = nullptr;

    MapData* data() const { return data_; }
    void SetData(MapData* data);
    // Shows the collection's current state.
    void Refresh();

    // Raised when the card is tapped; the map screen decides what happens.
    engine::Event<MapButton*> clicked;

    void Awake() override;

private:
    MapData* data_ = nullptr;
};
