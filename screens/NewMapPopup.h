// The unlock popup of a collection card: for a collection the stars have just opened it says so and
// offers to play it; for a locked one it tells how many stars it asks for and sells it for gems.
// Its close event (listeners set on the scene) is what hides it.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

class MapButton;

class NewMapPopup : public engine::Component {
public:
    int mapPrice = 100;  // gems that unlock a collection at once
    std::shared_ptr<engine::AudioClip> appearClip;
    engine::Ref<engine::RawImage> rawImage;
    engine::Ref<engine::Text> categoryText, priceText, contentText, starText;
    engine::Ref<engine::Node> starGroup;  // the star icon and starText, in the message's gap
    float starLeadIn = 74;  // from the group's origin back to its left edge, and a space's room before it
    engine::Ref<engine::Node> playButton;
    engine::Ref<engine::Button> buyBtn;
    engine::Ref<engine::Button> closeBtn;  // bound on the scene to _close
    engine::Event<> closeEvt;
    engine::Ref<MapButton> mapButton;

    static constexpr const char* kUnlockedText = "You just unlock a new content.";
    static constexpr const char* kLockedText = "You need to collect            \nto unlock this content.";

    void Awake() override;
    void SetData(MapButton* card);
    void open();
    void _playNow();
    void _unlock();
    void _close();

private:
    // Sets the star and the number right after the words of the message's first line.
    void placeStars();
};
