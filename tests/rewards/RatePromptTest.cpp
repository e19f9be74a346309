// The rating prompt of the map screen: when it comes (every tenth win of a run, at most once a day),
// its stars, and where a rating leads (the store page or the feedback mail, through the opener).
#include <string>
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Shadow.h"
#include <vector>

#include "engine/platform/UrlOpener.h"
#include "board/SlotGenerator.h"
#include "rewards/RateGame.h"
#include "screens/OptionButtonsPanel.h"
#include "services/DeploymentSettings.h"
#include "tests/rewards/WalletScreensFixture.h"

namespace {

// Each test starts on the home screen, with settings and launcher replaced before the scene is
// built, so a chosen rating is recorded as a command line instead of being run.
class RatePromptTest : public WalletScreensFixture {
protected:
    void SetUp() override {
        WalletScreensFixture::SetUp();
        QuarvelMobileAds::DeploymentSettings s = QuarvelMobileAds::DeploymentSettings::Unconfigured();
        s.storeUrl = "https://store.example/app?id=mosivo";
        s.feedbackMail = "care@quarvel.example";
        QuarvelMobileAds::DeploymentSettings::Use(s);
        engine::UrlOpener::SetLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv);
            return true;
        });
        open();
        prompt = MapUI::instance()->rateGame;
        ASSERT_NE(prompt, nullptr);
    }
    void TearDown() override {
        // The launcher lambda captures this fixture and is held statically, so it must be dropped
        // before the fixture is destroyed; the settings are static too and would otherwise leak
        // into later tests.
        engine::UrlOpener::SetLauncher(nullptr);
        QuarvelMobileAds::DeploymentSettings::Use(QuarvelMobileAds::DeploymentSettings::Unconfigured());
        WalletScreensFixture::TearDown();
    }
    // Minutes from 12 December 2020 00:00 to `when`.
    static int64_t minutesAt(const char* when) {
        // The text must parse, as the result is dereferenced unchecked. Whole minutes only:
        // 2026-12-23 10:00 is 2202 days and 600 minutes after the reference, giving 3171480.
        auto d = *engine::DateTime::Parse(when);
        auto ref = engine::DateTime::FromCivil(2020, 12, 12);
        return (d.ticks - ref.ticks) / (engine::TimeSpan::kTicksPerSecond * 60);
    }
    // Switches the node off directly, so the schedule test does not depend on the prompt's own
    // buttons.
    void hide() { prompt->GetNode()->SetActive(false); }
    // The index counts from zero, so 2 means three stars. The short run lets the injected tap take
    // effect before the caller looks at the toggles.
    void chooseStar(int index) {
        ASSERT_TRUE(tap(prompt->starTgls[index]->GetNode()));
        app.RunFor(0.2);
    }
    void pressRate() {
        ASSERT_TRUE(prompt->rateBtn->IsInteractable());
        ASSERT_TRUE(tap(prompt->rateBtn->GetNode()));
        app.RunFor(0.2);
    }

    RateGame* prompt = nullptr;
    std::vector<std::vector<std::string>> opened;
};

// The steps share one store and must stay in order, since each showing sets the earliest minute
// for the next. Zero wins must not count as a tenth win, although 0 divides by ten.
TEST_F(RatePromptTest, ComesAtEveryTenthWinOfTheRunAtMostOnceADay) {
    struct Step {
        const char* when;
        int playCount;
        bool shows;
    } steps[] = {
        {"2026-12-23 10:00:00", 0, false},
        {"2026-12-23 10:00:00", 9, false},
        {"2026-12-23 10:00:00", 10, true},    // nothing stored yet: shows, next one a day later
        {"2026-12-23 10:30:00", 20, false},   // the same day
        {"2026-12-24 09:59:00", 20, false},   // a minute short of the day
        {"2026-12-24 10:00:00", 11, false},   // its day has come, but not a tenth win
        {"2026-12-24 10:00:00", 20, true},
        {"2026-12-26 22:00:00", 21, false},
        {"2026-12-26 22:00:00", 30, true},
    };
    int64_t expectedNext = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.when) + " wins " + std::to_string(s.playCount));
        at(s.when);
        dm->playCount = s.playCount;
        prompt->Check();
        EXPECT_EQ(prompt->IsShown(), s.shows);
        // The day counts from the showing itself, not from when the prompt fell due: due since the
        // 25th at 10:00 but shown on the 26th at 22:00, it next may come on the 27th at 22:00. A
        // check that shows nothing must leave the stored minute alone.
        if (s.shows) expectedNext = minutesAt(s.when) + 1440;
        EXPECT_EQ(RateGame::nextAppear(), expectedNext);
        hide();
    }
    engine::Prefs::Commit();
    EXPECT_EQ(engine::Prefs::GetString("RateAppearTime"), std::to_string(expectedNext));
    EXPECT_EQ(engine::Prefs::GetInt("rated", 0), 0);  // closing is not rating
}

TEST_F(RatePromptTest, TheLevelScreensRowsAndCoinPanelRunTheCheck) {
    // Both the end-of-level row and the coin panel are wired to the prompt of the map screen.
    dm->playCount = 10;
    int wired = 0;
    // A std::function because the lambda calls itself by name to go down the tree. The assertion
    // inside leaves only the current call, not the whole test.
    std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
        for (auto* row : n->GetComponents<OptionButtonsPanel>()) {
            ASSERT_TRUE(row->rateCheck);
            ++wired;
        }
        for (auto& c : n->Children()) walk(c.get());
    };
    walk(SlotGenerator::instance()->GetNode());
    EXPECT_GE(wired, 2);
    // Only the first row found is run, to prove that the callback reaches the prompt; the others
    // are just checked to be set.
    SlotGenerator::instance()->GetNode()->GetComponentInChildren<OptionButtonsPanel>(true)->rateCheck();
    EXPECT_TRUE(prompt->IsShown());
}

TEST_F(RatePromptTest, StarsLightUpToTheChosenOneAndEnableSending) {
    dm->playCount = 10;
    prompt->Check();
    ASSERT_TRUE(prompt->IsShown());
    app.RunFor(0.1);
    EXPECT_FALSE(prompt->rateBtn->IsInteractable());
    // Disabled is shown dimmed and flat, not with the gloss left bright across a faded face.
    engine::Node* rate = prompt->rateBtn->GetNode();
    auto looksEnabled = [&](bool on) {
        EXPECT_EQ(rate->Find("Gloss")->ActiveSelf(), on);
        EXPECT_EQ(rate->GetComponent<engine::Shadow>()->Enabled(), on);
        auto* fade = rate->Find("Label")->GetComponent<engine::CanvasGroup>();
        EXPECT_FLOAT_EQ(fade ? fade->Alpha() : 1.0f, on ? 1.0f : 0.6f);
    };
    looksEnabled(false);
    auto lit = [&] {
        std::string s;
        for (auto& t : prompt->starTgls) s += t->IsOn() ? '*' : '.';
        return s;
    };
    chooseStar(2);
    EXPECT_EQ(lit(), "***..");
    EXPECT_EQ(prompt->star, 2);
    EXPECT_TRUE(prompt->rateBtn->IsInteractable());
    looksEnabled(true);
    chooseStar(0);
    EXPECT_EQ(lit(), "*....");
    chooseStar(4);
    EXPECT_EQ(lit(), "*****");
}

TEST_F(RatePromptTest, ThreeStarsOpenTheFeedbackMailFourTheStorePage) {
    const std::string mail =
        "mailto:care@quarvel.example?subject=Mosivo&body=Hello%20guy%21%0D%0APlease%20comment%20so%20we%20can%20"
        "improve%20the%20game%20better.%0D%0AThank%20you%21";
    struct Case {
        int star;
        std::string address;
    } cases[] = {{0, mail}, {2, mail}, {3, "https://store.example/app?id=mosivo"}, {4, "https://store.example/app?id=mosivo"}};
    int day = 23;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        opened.clear();
        engine::Prefs::DeleteKey("rated");
        at(("2026-12-" + std::to_string(day++) + " 10:00:00").c_str());
        dm->playCount = 10;
        prompt->Check();
        ASSERT_TRUE(prompt->IsShown());
        app.RunFor(0.1);
        chooseStar(c.star);
        pressRate();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], (std::vector<std::string>{"xdg-open", c.address}));
        EXPECT_EQ(engine::Prefs::GetInt("rated", 0), 2020);
        // Its job done, the prompt thanks the player with the chosen stars still lit, then closes.
        ASSERT_TRUE(prompt->IsShown());
        EXPECT_TRUE(prompt->thanksObj->ActiveInHierarchy());
        EXPECT_EQ(prompt->thanksObj->GetComponent<engine::Text>()->GetText(), "Thank you for your rating!");
        EXPECT_TRUE(prompt->starTgls[c.star]->IsOn());
        EXPECT_FALSE(prompt->rateBtn->GetNode()->ActiveInHierarchy());
        EXPECT_FALSE(prompt->GetNode()->Find("Dialog/LaterButton")->ActiveInHierarchy());
        app.RunFor(RateGame::kThanksSeconds + 0.2);
        EXPECT_FALSE(prompt->IsShown());
    }
    // Once rated, the prompt does not come again, on a later day either.
    at("2026-12-30 10:00:00");
    dm->playCount = 20;
    prompt->Check();
    EXPECT_FALSE(prompt->IsShown());
}

TEST_F(RatePromptTest, TheLaterButtonClosesWithoutRating) {
    dm->playCount = 10;
    prompt->Check();
    app.RunFor(0.1);
    ASSERT_TRUE(tap(prompt->GetNode()->Find("Dialog/LaterButton")));
    app.RunFor(0.1);
    EXPECT_FALSE(prompt->IsShown());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(engine::Prefs::GetInt("rated", 0), 0);
}

}  // namespace
