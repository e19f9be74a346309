// The full-screen cover the game changes screens under: it fades in, the screens are swapped while it
// is opaque, it fades out, and then an interstitial advert may show. It also reveals the game at
// start-up. Input stays blocked for as long as the cover is up.
#pragma once

#include <functional>
#include <string>

#include "board/LevelScreenLinks.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "progress/Singleton.h"

class ChangeSceneEffect : public Singleton<ChangeSceneEffect>, public ISceneChange {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;  // the cover
    engine::Ref<engine::Text> contentText;

    static constexpr float kFadeSeconds = 0.3f;

    // The start-up reveal: the cover is up and blocks input; 0.5 s later it fades out over 0.5 s.
    void Awake() override { welcome(); }
    void welcome();
    void Change(const std::string& content, float delay, std::function<void()> btsCallback, bool viewAds) override;
    bool Covering() const { return canvasGroup && canvasGroup->BlocksRaycasts(); }

private:
    engine::Tween fade_;
};
