// Every text of every screen, in every language the game ships and in a made-up language 40 % longer
// than English, laid out as labels lay it out on the short screen: a text that runs out of its place
// (wider or taller than its rectangle, a word wider than a wrapped line, a one-line label shrunk
// below readable) or into the label beside it is found here, not by eye alone. The texts code puts in a label (offers, counters,
// countdowns, popups) are put in their labels from a table. Also: every text on screen comes from the
// catalogue, so none is left out of the translators' list.
#include "tests/progress/MainSceneFixture.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/SlotGenerator.h"
#include "engine/core/BoundedFile.h"
#include "engine/render/TextMeasure.h"
#include "engine/text/Translate.h"
#include "engine/text/TranslationCatalogue.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextFit.h"
#include "progress/SettingToggle.h"
#include "rewards/ClaimCoinUI.h"
#include "rewards/ClaimGemUI.h"
#include "rewards/GemBar.h"
#include "scenes/AdOverlay.h"
#include "screens/DailyChallenge.h"
#include "screens/DailyPuzzles.h"
#include "screens/LevelUI.h"
#include "screens/LevelWarningPopup.h"
#include "screens/LostPanel.h"
#include "screens/MapButton.h"
#include "screens/MapUI.h"
#include "screens/NewMapPopup.h"
#include "services/RateController.h"
#include "tests/screens/PseudoLanguage.h"

namespace fs = std::filesystem;
namespace i18n = engine::i18n;
using i18n::Arg;

namespace {

// A label drawn at less than this share of its size no longer reads as the same kind of text.
constexpr float kSmallestShrink = 0.6f;
// Rounding of the measure against the drawer's quantised sizes.
constexpr float kSlack = 1.03f;

// The index is the map number SetUp passes to addMap, so the order matters and the list must keep
// at least the eight names its loop reads. The names also serve as sample texts for every label
// that shows a collection's title.
const char* const kCollections[] = {"Flowers and Plants", "Animals", "Landscapes", "Sky and Space",
                                    "Art", "Abstract", "Food and Things", "Daily Puzzle"};

// Gives a null value when the file cannot be read and a discarded one when it does not parse, as
// exceptions are turned off. Neither is an object, so the one is_object check in SetUp catches
// both.
nlohmann::json englishList() {
    auto text = engine::BoundedFile::ReadText(fs::path(MOSIVO_CONTENT) / "lang" / "en.json",
                                              i18n::TranslationCatalogue::kMaxFileBytes);
    return text ? nlohmann::json::parse(*text.bytes, nullptr, false) : nlohmann::json();
}

// Walks up from the node and puts each parent in front, so the result reads from the root down, as
// in "Root/Panel/Label". A null node gives an empty path.
std::string pathOf(const engine::Node* n) {
    std::string path;
    for (; n; n = n->Parent()) path = n->Name() + (path.empty() ? "" : "/" + path);
    return path;
}

// Depth first, parent before children. Nothing here asks whether a node is active, so the labels
// of hidden panels are gathered too.
void collect(engine::Node* n, std::vector<engine::Text*>& out) {
    if (auto* t = n->GetComponent<engine::Text>()) out.push_back(t);
    for (const auto& c : n->Children()) collect(c.get(), out);
}

// Words: a run of two letters or more, outside the places ("x5" and "+{0}" hold none).
bool hasWords(const std::string& s) {
    int run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '{') {
            const std::size_t close = s.find('}', i);
            // Lands on the closing brace and the loop's own step moves past it. A brace that is
            // never closed only breaks the run, and the text after it is still read.
            if (close != std::string::npos) i = close;
            run = 0;
            continue;
        }
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as letters one by
        // one. A single "é" is two such bytes and so already makes a run of two; without this,
        // texts in non-Latin scripts would seem to hold no words.
        run = std::isalpha(c) || c >= 0x80 ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

// Empty pieces are kept: "a\n\nb" split at the line break gives "a", "" and "b", and an empty
// string gives one empty piece. The result therefore has at least one element, which layout relies
// on when it takes one from the number of lines.
std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (std::size_t end; (end = s.find(by, pos)) != std::string::npos; pos = end + 1) out.push_back(s.substr(pos, end - pos));
    out.push_back(s.substr(pos));
    return out;
}

// The label's text as the drawer lays it out: its lines, and its drawn size in the label's units.
struct Layout {
    std::string misfit;  // why it does not fit its rectangle, "" when it does
    // Size after shrinking. Both stay 0 for a label that layout skips.
    float width = 0, height = 0;
};

// Breaks the text into lines, measures the widest, shrinks if the label asks for it, then checks
// the height. Each check writes misfit only while it is still empty, so the first cause found is
// the one reported, while the size is worked out to the end for drawnBox.
Layout layout(const engine::Text& t) {
    Layout out;
    const engine::Vector2 place = t.GetNode()->RectSize();
    const std::string& text = t.GetText();
    // Nothing to measure: no text, a rectangle without width (which would also make the shrink
    // ratio meaningless), or an icon glyph instead of words.
    if (text.empty() || place.x <= 0 || t.Font() == "icons") return out;
    const float size = t.FontSize();
    auto width = [&](const std::string& line) { return engine::TextMeasure::LineWidth(t.Font(), size, line); };
    std::vector<std::string> lines;
    for (const std::string& paragraph : split(text, '\n')) {
        // Shrinking wins over wrapping: a label with both set keeps each paragraph on one line and
        // is scaled down below, so only labels that wrap without shrinking get past this point.
        if (!t.Wrap() || t.ShrinkToFit()) {
            lines.push_back(paragraph);
            continue;
        }
        std::string line;
        for (const std::string& word : split(paragraph, ' ')) {
            // A word cannot be broken, so this is checked before any wrapping. In a place 200 wide
            // a word may measure up to 206.
            if (width(word) > place.x * kSlack && out.misfit.empty()) out.misfit = "the word \"" + word + "\" is wider than the line";
            const std::string longer = line.empty() ? word : line + " " + word;
            // Greedy wrapping: a word moves down when the line with it would be too wide. The test
            // for an empty line keeps a word wider than the place from leaving an empty line above
            // itself.
            if (!line.empty() && width(longer) > place.x) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        // The last line is added even when it is empty, so a blank paragraph still takes up a
        // line's height.
        lines.push_back(line);
    }
    float widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, width(line));
    float scale = 1;
    if (t.ShrinkToFit() && widest > place.x) {
        scale = place.x / widest;
        if (scale < kSmallestShrink && out.misfit.empty()) {
            std::ostringstream why;
            why << "shrinks to " << std::lround(scale * 100) << " % of its size";
            out.misfit = why.str();
        }
    } else if (widest > place.x * kSlack && out.misfit.empty()) {
        // Reached by labels that do not shrink. For a wrapped label the cause is a single word too
        // wide, which has already been noted, so this message is in effect for labels without
        // wrapping.
        std::ostringstream why;
        why << "is " << std::lround(widest) << " wide in a place " << std::lround(place.x) << " wide";
        out.misfit = why.str();
    }
    const float line = engine::TextMeasure::LineHeight(t.Font(), size) * scale;
    out.width = widest * scale;
    // Line spacing applies between lines and not below the last one: three lines of 40 with a
    // spacing of 1.2 come to 40 × 1.2 × 2 + 40 = 136.
    out.height = line * t.LineSpacing() * static_cast<float>(lines.size() - 1) + line;
    // The extra unit matters for low rectangles, where three per cent is less than one unit: a
    // place 20 high allows 21.6.
    if (out.height > place.y * kSlack + 1 && out.misfit.empty()) {
        std::ostringstream why;
        why << "takes " << lines.size() << " lines, " << std::lround(out.height) << " high in a place "
            << std::lround(place.y) << " high";
        out.misfit = why.str();
    }
    return out;
}

std::string misfit(const engine::Text& t) { return layout(t).misfit; }

// Where a label's text is drawn, in its parent's units: its drawn size placed in its rectangle by its
// alignment.
struct Box {
    float left, right, bottom, top;
    // The comparisons are strict, so boxes that only share an edge do not overlap.
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};
Box drawnBox(const engine::Text& t) {
    const engine::Node* n = t.GetNode();
    const Layout l = layout(t);
    const engine::Vector2 place = n->RectSize(), pivot = n->Pivot(), at = n->LocalPosition(), scale = n->LocalScale();
    // The alignment value counts row by row from the top left, three to a row: 5 gives column 2
    // and row 1, which is right and middle. Reordering that enum would break this.
    const int align = static_cast<int>(t.Align()), column = align % 3, row = align / 3;
    // The rectangle's lower left corner as seen from the pivot; y grows upwards, which is why row
    // 0 (top) adds the most to ry below.
    const float rx = -pivot.x * place.x, ry = -pivot.y * place.y;
    // Capped to the label's own rectangle, give or take the slack in width. Text that spills out
    // of its place is for misfit to find and does not count here as running into a neighbour.
    const float w = std::min(l.width, place.x * kSlack), h = std::min(l.height, place.y);
    const float x = column == 0 ? rx : column == 1 ? rx + (place.x - w) / 2 : rx + place.x - w;
    const float y = row == 0 ? ry + place.y - h : row == 1 ? ry + (place.y - h) / 2 : ry;
    // A line's height holds the font's leading above and below its letters: the letters take about
    // three quarters of it.
    const float ink = h * 0.125f;
    // Offsets are scaled about the pivot, then moved to the node's position, so boxes of siblings
    // can be compared directly. A text 40 high loses 5 at the top and 5 at the bottom.
    return {at.x + x * scale.x, at.x + (x + w) * scale.x, at.y + (y + ink) * scale.y, at.y + (y + h - ink) * scale.y};
}

// Labels side by side under one parent whose texts run into each other (alternatives shown in the
// same place, one at a time, are not side by side).
void overlaps(engine::Node* parent, const std::string& language, std::vector<std::string>& faults) {
    // Only direct children are compared, since their boxes share the parent's units; labels deeper
    // down are compared with their own siblings by the recursion at the end.
    std::vector<engine::Text*> texts;
    for (const auto& c : parent->Children())
        if (auto* t = c->GetComponent<engine::Text>(); t && !t->GetText().empty() && t->Font() != "icons") texts.push_back(t);
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t k = i + 1; k < texts.size(); ++k) {
            // An exactly equal position is the mark of alternatives. Labels set even slightly
            // apart are compared, whether or not they are ever shown together.
            if (texts[i]->GetNode()->LocalPosition() == texts[k]->GetNode()->LocalPosition()) continue;
            if (drawnBox(*texts[i]).Overlaps(drawnBox(*texts[k])))
                faults.push_back(language + ": " + pathOf(parent) + ": \"" + texts[i]->GetText() + "\" runs into \"" +
                                 texts[k]->GetText() + "\"");
        }
    for (const auto& c : parent->Children()) overlaps(c.get(), language, faults);
}

// A label code writes into, with every text it can show there.
struct Placement {
    const char* what;
    // A function instead of a pointer, so the label is looked up at each use. It may return null
    // when the screen was not found, which the test checks before it tries any text.
    std::function<engine::Text*()> label;
    // Pairs of catalogue key and arguments, handed to SetPattern as they are.
    std::vector<std::pair<std::string, std::vector<Arg>>> texts;
    // May be left empty when the code sets nothing but the text.
    std::function<void(engine::Text&)> dress;  // what the code does to the label with such a text
};

class TextFitTest : public MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        engine::Screen::SetSize(600, 960);  // the shortest screen the layout takes
        for (int map = 0; map < 8; ++map) addMap(map, kCollections[map], map == 7 ? 0 : map * 8, 3);
        english = englishList();
        // A fatal failure here keeps the test body from running, and comes before the made-up
        // catalogue is built from the list.
        ASSERT_TRUE(english.is_object());
        i18n::LoadCatalogues(fs::path(MOSIVO_CONTENT) / "lang");
        // Built from the same keys as en.json, so a text added there is tried in the longer
        // language without further work.
        i18n::AddCatalogue("qps", *i18n::TranslationCatalogue::Parse(pseudo::Catalogue(english).dump(), "pseudo"));
    }
    // The catalogues are reached through free functions and outlive the fixture's object, so they
    // are cleared for the next test.
    void TearDown() override {
        i18n::ClearCatalogues();
        MainSceneFixture::TearDown();
    }

    // Call it after openMainScene, as it looks the screens up in the running scene. A screen that
    // is missing yields an empty reference instead of a crash, and the test then names the label
    // it could not find.
    std::vector<Placement> placements() {
        std::vector<std::pair<std::string, std::vector<Arg>>> names;
        for (const char* c : kCollections) names.push_back({c, {}});
        auto lines = [] {
            std::vector<std::pair<std::string, std::vector<Arg>>> out;
            // Takes four lines from each of the three sets, twelve in all; a set that changes its
            // length needs this bound changed too.
            for (const char* const* set : {LostPanel::kKeepTrying, LostPanel::kAlmostDone, LostPanel::kDefeatLines})
                for (int i = 0; i < 4; ++i) out.push_back({set[i], {}});
            return out;
        };
        auto* warning = LevelUI::instance() ? LevelUI::instance()->levelWarningPopup : nullptr;
        auto* popup = MapUI::instance() ? MapUI::instance()->newMapPopup : nullptr;
        auto* board = SlotGenerator::instance();
        auto* lost = find<LostPanel>();
        auto* challenge = DailyChallenge::instance();
        auto* rate = find<QuarvelMobileAds::RateController>();
        auto* ad = scenes::AdOverlay::Current();
        auto* gems = find<GemBar>();
        auto* toggle = find<SettingToggle>();
        using TextRef = engine::Ref<engine::Text>;
        // Copies the reference into the function and resolves it only when called.
        auto text = [](TextRef ref) -> std::function<engine::Text*()> { return [ref] { return ref.get(); }; };
        const std::vector<Arg> big{Arg::Num(1250)};
        // The functions that dress a label use board and challenge without a null check. That
        // holds because the test first asserts every label is there, and a label found through
        // them means they are too.
        std::vector<Placement> out = {
            {"the locked level's title", text(warning ? warning->levelText : TextRef()), {{"Level {0}", big}}},
            {"the locked level's message", text(warning ? warning->contentText : TextRef()),
             {{"You have to pass level {0} before able to play this level.", big}}},
            {"the locked level's button", text(warning ? warning->playText : TextRef()), {{"Play level {0}", big}, {"Ok", {}}}},
            {"the collection popup's message", text(popup ? popup->contentText : TextRef()),
             {{NewMapPopup::kUnlockedText, {}}, {NewMapPopup::kLockedText, {}}}},
            {"the collection popup's title", text(popup ? popup->categoryText : TextRef()), names},
            {"the level list's title", text(LevelUI::instance() ? LevelUI::instance()->categoryText : TextRef()), names},
            {"the level's title", text(board ? board->contentText : TextRef()),
             {{"{0} {1}/{2}", {Arg::Key("Food and Things"), Arg::Num(30), Arg::Num(30)}}, {"Daily Challenge", {}}},
             [board](engine::Text& t) { engine::TextFit::OneOrTwoLines(t, board->contentTextSize); }},
            {"the level's counter", text(board ? board->ruleText : TextRef()),
             {{"Moves: {0}", {Arg::Num(120)}}, {"Remaining {0}s", {Arg::Num(300)}}},
             [board](engine::Text& t) { engine::TextFit::OneOrTwoLines(t, board->ruleTextSize); }},
            {"the lost panel's offer", text(lost ? lost->contentText : TextRef()),
             {{"+{0} moves", {Arg::Num(60)}}, {"+{0} s", {Arg::Num(60)}}}},
            {"the lost panel's line", text(lost ? lost->inspirationText : TextRef()), lines()},
            {"the daily puzzle's button", text(DailyPuzzles::instance() ? DailyPuzzles::instance()->contentText : TextRef()),
             {{DailyPuzzles::kPlayNow, {}}, {DailyPuzzles::kComingSoon, {}}, {"{0}  .", {Arg::Verbatim("23:59:59")}}}},
            {"the daily challenge's button", text(challenge ? challenge->contentText : TextRef()),
             {{DailyChallenge::kLetsPlay, {}}, {DailyChallenge::kComingSoon, {}},
              {DailyChallenge::kAvailableIn, {Arg::Verbatim("23:59:59")}}},
             [challenge](engine::Text& t) {
                 // The size depends on the translated text and not on the key, since each language
                 // decides for itself whether there is a line break.
                 t.SetFontSize(t.GetText().find('\n') == std::string::npos ? challenge->fontSize : challenge->twoLineFontSize);
             }},
            {"the coin reward's title", text(ClaimCoinUI::instance() ? ClaimCoinUI::instance()->contentText : TextRef()),
             {{MapUI::kCollectionRewardTitle, {}}}},
            {"the gem reward's title", text(ClaimGemUI::instance() ? ClaimGemUI::instance()->contentText : TextRef()),
             {{MapUI::kDailyPuzzleRewardTitle, {}}, {MapUI::kDailyChallengeRewardTitle, {}}, {"Daily Puzzle day 7 reward", {}}}},
            {"the rating dialog's question", text(rate ? rate->question : TextRef()),
             {{"How would you rate {0}?", {Arg::Verbatim("Mosivo")}},
              {"That's bad. Would you like to give us some feedback instead?", {}}, {"Awesome! Let's do it!", {}}}},
            {"the rating dialog's button", text(rate ? rate->yesRate : TextRef()), {{"SEND FEEDBACK", {}}, {"RATE NOW!", {}}}},
            {"the rating dialog's title", text(rate ? rate->titlegame : TextRef()), {{"Rate {0}", {Arg::Verbatim("Mosivo")}}}},
            {"the shop's free gems button", text(gems ? gems->priceText : TextRef()), {{"Claim", {}}, {"Claimed", {}}}},
            {"a setting's state", [toggle] { return toggle ? toggle->statusText : nullptr; }, {{"On", {}}, {"Off", {}}}},
        };
        // The overlay is optional: without one its three labels are left out of the table, not
        // reported as missing.
        if (ad) {
            out.push_back({"the advert's note", [ad] { return ad->noteText; },
                           {{"The game goes on in a moment", {}}, {"Thanks for watching", {}},
                            {"Reward in {0} s", {Arg::Num(30)}}, {"Reward earned!", {}}}});
            out.push_back({"the advert's title", [ad] { return ad->titleText; }, names});
            out.push_back({"the advert banner's title", [ad] { return ad->bannerTitle; }, names});
        }
        for (MapButton* card : MapUI::instance()->unfinishesMapButtons)
            out.push_back({"a collection card's title", text(card->categoryText), names});
        return out;
    }

    engine::Scene* scene() { return app.ActiveScene(); }
    // Searches the scene's roots in order and returns the first match, or null when there is none.
    template <class T>
    T* find() {
        for (const auto& root : scene()->Roots())
            if (T* c = root->GetComponentInChildren<T>(true)) return c;
        return nullptr;
    }
    nlohmann::json english;
};

TEST_F(TextFitTest, EveryTextOfEveryScreenFitsItsPlaceInEveryLanguage) {
    openMainScene();
    // The settings write their switches' states when they first show.
    for (const auto& root : scene()->Roots())
        if (engine::Node* settings = root->Find("SettingsPanel")) settings->SetActive(true);
    app.RunFor(0.5);
    std::vector<engine::Text*> labels;
    for (const auto& root : scene()->Roots()) collect(root.get(), labels);
    // Guards against an empty pass: with hardly any labels collected the loops below would find no
    // faults.
    ASSERT_GT(labels.size(), 50u);
    const std::vector<Placement> places = placements();
    for (const Placement& p : places) ASSERT_NE(p.label(), nullptr) << p.what;

    // The labels of the table are tried with every text they take, below.
    std::set<engine::Text*> placed;
    // Left out of the plain check because their current text is just one of those they can show.
    for (const Placement& p : places) placed.insert(p.label());
    std::vector<std::string> faults;
    for (const std::string& language : i18n::Available()) {
        // Must come before any measuring, as the labels are read back through GetText in the
        // language set here.
        i18n::SetLanguage(language);
        for (engine::Text* t : labels)
            if (!placed.count(t) && !t->Key().empty() && hasWords(t->Key()))
                if (std::string why = misfit(*t); !why.empty())
                    faults.push_back(language + ": " + pathOf(t->GetNode()) + " \"" + t->GetText() + "\" " + why);
        for (const auto& root : scene()->Roots()) overlaps(root.get(), language, faults);
        for (const Placement& p : places) {
            engine::Text* t = p.label();
            // Saved before the first text, since dress may change any of the three.
            const float fontSize = t->FontSize();
            const bool wrap = t->Wrap(), shrink = t->ShrinkToFit();
            for (const auto& [key, args] : p.texts) {
                t->SetPattern(key, args);
                if (p.dress) p.dress(*t);
                if (std::string why = misfit(*t); !why.empty())
                    faults.push_back(language + ": " + p.what + " \"" + t->GetText() + "\" " + why);
                // Put back after each text, so that one tried at a reduced size does not make the
                // next one seem to fit. The pattern itself is not put back: the label keeps the
                // last one tried.
                t->SetFontSize(fontSize);
                t->SetWrap(wrap);
                t->SetShrinkToFit(shrink);
            }
        }
    }
    // Faults are gathered over all languages and reported in one failure, so a single run shows
    // everything there is to shorten.
    std::string list;
    for (const std::string& f : faults) list += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts do not fit:" << list;
}

TEST_F(TextFitTest, EveryTextOnTheScreensComesFromTheCatalogue) {
    openMainScene();
    std::vector<engine::Text*> labels;
    for (const auto& root : scene()->Roots()) collect(root.get(), labels);
    // The game's name and the languages' own names are the same in every language.
    std::set<std::string> sameEverywhere{"Mosivo"};
    for (const std::string& code : i18n::Available()) sameEverywhere.insert(i18n::NativeName(code));
    std::vector<std::string> strays;
    for (engine::Text* t : labels) {
        // Judged by the text shown, not the key: a label showing only numbers or signs needs no
        // translation.
        if (t->Font() == "icons" || !hasWords(t->GetText()) || sameEverywhere.count(t->GetText())) continue;
        const std::string& key = t->Key();
        // A key without words, such as "+{0}", may be missing from the list. An empty key may not:
        // words on screen with no key were set directly and would stay the same in every language.
        const bool listed = english.contains(key) || (!key.empty() && !hasWords(key));
        if (!listed) strays.push_back(pathOf(t->GetNode()) + " \"" + t->GetText() + "\" (key \"" + key + "\")");
    }
    std::string list;
    for (const std::string& s : strays) list += "\n  " + s;
    EXPECT_TRUE(strays.empty()) << "texts the translators' list does not hold:" << list;
}

}  // namespace
