// The social-network client of the game. A desktop build has no social network: this local client
// only logs what it is asked to do, so the calls can be followed in the log.
#pragma once

#include "engine/core/Component.h"

namespace QuarvelMobileAds {

class FacebookController : public engine::Component {
public:
    void Awake() override;
    void Login();
    void Share();
    bool IsInitialized() const { return initialized_; }

private:
    bool initialized_ = false;
};

}  // namespace QuarvelMobileAds
