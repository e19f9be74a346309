// The covered screen change with an interstitial ready: the cover keeps the pointer off the screens
// until the advert has closed and its action has run, not only until the cover has faded out.
#include "../services/ServicesFixture.h"

#include "scenes/LevelScreenPanels.h"
#include "screens/ChangeSceneEffect.h"

namespace {

class ScreenCoverAdvertTest : public ServicesFixture {};

TEST_F(ScreenCoverAdvertTest, TheCoverBlocksInputUntilTheInterstitialHasClosed) {
    start();
    ASSERT_TRUE(runUntil([this] { return admob->IsInterstitialAvailable(); }, 5));
    admob->SetAdsData(0, 0);
    ChangeSceneEffect* cover = scenes::MakeScreenCover(*scene);
    app->RunFor(1.1);  // the start-up reveal is over
    ASSERT_FALSE(cover->Covering());

    int swapped = 0;
    cover->Change("", 0.25f, [&] { ++swapped; }, true);
    EXPECT_TRUE(cover->Covering());
    app->RunFor(0.3 + 0.25 + 0.3 + 0.1);  // in, the delay, out
    EXPECT_EQ(swapped, 1);
    EXPECT_FLOAT_EQ(cover->canvasGroup->Alpha(), 0);
    ASSERT_EQ(presenter.shown.size(), 1u) << "the interstitial follows the fade-out";
    EXPECT_TRUE(cover->Covering()) << "still blocked while the advert is up";
    app->RunFor(2);
    EXPECT_TRUE(cover->Covering());
    presenter.Close(false);
    ASSERT_TRUE(runUntil([cover] { return !cover->Covering(); }, 1)) << "input comes back with the advert's close";
}

}  // namespace
