// A counter of the player's stars, coins or gems: shows the wallet's value, follows its change
// event while shown, and gives a little bump when the value goes up.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "progress/Events.h"

class WalletCounter : public engine::Component {
public:
    engine::Text* valueText = nullptr;
    std::function<int()> read;             // the wallet value shown
    ValueChange* changed = nullptr;        // its change event
    engine::Ref<engine::Component> eventOwner;  // the component that holds `changed`

    void OnEnable() override;
    void OnDisable() override;
    void Refresh();

private:
    uint64_t listener_ = 0;
    engine::Tween bump_;
};
