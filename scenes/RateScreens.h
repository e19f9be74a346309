// Scene content of the rating: the map screen's rate prompt (five star toggles, "Rate" and "Later")
// and the services' slider rating dialog, both over the whole canvas and hidden until asked for.
#pragma once

#include "engine/core/Node.h"

class RateGame;

namespace QuarvelMobileAds {
class RateController;
}

namespace scenes {

RateGame* BuildRatePrompt(engine::Node* canvas);
QuarvelMobileAds::RateController* BuildRateDialog(engine::Node* canvas);

}  // namespace scenes
