/*
 * Builds two cards side by side in a dock at the foot of the home screen and hands back their
 * components in one struct. Each card gets its component first, then the nodes it drives: an
 * on/off mark and label for its play button, plus calendar pictures or icons. The code here only
 * creates and wires; which marks are on, what the labels say and when pictures fill is left to the
 * components. Taps go from a button through a checked reference to the component's play method,
 * and the puzzle card's two components both receive the popup queue's release callback.
 */
#include "scenes/DailyPanels.h"

#include <string>

#include "engine/ui/Anchor.h"
#include "scenes/AdOverlay.h"
#include "scenes/RewardScreens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "progress/ButtonClick.h"
#include "scenes/Theme.h"
#include "screens/DailyChallenge.h"
#include "screens/DailyPuzzleRewarding.h"
#include "screens/DailyPuzzles.h"
#include "screens/OnOffControl.h"

namespace scenes {

using engine::Node;
using engine::Vector2;

namespace {

// Two cards and the 24 between them take 1034 of the dock's 1080 width, and 420 of its 470 height,
// so a larger card needs a larger dock.
constexpr Vector2 kCardSize{505, 420};
constexpr Vector2 kPlaySize{445, 150};
constexpr float kSlot = 60;        // one calendar day
// Leaves 6 between neighbouring days; seven slots span 6 * 66 + 60 = 456, inside the card's 505.
constexpr float kSlotStep = 66;

// Accepts a null node and may return null, so callers that use the text directly test it first.
engine::Text* textOf(Node* n) { return n ? n->GetComponentInChildren<engine::Text>(true) : nullptr; }

// A play button whose face takes the "off" colour while its mark is off: an overlay of the pill in
// that colour sits between the face and the label.
OnOffControl* playButton(Node* card, EButtonStyle onStyle, Color offColor, Node** buttonOut) {
    Node* button = Theme::MakeButton(card, " ", onStyle, kPlaySize);
    button->SetName("Play");
    // Measured from the card's centre: -210 + 30 + 75 = -105, which keeps the button's lower edge
    // 30 above the card's.
    button->SetLocalPosition({0, -kCardSize.y / 2 + 30 + kPlaySize.y / 2});
    button->AddComponent<ButtonClick>();
    Node* off = button->AddChild("Off");
    off->SetAsFirstSibling();
    off->SetRectSize(kPlaySize);
    auto* face = off->AddComponent<engine::Image>();
    face->SetSprite(Theme::Sprites().pill);
    face->SetType(engine::Image::Type::sliced);
    face->SetColor(offColor);
    // The overlay has the button's full size, so it stays out of raycasts and leaves the tap to
    // the button.
    face->SetRaycastTarget(false);
    auto* mark = button->AddComponent<OnOffControl>();
    mark->offObj = engine::Ref<Node>(off);
    // Set after offObj is assigned, so the mark already knows its overlay when it takes its
    // starting state.
    mark->SetIsOn(true);
    if (engine::Text* label = textOf(button)) {
        label->SetFontSize(44);
        label->SetLineSpacing(0.95f);
    }
    *buttonOut = button;
    return mark;
}

Node* cardTitle(Node* card, const std::string& text) {
    Node* title = Theme::MakeLabel(card, text, 50, Palette::textDark, {kCardSize.x - 40, 70}, Fonts::bold);
    // The title box is 465 wide; a longer text shrinks to fit it instead of running past the card.
    title->GetComponent<engine::Text>()->SetShrinkToFit(true);
    title->SetLocalPosition({0, kCardSize.y / 2 - 58});
    return title;
}

// The seven days: an empty well with the day's number, the day's picture over it (a star, the
// seventh a gem) and, as the picture's first child, the glow that flashes over it while it fills.
void buildCalendar(Node* card, DailyPuzzleRewarding* calendar) {
    Node* row = card->AddChild("Calendar");
    row->SetLocalPosition({0, 40});
    for (int day = 0; day < DailyPuzzleRewarding::kDays; ++day) {
        Node* slot = row->AddChild("Day " + std::to_string(day + 1));
        // Day index 3 is the centre: index 0 lands at -3 * 66 = -198 and index 6 at 198.
        slot->SetLocalPosition({(day - 3) * kSlotStep, 0});
        slot->SetRectSize({kSlot, kSlot});
        auto* well = slot->AddComponent<engine::Image>();
        well->SetSprite(Theme::Sprites().disc);
        well->SetColor(Palette::panelInset);
        well->SetRaycastTarget(false);
        Node* number = Theme::MakeLabel(slot, std::to_string(day + 1), 30, Palette::textMuted, {kSlot, kSlot}, Fonts::bold);
        number->GetComponent<engine::Text>()->SetRaycastTarget(false);

        const bool last = day == DailyPuzzleRewarding::kDays - 1;
        Node* picture = slot->AddChild("Filled");
        picture->SetRectSize({kSlot + 8, kSlot + 8});
        auto* img = picture->AddComponent<engine::Image>();
        img->SetSprite(last ? Theme::Sprites().gem : Theme::Sprites().star);
        img->SetPreserveAspect(true);
        img->SetRaycastTarget(false);
        Node* glow = picture->AddChild("Glow");
        glow->SetRectSize({kSlot * 1.8f, kSlot * 1.8f});
        auto* glowImg = glow->AddComponent<engine::Image>();
        glowImg->SetSprite(Theme::Sprites().glow);
        // Starts fully transparent as well as inactive, so switching the node on shows nothing
        // until its alpha is raised.
        glowImg->SetColor({1, 1, 1, 0});
        glowImg->SetRaycastTarget(false);
        glow->SetActive(false);
        // Pushed in day order, so dayImgs[0] is day 1 and dayImgs[6] the gem; the entries are the
        // pictures, not the wells, which stay visible under an unfilled day.
        calendar->dayImgs.push_back(engine::Ref<engine::Image>(img));
        picture->SetActive(false);
    }
}

}  // namespace

DailyPanels BuildDailyPanels(Node* panel, std::function<void(float)> popNext) {
    DailyPanels out;
    Node* dock = panel->AddChild("DailyPanels");
    dock->SetRectSize({1080, kDailyDockHeight});
    // Above the strip the advert banner takes along the bottom of the screen.
    engine::Anchor::Pin(dock, {0.5f, 0})
        ->Set({0.5f, 0}, {0.5f, 0}, {-540, AdOverlay::kBannerHeight}, {540, AdOverlay::kBannerHeight + kDailyDockHeight});
    out.root = dock;

    // ---- the daily puzzle
    Node* puzzleCard = Theme::MakePanel(dock, kCardSize);
    puzzleCard->SetName("DailyPuzzle");
    // Half a card plus 12 either side of the dock's centre: the cards sit at -264.5 and 264.5 with
    // a gap of 24.
    puzzleCard->SetLocalPosition({-kCardSize.x / 2 - 12, 0});
    cardTitle(puzzleCard, "Daily Puzzle");
    auto* calendar = puzzleCard->AddComponent<DailyPuzzleRewarding>();
    calendar->gemIcon = Theme::Sprites().gem;
    calendar->popNext = popNext;
    buildCalendar(puzzleCard, calendar);

    auto* puzzles = puzzleCard->AddComponent<DailyPuzzles>();
    Node* puzzleButton = nullptr;
    OnOffControl* tgl1 = playButton(puzzleCard, EButtonStyle::success, Theme::ButtonColor(EButtonStyle::secondary),
                                    &puzzleButton);
    puzzles->tgl1 = engine::Ref<OnOffControl>(tgl1);
    // The button's label is handed over as the component's text; playButton creates it with a
    // single space.
    puzzles->contentText = engine::Ref<engine::Text>(textOf(puzzleButton));
    // The advert mark while the wait runs (the tap then plays after an advert): the shop rows' badge.
    Node* ad = MakeAdBadge(puzzleButton, {kPlaySize.x / 2 - 20, kPlaySize.y / 2 - 10});
    // The badge hangs on the button's top right corner, at 202.5, 65 from its centre.
    puzzles->adsObj = engine::Ref<Node>(ad);
    // Where the tutorial hand points: the middle of the button; a sparkle shows while play is free.
    Node* free = puzzleButton->AddChild("Free");
    auto* tgl2 = free->AddComponent<OnOffControl>();
    Node* sparkle = Theme::MakeIcon(free, EIcon::star, 54);
    sparkle->SetLocalPosition({kPlaySize.x / 2 - 26, kPlaySize.y / 2 - 18});
    // Only onObj is set, so this mark has a sparkle for its on state and no counterpart for off.
    // The node itself stays at the button's centre, and the sparkle alone is offset to the corner.
    tgl2->onObj = engine::Ref<Node>(sparkle);
    puzzles->tgl2 = engine::Ref<OnOffControl>(tgl2);
    puzzles->mapPanel = panel;
    puzzles->popNext = popNext;
    // The click handler holds a checked reference instead of the raw pointer, so a tap after the
    // component is gone does nothing.
    engine::Ref<DailyPuzzles> puzzlesRef(puzzles);
    puzzleButton->GetComponent<engine::Button>()->onClick.Add([puzzlesRef] {
        if (puzzlesRef) puzzlesRef->_Play();
    });

    // ---- the daily challenge
    Node* challengeCard = Theme::MakePanel(dock, kCardSize);
    challengeCard->SetName("DailyChallenge");
    challengeCard->SetLocalPosition({kCardSize.x / 2 + 12, 0});
    cardTitle(challengeCard, "Daily Challenge");
    auto* challenge = challengeCard->AddComponent<DailyChallenge>();
    Node* icon = challengeCard->AddChild("Icon");
    icon->SetLocalPosition({0, 40});
    auto* iconTgl = icon->AddComponent<OnOffControl>();
    Node* trophy = Theme::MakeIcon(icon, EIcon::star, 96);
    Node* done = Theme::MakeIcon(icon, EIcon::check, 78, Palette::success);
    // One mark switches between two pictures at the same spot: the star while on, the check while
    // off. No state is set here.
    iconTgl->onObj = engine::Ref<Node>(trophy);
    iconTgl->offObj = engine::Ref<Node>(done);
    challenge->iconTgl = engine::Ref<OnOffControl>(iconTgl);
    Node* soon = Theme::MakeIcon(challengeCard, EIcon::starEmpty, 96);
    soon->SetName("ComingSoon");
    soon->SetLocalPosition({0, 40});
    // Shares the icon's position at 0, 40, so it starts hidden to keep the two from overlapping.
    soon->SetActive(false);
    challenge->comingSoonObj = engine::Ref<Node>(soon);
    Node* challengeButton = nullptr;
    challenge->playToggle = engine::Ref<OnOffControl>(
        playButton(challengeCard, EButtonStyle::primary, Palette::waiting, &challengeButton));
    challenge->contentText = engine::Ref<engine::Text>(textOf(challengeButton));
    if (engine::Text* label = challenge->contentText.get()) {
        // Recorded after playButton has set the label to 44, so the component keeps the size used
        // on this button, not the theme's default.
        challenge->fontSize = label->FontSize();
        label->SetLineSpacing(1.05f);  // the countdown's two lines get room between them
    }
    engine::Ref<DailyChallenge> challengeRef(challenge);
    challengeButton->GetComponent<engine::Button>()->onClick.Add([challengeRef] {
        if (challengeRef) challengeRef->_play();
    });

    out.puzzles = puzzles;
    out.calendar = calendar;
    out.challenge = challenge;
    return out;
}

}  // namespace scenes
