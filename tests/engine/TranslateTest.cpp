// The language catalogues: the shipped files hold every text of the English list and nothing else,
// with their places and line breaks and only letters the game's font can draw; a language is found
// from a system's code; a missing text or a broken file falls back to English; numbers are grouped
// the language's way; and a label written with a key follows a change of language at once.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/BoundedFile.h"
#include "engine/render/FontRegistry.h"
#include "engine/render/TextMeasure.h"
#include "engine/text/Translate.h"
#include "engine/text/TranslationCatalogue.h"
#include "engine/ui/Text.h"

namespace fs = std::filesystem;
namespace i18n = engine::i18n;

namespace {

// The first two tests read the catalogues under this folder as they ship, while the later ones
// build catalogues in memory or in a temporary folder, so they don't depend on what a translator
// wrote.
const fs::path kLangFolder = fs::path(MOSIVO_CONTENT) / "lang";

// Reads under the same size limit as the catalogue class. An unreadable file gives a null value
// and a syntax error a discarded one, and neither passes is_object(), so callers need only that
// one check before they look inside.
nlohmann::ordered_json readJson(const fs::path& file) {
    auto text = engine::BoundedFile::ReadText(file, i18n::TranslationCatalogue::kMaxFileBytes);
    if (!text) return nullptr;
    // The last argument turns exceptions off: broken JSON comes back as a discarded value instead
    // of throwing out of the test.
    return nlohmann::ordered_json::parse(*text.bytes, nullptr, false);
}

// The places of a text, in order of their numbers ({0} twice counts twice), and its line breaks.
std::multiset<std::string> placesOf(const std::string& text) {
    // A multiset ignores where a place stands but not how often: "{1} of {0}" equals "{0} of {1}",
    // while "{0}" and "{0} {0}" differ. It sorts as strings, so "{10}" precedes "{2}", which
    // doesn't matter as the results are only compared for equality.
    std::multiset<std::string> out;
    static const std::regex place(R"(\{\d+\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), place); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

// Code points of a UTF-8 text (the files are read as UTF-8; a bad byte reads as U+FFFD).
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length of the sequence: 0xC3 >> 5 is 6, so two bytes.
        // Zero marks a byte that can't start one, such as a stray continuation byte.
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A bad lead byte, or a sequence cut off by the end of the text, yields one U+FFFD and
        // moves on by a single byte, so the loop keeps advancing and nothing is read past the end.
        if (n == 0 || i + n > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask drops the length bits and leaves the payload, 0x1F for two bytes, 0x0F for
        // three and 0x07 for four. For "é", 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 makes 0xE9.
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Goes through JSON text and the real parser, so catalogues made in memory meet the same checks as
// files. The result is dereferenced at once, so the texts must be ones Parse accepts; an empty map
// becomes "{}".
i18n::TranslationCatalogue catalogue(const std::map<std::string, std::string>& texts) {
    nlohmann::json doc(texts);
    return *i18n::TranslationCatalogue::Parse(doc.dump(), "test");
}

// Catalogues are registered through free functions and outlive a test's body, so each test adds
// the ones it needs and the teardown clears them before the next.
class TranslateTest : public ::testing::Test {
protected:
    void TearDown() override { i18n::ClearCatalogues(); }
};

TEST_F(TranslateTest, EveryShippedCatalogueHasEveryEnglishTextWithItsPlacesAndBreaksAndNoOther) {
    const auto english = readJson(kLangFolder / "en.json");
    ASSERT_TRUE(english.is_object()) << "content/lang/en.json is the list of the game's texts";
    // The English text is itself the key, so an entry whose value differs from its key would show
    // one wording through the catalogue and another wherever the key is the fallback.
    for (const auto& [key, value] : english.items()) EXPECT_EQ(value, key) << "en.json is the English itself";

    for (const auto& entry : fs::directory_iterator(kLangFolder)) {
        if (entry.path().extension() != ".json" || entry.path().stem() == "en") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const auto doc = readJson(entry.path());
        ASSERT_TRUE(doc.is_object()) << "not a JSON object";
        for (const auto& [key, value] : english.items()) {
            // This has to stop the test: doc is const, and operator[] on a const JSON object must
            // not be asked for a key it lacks. The first missing text therefore ends the whole
            // test, with the file named by the trace.
            ASSERT_TRUE(doc.contains(key)) << "missing: " << key;
            // The type is checked first because get<std::string>() throws on anything but a
            // string.
            ASSERT_TRUE(doc[key].is_string() && !doc[key].get<std::string>().empty()) << "not a text: " << key;
            const std::string text = doc[key].get<std::string>();
            // Places may move within a translation but none may be dropped, added or repeated;
            // line breaks are likewise compared by number, not position.
            EXPECT_EQ(placesOf(text), placesOf(key)) << key << " → " << text;
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(key.begin(), key.end(), '\n'))
                << key << " → " << text;
        }
        for (const auto& [key, value] : doc.items()) EXPECT_TRUE(english.contains(key)) << "stray: " << key;
        // Valid JSON with the right keys isn't enough; the loader the game uses must accept the
        // file too.
        EXPECT_TRUE(i18n::TranslationCatalogue::Load(entry.path()).has_value());
    }
}

TEST_F(TranslateTest, EveryLetterOfEveryCatalogueIsInTheGamesFonts) {
    engine::FontRegistry fonts;
    fonts.RegisterDefaults();
    TTF_Font* regular = fonts.Get("regular", 48);
    TTF_Font* bold = fonts.Get("bold", 48);
    ASSERT_TRUE(regular && bold) << "the game's fonts (fonts-comfortaa) are installed by scripts/bootstrap.sh";
    for (const auto& entry : fs::directory_iterator(kLangFolder)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const auto doc = readJson(entry.path());
        ASSERT_TRUE(doc.is_object());
        // A character counts as missing if either weight lacks it. The set reports each one once,
        // and newlines are left out because they break a line and need no glyph.
        std::set<char32_t> missing;
        for (const auto& [key, value] : doc.items()) {
            if (!value.is_string()) continue;
            for (char32_t cp : codePoints(value.get<std::string>()))
                if (cp != '\n' && (!TTF_GlyphIsProvided32(regular, cp) || !TTF_GlyphIsProvided32(bold, cp)))
                    missing.insert(cp);
        }
        std::string list;
        for (char32_t cp : missing) list += " U+" + std::to_string(static_cast<uint32_t>(cp));
        EXPECT_TRUE(missing.empty()) << "characters the font cannot draw:" << list;
    }
}

TEST_F(TranslateTest, TheNearestOfferedLanguageIsFoundFromASystemsCode) {
    i18n::AddCatalogue("pt-BR", catalogue({{"Play", "Jogar"}}));
    i18n::AddCatalogue("de", catalogue({{"Play", "Spielen"}}));
    i18n::AddCatalogue("ru", catalogue({{"Play", "Играть"}}));
    // The cases cover an exact code, a dropped region, another region of the same language, either
    // separator, any letter case, and a trailing encoding or modifier. English matches without a
    // catalogue; an empty answer means nothing fits.
    const std::pair<const char*, const char*> cases[] = {
        {"de", "de"},     {"de-AT", "de"},    {"DE_ch", "de"}, {"pt", "pt-BR"}, {"pt-PT", "pt-BR"},
        {"pt-br", "pt-BR"}, {"ru_RU.UTF-8", "ru"}, {"ru_RU@euro", "ru"}, {"en-GB", "en"}, {"zh-CN", ""},
        {"C", ""},        {"POSIX", ""},      {"", ""},
    };
    for (const auto& [asked, found] : cases) EXPECT_EQ(i18n::Nearest(asked), found) << asked;
    // The preferences are tried in order: zh-TW and ja find nothing, de-CH finds "de", and so "ru"
    // isn't chosen although it's offered. With no match at all the answer is "en", where Nearest
    // alone would give an empty string.
    EXPECT_EQ(i18n::FromPreferred({"zh-TW", "ja", "de-CH", "ru"}), "de");
    EXPECT_EQ(i18n::FromPreferred({"zh-TW", "ja"}), "en");
    EXPECT_EQ(i18n::FromPreferred({}), "en");
    EXPECT_EQ(i18n::Available(), (std::vector<std::string>{"en", "pt-BR", "de", "ru"})) << "the list's fixed order";

    EXPECT_EQ(i18n::SetLanguage("pt"), "pt-BR");
    EXPECT_EQ(i18n::T("Play"), "Jogar");
    // An unknown language leaves Portuguese for English rather than keeping the previous choice.
    EXPECT_EQ(i18n::SetLanguage("ja-JP"), "en") << "a language without a catalogue speaks English";
    EXPECT_EQ(i18n::T("Play"), "Play");
}

TEST_F(TranslateTest, ATextTheCatalogueLacksShowsInEnglishAndPatternsMoveTheirPlaces) {
    i18n::AddCatalogue("de", catalogue({{"Level {0}", "{0}. Stufe"}, {"Art", "Kunst"}, {"{0} {1}/{2}", "{0} – {1} von {2}"}}));
    i18n::SetLanguage("de");
    EXPECT_EQ(i18n::T("Shop"), "Shop");
    EXPECT_EQ(i18n::Format("Level {0}", {"7"}), "7. Stufe");
    // The pattern isn't in the German catalogue, so the English one is used, and its place is
    // still filled.
    EXPECT_EQ(i18n::Format("Remaining {0}s", {"12"}), "Remaining 12s");
    // A Key argument is looked up, so "Art" becomes "Kunst", and a Num argument is grouped for the
    // current language, so 1200 becomes "1.200".
    EXPECT_EQ(i18n::Format("{0} {1}/{2}", std::vector<i18n::Arg>{i18n::Arg::Key("Art"), i18n::Arg::Num(1200),
                                                                  i18n::Arg::Num(3000)}),
              "Kunst – 1.200 von 3.000");
    EXPECT_EQ(i18n::Format("Rate {0}", std::vector<i18n::Arg>{i18n::Arg::Verbatim("Art")}), "Rate Art")
        << "words put in as they stand are not translated";
    EXPECT_EQ(i18n::Format("{0} and {1}", {"a"}), "a and {1}") << "a place with no value stays";
}

TEST_F(TranslateTest, NumbersAreGroupedTheLanguagesWay) {
    // Empty catalogues are enough because grouping goes by the language, not its texts. Without
    // them SetLanguage would fall back to English, which doesn't group.
    for (const char* code : {"es", "pt-BR", "fr", "de", "pl", "ru", "vi"}) i18n::AddCatalogue(code, catalogue({}));
    // U+00A0 in UTF-8, a space at which a line may not break, so a number isn't split in two.
    const std::string nbsp = "\xC2\xA0";
    struct Case {
        const char* language;
        int64_t value;
        std::string written;
    };
    // The values sit on both sides of each edge: 999 and 1000 for the first separator, 9999 and
    // 10000 where four digits stay whole. INT64_MIN is there because its positive counterpart
    // doesn't fit in an int64_t.
    const Case cases[] = {
        {"en", 1234567, "1234567"},  // the English game writes its numbers as it always did
        {"de", 999, "999"},
        {"de", 1000, "1.000"},
        {"de", 1234567, "1.234.567"},
        {"de", -1234, "-1.234"},
        {"pt-BR", 25000, "25.000"},
        {"vi", 100000, "100.000"},
        {"fr", 1234567, "1" + nbsp + "234" + nbsp + "567"},
        {"ru", 2500, "2" + nbsp + "500"},
        {"es", 1234, "1234"},  // four digits stay whole
        {"es", 12345, "12.345"},
        {"pl", 9999, "9999"},
        {"pl", 10000, "10" + nbsp + "000"},
        {"de", INT64_MIN, "-9.223.372.036.854.775.808"},
        {"de", 0, "0"},
    };
    for (const Case& c : cases) {
        i18n::SetLanguage(c.language);
        EXPECT_EQ(i18n::Number(c.value), c.written) << c.language << " " << c.value;
    }
}

TEST_F(TranslateTest, BrokenOrOversizedCataloguesAreNotOfferedAndBadMembersFallBack) {
    const fs::path folder = fs::temp_directory_path() / ("mosivo-lang-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; };
    // A wrong member costs only itself: the number and the empty string fall back to English while
    // "Play" still loads.
    write("de.json", R"({"Play": "Spielen", "Shop": 5, "Done": ""})");
    write("fr.json", "{\"Play\": ");
    write("it.json", "[\"Gioca\"]");
    // The filler alone is as long as the limit, so the key and braces around it push the file
    // over.
    write("nl.json", "{\"Play\": \"" + std::string(i18n::TranslationCatalogue::kMaxFileBytes, 'x') + "\"}");
    write("notes.txt", "not a catalogue");
    EXPECT_EQ(i18n::LoadCatalogues(folder), 1);
    EXPECT_EQ(i18n::Available(), (std::vector<std::string>{"en", "de"}));
    i18n::SetLanguage("de");
    EXPECT_EQ(i18n::T("Play"), "Spielen");
    EXPECT_EQ(i18n::T("Shop"), "Shop");
    EXPECT_EQ(i18n::T("Done"), "Done");

    // A catalogue whose letters the fonts cannot draw is not offered.
    write("ja.json", R"({"Play": "遊ぶ"})");
    // Both weights must have the letters, the same rule the shipped catalogues are held to above.
    const auto drawable = [](std::string_view text) {
        return engine::TextMeasure::CanDraw("regular", text) && engine::TextMeasure::CanDraw("bold", text);
    };
    // Skipped where the regular font gives no line height, so the rest of the test runs without
    // fonts. The split literal below keeps the zeros out of the hex escape, which would otherwise
    // swallow them.
    if (engine::TextMeasure::LineHeight("regular", 48) > 0) {
        EXPECT_TRUE(drawable("Tiếng Việt, Русский, Українська: ґ є ї, Türkçe: ğ ı ş, Polski: ł ż, 1\xC2\xA0" "000"));
        EXPECT_FALSE(drawable("遊ぶ"));
        EXPECT_EQ(i18n::LoadCatalogues(folder, drawable), 1);
        EXPECT_EQ(i18n::Nearest("ja"), "");
        EXPECT_EQ(i18n::Nearest("de"), "de");
    }
    // The next load passes no letter check, so this file would be offered there.
    fs::remove(folder / "ja.json");

    fs::remove(folder / "de.json");
    // Loading again replaces what was offered before, and the chosen German goes with it.
    i18n::LoadCatalogues(folder);
    EXPECT_EQ(i18n::Language(), "en") << "the language whose file went away";
    fs::remove_all(folder);
    EXPECT_EQ(i18n::LoadCatalogues(folder / "none"), 0);
}

TEST_F(TranslateTest, AKeyedLabelFollowsEveryChangeOfLanguageAndATextSetAsItStandsDoesNot) {
    i18n::AddCatalogue("de", catalogue({{"Settings", "Einstellungen"}, {"Moves: {0}", "Züge: {0}"}}));
    i18n::AddCatalogue("fr", catalogue({{"Settings", "Paramètres"}}));
    engine::Application app;
    engine::Scene* scene = app.CreateScene("texts");
    auto* title = scene->CreateNode("Title")->AddComponent<engine::Text>();
    auto* counter = scene->CreateNode("Counter")->AddComponent<engine::Text>();
    auto* number = scene->CreateNode("Number")->AddComponent<engine::Text>();
    auto* hidden = scene->CreateNode("Hidden")->AddComponent<engine::Text>();
    title->SetKey("Settings");
    // The number is kept as a value, not as finished text, so each change of language groups it
    // afresh: "1500", then "1.500", then with a no-break space.
    counter->SetPattern("Moves: {0}", {i18n::Arg::Num(1500)});
    number->SetKey("Settings");
    number->SetText("1500");  // set as it stands: no key any more
    hidden->SetKey("Settings");
    hidden->GetNode()->SetActive(false);
    {
        auto* gone = scene->CreateNode("Gone")->AddComponent<engine::Text>();
        gone->SetKey("Settings");
        engine::Application::Destroy(gone->GetNode());
        app.RunFrames(1);  // destruction comes at the end of the frame; the change below must not reach it
    }
    EXPECT_EQ(title->GetText(), "Settings");

    i18n::SetLanguage("de");
    EXPECT_EQ(title->GetText(), "Einstellungen");
    EXPECT_EQ(counter->GetText(), "Züge: 1.500");
    EXPECT_EQ(number->GetText(), "1500");
    EXPECT_EQ(number->Key(), "");
    EXPECT_EQ(hidden->GetText(), "Einstellungen") << "a hidden label is ready when it shows";
    i18n::SetLanguage("fr");
    EXPECT_EQ(title->GetText(), "Paramètres");
    // French lacks this pattern, so the words are English, but the number still follows French
    // grouping.
    EXPECT_EQ(counter->GetText(), "Moves: 1\xC2\xA0" "500");
    EXPECT_EQ(title->Key(), "Settings");
    i18n::SetLanguage("en");
    EXPECT_EQ(counter->GetText(), "Moves: 1500");
}

}  // namespace
