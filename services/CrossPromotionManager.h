// Shows the cross-promotion in the main scene: a video when the scene starts and one at the end of
// a level (only for players with at least 3 stars), a banner on the settings panel and the promoted
// app's icon; a tap on any of them opens the promoted app's store link. What shows is decided by the
// controller's switches.
#pragma once

#include <functional>
#include <memory>

#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"

namespace Quarvel::CrossPromotion {

class CrossPromotionManager : public engine::Component {
public:
    static CrossPromotionManager* instance();

    // ---- scene content: each player's node sits in its panel (its parent), shown as a whole.
    engine::Ref<engine::VideoPlayer> videoPlayer, videoPlayerEndGame;
    engine::Ref<engine::Image> sprBannerSetting;
    // The icons beside the videos (their parents are shown and hidden with them).
    engine::Ref<engine::Image> iconStart, iconEndGame;
    // Whether the start video may still come (the home screen is up, no level opened yet); used
    // when this run's settings arrive after the scene has started. Empty: never late.
    std::function<bool()> startStillOpen;

    static constexpr int kStarsForVideo = 3;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowVideo111();
    void ShowVideo();
    void _ShowVideoEndGame();
    void ShowVideoEndGame();
    void _ShowBannerInSettings();
    void ShowBanner(engine::Image* image);
    void ShowIcon(engine::Image* image);
    void clickCrossPromotionGame();
    void _PressedCloseVideoMain();
    void _PressedCloseVideoEndGame();

    static engine::Node* PanelOf(const engine::Ref<engine::VideoPlayer>& player);
    bool VideoShown(const engine::Ref<engine::VideoPlayer>& player) const;

private:
    void play(const engine::Ref<engine::VideoPlayer>& player, const std::string& url);
    static void hide(const engine::Ref<engine::VideoPlayer>& player);
    bool startChecked_ = false;  // the start video's check ran with this run's settings
};

}  // namespace Quarvel::CrossPromotion
