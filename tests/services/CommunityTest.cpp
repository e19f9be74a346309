// The outside pages (store, social networks, more games) from the deployment settings, and the
// slider rating dialog: its stars, texts and where each rating leads.
#include "ServicesFixture.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "services/RateController.h"

namespace {

using QuarvelMobileAds::RateController;

class CommunityTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        settings.storeUrl = "https://store.example/details?id=mosivo";
        settings.facebookUrl = "https://social.example/quarvel";
        settings.instagramUrl = "https://photos.example/quarvel";
        settings.moreGamesUrl = "https://store.example/dev?id=quarvel";
        settings.feedbackMail = "care@quarvel.example";
        engine::UrlOpener::SetLauncher([this](const std::vector<std::string>& argv) {
            // The address is the second argument of the launch; at() throws if a launch carries
            // fewer than two.
            opened.push_back(argv.at(1));
            return true;
        });
    }
    void TearDown() override {
        // The launcher captures this fixture, so the hook is dropped before the fixture and its
        // vector go away.
        engine::UrlOpener::SetLauncher(nullptr);
        ServicesFixture::TearDown();
    }
    std::vector<std::string> opened;
};

TEST_F(CommunityTest, TheFacadeOpensEachPageAfterRaisingItsReward) {
    start();
    std::vector<std::string> order;
    // Replaces the launcher from SetUp so that launches and the reward write into one list; with
    // two lists their relative order could not be checked.
    engine::UrlOpener::SetLauncher([&](const std::vector<std::string>& argv) {
        order.push_back(argv.at(1));
        return true;
    });
    bridge->RateGame([&] { order.push_back("rewarded"); });
    EXPECT_EQ(order, (std::vector<std::string>{"rewarded", settings.storeUrl}));
    order.clear();
    bridge->ShowFacebook(nullptr);
    bridge->ShowInstagram(nullptr);
    bridge->Moregames();
    community->OpenStoreGame();
    EXPECT_EQ(order, (std::vector<std::string>{settings.facebookUrl, settings.instagramUrl, settings.moreGamesUrl,
                                               settings.storeUrl}));
    // The website address is empty: nothing opens, nothing is an error.
    order.clear();
    log.errors.clear();
    bridge->ShowWebsite();
    // A null reward is accepted, and sharing opens no page.
    bridge->ShareGame(nullptr);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(CommunityTest, AnAddressThatCannotBeOpenedIsOneLogLine) {
    settings.facebookUrl = "file:///etc/passwd";
    start();
    log.errors.clear();
    // The file address never reaches the launcher; the refusal shows only as one error line.
    bridge->ShowFacebook(nullptr);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(CommunityTest, TakeSSAndShareEndsAfterOneFrameAndDoesNothing) {
    start();
    bool ended = false;
    // The captures of a coroutine lambda live in the lambda object, not in the coroutine frame. It
    // is therefore a named local that outlives the frames run below; a temporary would leave the
    // resumed routine with dangling references.
    auto routine = [&]() -> engine::Routine {
        co_await community->TakeSSAndShare();
        ended = true;
    };
    community->StartRoutine(routine());
    EXPECT_FALSE(ended);
    app->RunFrames(2);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(opened.empty());
}

class RateDialogTest : public CommunityTest {
protected:
    // Builds the dialog's tree by hand. The "no" and "again" labels sit under their button nodes,
    // so the tests find out whether a button is shown through the label node's parent.
    void build() {
        start();
        engine::Node* root = scene->CreateNode("RateController");
        auto text = [&](const char* name, engine::Node* parent) {
            return parent->AddChild(name)->AddComponent<engine::Text>();
        };
        engine::Node* noButton = root->AddChild("NoButton");
        engine::Node* againButton = root->AddChild("AgainButton");
        auto* title = text("Title", root);
        auto* question = text("Question", root);
        auto* yes = text("Yes", root);
        auto* no = text("No", noButton);
        auto* again = text("Again", againButton);
        engine::Node* stars = root->AddChild("Stars");
        std::vector<engine::Ref<engine::Node>> list;
        for (int i = 0; i < 5; ++i) list.push_back(stars->AddChild("Star"));
        slider = root->AddChild("Slider")->AddComponent<engine::Slider>();
        dialog = root->AddComponent<RateController>();
        dialog->titlegame = title;
        dialog->question = question;
        dialog->yesRate = yes;
        dialog->noRate = no;
        dialog->dontAgain = again;
        dialog->startList = list;
        dialog->mainSlider = slider;
        dialog->RatePanel = root;
        dialog->SetGameName("Mosivo");
        againButton->SetActive(false);
        // Static, so a value left by an earlier test would carry over; each build sets it again.
        RateController::isCheckDontAgain = true;
        app->RunFrames(1);
    }
    int litStars() const {
        int n = 0;
        // The bool adds as 0 or 1.
        for (auto& s : dialog->startList) n += s->ActiveSelf();
        return n;
    }
    RateController* dialog = nullptr;
    engine::Slider* slider = nullptr;
};

TEST_F(RateDialogTest, SliderValuesGiveStarsTextsAndWhereRatingLeads) {
    build();
    EXPECT_EQ(RateController::instance(), dialog);
    EXPECT_EQ(dialog->titlegame->GetText(), "Rate Mosivo");
    EXPECT_EQ(dialog->question->GetText(), "How would you rate Mosivo?");
    // The address comes from the feedback mail setting and the subject from the name given in
    // build(). Spaces, exclamation marks and CR LF line breaks are percent-encoded, as a mailto
    // query needs.
    const std::string mail =
        "mailto:care@quarvel.example?subject=Mosivo&body=Hello%20guy%21%0D%0APlease%20comment%20so%20we%20can%20"
        "improve%20the%20game%20better.%0D%0AThank%20you%21";
    const std::string feedback = "That's bad. Would you like to give us some feedback instead?";
    // The rows sit near the edges of the star bands: 0.79 gives four stars and 0.8 gives five, 0.2
    // already gives two, and 0.005 gives none. Four or five lead to the store, two or three open
    // the feedback mail, and one or none open nothing although the button text is the same.
    struct Case {
        float value;
        int stars;
        const char* question;
        const char* button;
        std::string opens;  // empty: nothing
    } cases[] = {
        {0.5f, 3, feedback.c_str(), "SEND FEEDBACK", mail},
        {0.8f, 5, "Awesome! Let's do it!", "RATE NOW!", settings.storeUrl},
        {0.79f, 4, "Awesome! Let's do it!", "RATE NOW!", settings.storeUrl},
        {1.0f, 5, "Awesome! Let's do it!", "RATE NOW!", settings.storeUrl},
        {0.2f, 2, feedback.c_str(), "SEND FEEDBACK", mail},
        {0.1f, 1, feedback.c_str(), "SEND FEEDBACK", ""},
        {0.005f, 0, feedback.c_str(), "SEND FEEDBACK", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        dialog->EnablePanelRate(true);
        // No row uses 0.33, so the SetValue that follows is a real change even when the slider
        // already stood at the row's value.
        slider->SetValue(0.33f);
        slider->SetValue(c.value);
        EXPECT_EQ(dialog->_startCount, c.stars);
        EXPECT_EQ(litStars(), c.stars);
        EXPECT_EQ(dialog->question->GetText(), c.question);
        EXPECT_EQ(dialog->yesRate->GetText(), c.button);
        opened.clear();
        dialog->RateNow();
        // Rating hides the panel in every row, also where nothing opens, which is why each round
        // begins by enabling it again.
        EXPECT_FALSE(dialog->RatePanel->ActiveSelf());
        if (c.opens.empty())
            EXPECT_TRUE(opened.empty());
        else
            EXPECT_EQ(opened, std::vector<std::string>{c.opens});
    }
}

TEST_F(RateDialogTest, NoThanksOffersDontAskAgainUntilTheSliderMoves) {
    build();
    dialog->EnablePanelRate(true);
    // Starts away from zero, so that the reset of stars and slider by NoThanks can be seen.
    slider->SetValue(0.7f);
    dialog->NoThanks();
    EXPECT_FALSE(dialog->RatePanel->ActiveSelf());
    EXPECT_EQ(dialog->_startCount, 0);
    EXPECT_EQ(slider->Value(), 0);
    EXPECT_TRUE(dialog->dontAgain->GetNode()->Parent()->ActiveSelf());
    EXPECT_FALSE(dialog->noRate->GetNode()->Parent()->ActiveSelf());
    dialog->EnablePanelRate(true);
    slider->SetValue(0.3f);  // moving the slider brings "no" back
    EXPECT_TRUE(dialog->noRate->GetNode()->Parent()->ActiveSelf());
    EXPECT_FALSE(dialog->dontAgain->GetNode()->Parent()->ActiveSelf());
    dialog->NoThanks();  // only the first refusal of a run swaps the buttons
    EXPECT_TRUE(dialog->noRate->GetNode()->Parent()->ActiveSelf());
    dialog->EnablePanelRate(true);
    dialog->DontShowAgain();
    EXPECT_FALSE(dialog->RatePanel->ActiveSelf());
    // The 0 is the default for a missing key, so the check fails if DontShowAgain stored nothing.
    EXPECT_EQ(engine::Prefs::GetInt("Rate", 0), 1);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
