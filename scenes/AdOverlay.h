// The game's own adverts on screen: a full-screen house card above everything (a collection's
// picture, the word "Advertisement", a countdown and a close button) and a strip at the bottom of
// the screen for the banner. While the card shows, the game's time stands still and nothing
// underneath takes the pointer. Lives on its own canvas for the whole run.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "services/AdPresenter.h"

namespace engine {
class Scene;
}

namespace scenes {

class AdOverlay : public engine::Component, public QuarvelMobileAds::AdPresenter {
public:
    static constexpr float kBannerHeight = 150;  // canvas units (a 50-point banner on a phone 360 points wide)
    static constexpr int kSortingOrder = 1000;

    // The overlay of the run, or null.
    static AdOverlay* Current();

    void ShowFullScreen(QuarvelMobileAds::EAdFormat format, double seconds, std::function<void()> onEarned,
                        std::function<void()> onClosed) override;
    bool FullScreenShowing() const override { return showing_; }
    void ShowBanner() override;
    void HideBanner() override;
    bool BannerShowing() const;
    // The collection the banner advertises (-1: none, the game's name only).
    int BannerCollection() const { return bannerMap_; }
    // The banner's "Play": opens the advertised collection through `openCollection`, which the main
    // scene sets; `canOpenCollection` says whether the screen now allows it (not in the middle of a
    // level): "Play" shows only then.
    void PlayBanner();
    std::function<void(int mapID)> openCollection;
    std::function<bool()> canOpenCollection;

    QuarvelMobileAds::EAdFormat Format() const { return format_; }
    double SecondsLeft() const { return left_; }
    bool CountdownOver() const { return showing_ && left_ <= 0; }
    // Closes the card as its close button does (ignored while the close button is not offered).
    void Close();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Scene content, set by BuildAdOverlay.
    engine::Node* card = nullptr;       // the full-screen layer (dimmer and card)
    engine::Node* banner = nullptr;
    engine::Ref<engine::Button> closeButton;
    engine::Text* countdownText = nullptr;
    engine::Text* noteText = nullptr;
    engine::RawImage* picture = nullptr;
    engine::Text* titleText = nullptr;
    engine::RawImage* bannerPicture = nullptr;
    engine::Text* bannerTitle = nullptr;
    engine::Node* bannerPlay = nullptr;

private:
    // Returns the collection shown, or -1.
    int pickHouseAdvert(engine::RawImage* image, engine::Text* title);
    void refresh();
    void refreshBannerPlay();

    QuarvelMobileAds::EAdFormat format_ = QuarvelMobileAds::EAdFormat::interstitial;
    bool showing_ = false;
    double left_ = 0;
    float heldTimeScale_ = 1;
    bool earned_ = false;
    int nextAdvert_ = 0;
    int bannerMap_ = -1;
    std::function<void()> onEarned_, onClosed_;
};

// Builds the overlay's canvas and moves it into the scene that survives scene loads.
AdOverlay* BuildAdOverlay(engine::Scene& scene);

}  // namespace scenes
