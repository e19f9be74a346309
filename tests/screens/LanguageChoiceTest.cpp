// The language choice in the settings dialog: its row shows the current language in its own name and
// opens the list of languages; a tap on one speaks it at once on every screen, with no restart, and
// keeps it in the store, where the next start finds it before the system's language.
#include "tests/progress/MainSceneFixture.h"

#include <nlohmann/json.hpp>

#include "engine/storage/Prefs.h"
#include "engine/text/Translate.h"
#include "engine/text/TranslationCatalogue.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/Text.h"
#include "progress/DataManager.h"
#include "progress/GameLanguage.h"

namespace i18n = engine::i18n;

namespace {

engine::Node* findNamed(engine::Node* n, const std::string& name) {
    if (n->Name() == name) return n;
    for (const auto& c : n->Children())
        if (engine::Node* found = findNamed(c.get(), name)) return found;
    return nullptr;
}

class LanguageChoiceTest : public MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        addMap(0, "Flowers and Plants", 0, 3);
        addMap(1, "Daily Puzzle", 0, 2);
        addCatalogues();
    }
    void TearDown() override {
        i18n::ClearCatalogues();
        MainSceneFixture::TearDown();
    }
    static void addCatalogues() {
        const nlohmann::json de = {{"Settings", "Einstellungen"}, {"Language", "Sprache"},
                                   {"Daily Challenge", "Tägliche Herausforderung"}, {"Flowers and Plants", "Blumen und Pflanzen"}};
        const nlohmann::json fr = {{"Settings", "Paramètres"}, {"Language", "Langue"}};
        i18n::AddCatalogue("de", *i18n::TranslationCatalogue::Parse(de.dump(), "de"));
        i18n::AddCatalogue("fr", *i18n::TranslationCatalogue::Parse(fr.dump(), "fr"));
    }
    engine::Node* node(const std::string& name) {
        for (const auto& root : app.ActiveScene()->Roots())
            if (engine::Node* n = findNamed(root.get(), name)) return n;
        return nullptr;
    }
    std::string textOf(engine::Node* n) {
        auto* t = n ? n->GetComponentInChildren<engine::Text>(true) : nullptr;
        return t ? t->GetText() : "(none)";
    }
    std::string textAt(const std::string& parent, const std::string& path) {
        engine::Node* p = node(parent);
        return textOf(p ? p->Find(path) : nullptr);
    }
    void tap(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        auto p = engine::Raycaster::RectPointToScreen(n);
        ASSERT_TRUE(p);
        engine::EventSystem::Current()->InjectTap(0, *p);
        app.RunFor(0.2);
    }
};

TEST_F(LanguageChoiceTest, AChoiceInTheSettingsShowsAtOnceEverywhereAndIsKeptForTheNextStart) {
    openMainScene();
    DataManager::instance()->AddCoin(12500 - DataManager::instance()->coin());
    app.RunFor(1.5);  // the counter counts up to it
    engine::Node* coins = node("MapScreen")->Find("Panel/TopBar/Coins/Value");
    EXPECT_EQ(textOf(coins), "12500");
    engine::Node* settings = node("SettingsPanel");
    ASSERT_NE(settings, nullptr);
    settings->SetActive(true);
    app.RunFor(0.5);
    EXPECT_EQ(textAt("SettingsPanel", "Dialog/Title/Label"), "Settings");
    EXPECT_EQ(textAt("LanguageRow", "LanguageButton"), "English");
    EXPECT_EQ(textAt("DailyChallenge", "Label"), "Daily Challenge");

    tap(node("LanguageButton"));
    engine::Node* list = node("LanguageList");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->ActiveInHierarchy());
    EXPECT_EQ(textOf(list->Find("Dialog/Language de")), "Deutsch") << "each language in its own name";
    EXPECT_EQ(textOf(list->Find("Dialog/Language fr")), "Français");
    EXPECT_TRUE(list->Find("Dialog/Language en/Icon")->ActiveSelf()) << "the current one is ticked";

    tap(list->Find("Dialog/Language de"));
    EXPECT_FALSE(list->ActiveInHierarchy());
    EXPECT_EQ(engine::Prefs::GetString(GameLanguage::kPrefsKey), "de");
    // Nothing reopened or rebuilt: the dialog, the home screen behind it and the cards speak German now.
    EXPECT_EQ(textAt("SettingsPanel", "Dialog/Title/Label"), "Einstellungen");
    EXPECT_EQ(textAt("LanguageRow", "Label"), "Sprache");
    EXPECT_EQ(textAt("LanguageRow", "LanguageButton"), "Deutsch");
    EXPECT_EQ(textAt("DailyChallenge", "Label"), "Tägliche Herausforderung");
    EXPECT_EQ(textAt("SettingsPanel", "Dialog/Button"), "Done") << "a text German lacks stays English";
    EXPECT_EQ(textOf(coins), "12.500") << "numbers grouped the German way";

    // The next start: nothing read yet, then the catalogues, the store's choice before the system's.
    i18n::ClearCatalogues();
    addCatalogues();
    EXPECT_EQ(GameLanguage::Start("", {"fr-FR"}), "de");
    app.LoadScene("main");
    app.RunFor(6);
    EXPECT_EQ(textAt("SettingsPanel", "Dialog/Title/Label"), "Einstellungen");
    EXPECT_EQ(textAt("DailyChallenge", "Label"), "Tägliche Herausforderung");

    // --lang speaks its language for the run and leaves the choice stored.
    EXPECT_EQ(GameLanguage::Start("fr", {"de"}), "fr");
    EXPECT_EQ(textAt("SettingsPanel", "Dialog/Title/Label"), "Paramètres");
    EXPECT_EQ(engine::Prefs::GetString(GameLanguage::kPrefsKey), "de");
}

TEST_F(LanguageChoiceTest, WithoutAChoiceTheFirstSystemLanguageWithACatalogueIsSpoken) {
    const struct {
        std::vector<std::string> system;
        const char* spoken;
    } cases[] = {
        {{"ja-JP", "fr-CA", "de"}, "fr"},
        {{"de-AT"}, "de"},
        {{"ja-JP"}, "en"},
        {{}, "en"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameLanguage::Start("", c.system), c.spoken) << c.system.size();
    EXPECT_FALSE(engine::Prefs::HasKey(GameLanguage::kPrefsKey)) << "the system's language is not a choice";
}

}  // namespace
