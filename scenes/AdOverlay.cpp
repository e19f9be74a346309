/*
 * Puts house adverts on screen as a full-screen card and a bottom banner, both filled from the
 * game's own picture collections. Awake registers the one overlay of the run as the advert
 * presenter; ShowFullScreen then freezes game time and stores the two callbacks, Update counts
 * down in unscaled time and pays a rewarded advert at zero, and Close restores the time scale
 * before reporting back. Card and banner share nextAdvert_, so each pick moves the turn on for
 * both. The builder at the end creates the nodes, fills in the pointers that the methods test for
 * null, and leaves both layers hidden.
 */
#include "scenes/AdOverlay.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "progress/Extension.h"
#include "progress/MapData.h"
#include "scenes/Theme.h"

namespace scenes {

using engine::Node;
using engine::Vector2;
using QuarvelMobileAds::EAdFormat;

namespace {

// One reference for the whole run, kept outside the instances so that a newly built overlay can
// find the earlier one in Awake.
engine::Ref<AdOverlay>& current() {
    static engine::Ref<AdOverlay> ref;
    return ref;
}

// The collection at that number, delivered or packaged.
std::string mapFolder(int map) { return MapData::Folder(map); }

// Shows the middle square of a picture in a square frame.
void showSquare(engine::RawImage* image, std::shared_ptr<engine::Texture> texture) {
    // The texture may be null, which clears the frame; the image itself may be missing too, and
    // then nothing happens.
    if (!image) return;
    engine::RectF uv{0, 0, 1, 1};
    if (texture && texture->Width() > 0 && texture->Height() > 0) {
        float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
        // The longer side is cropped equally at both ends. A 400 by 300 picture gets x 0.125 and
        // width 0.75 at full height; a 300 by 400 one gets y 0.125 and height 0.75 at full width.
        // A square picture falls in the second case and keeps the whole texture.
        if (w > h) uv = {(1 - h / w) / 2, 0, h / w, 1};
        else uv = {0, (1 - w / h) / 2, 1, w / h};
    }
    image->SetTexture(std::move(texture));
    image->SetUvRect(uv);
}

engine::Text* label(Node* parent, const std::string& text, float size, engine::Color color, Vector2 rect,
                    const char* font = Fonts::regular, engine::TextAlign align = engine::TextAlign::middleCenter) {
    Node* n = Theme::MakeLabel(parent, text, size, color, rect, font, align);
    return n->GetComponent<engine::Text>();
}

}  // namespace

// Null before the first Awake and again after that overlay's OnDestroy.
AdOverlay* AdOverlay::Current() { return current().get(); }

// The first overlay to get here wins and stays for the run. A later one removes its own node and
// returns before it touches the shared reference or the presenter, so an advert already on screen
// is not disturbed.
void AdOverlay::Awake() {
    if (current() && current().get() != this) {  // a second copy with a reloaded first scene
        engine::Application::Destroy(GetNode());
        return;
    }
    current() = this;
    // Only a node without a parent is handed over to outlive scene loads; an overlay placed under
    // another node shares that node's fate.
    if (auto* app = engine::Application::Current(); app && !GetNode()->Parent()) app->DontDestroyOnLoad(GetNode());
    QuarvelMobileAds::AdPresenter::Use(this);
}

// A duplicate that Awake turned away leaves at the first test, so its end cannot unregister the
// real overlay or change the time scale.
void AdOverlay::OnDestroy() {
    if (current().get() != this) return;
    // If the overlay goes while its card is up, Close will not run any more, and the game would
    // stay at time scale 0. The stored callbacks are not called here.
    if (showing_)
        if (auto* app = engine::Application::Current()) app->GetTime().SetTimeScale(heldTimeScale_);
    if (current().get() == this) current().reset();
    // Cleared only if this overlay is still the registered presenter, so that one registered later
    // stays in place.
    if (QuarvelMobileAds::AdPresenter::Current() == this) QuarvelMobileAds::AdPresenter::Use(nullptr);
}

// The house adverts take turns among the packaged collections that have a name and a first picture.
int AdOverlay::pickHouseAdvert(engine::RawImage* image, engine::Text* title) {
    // At most 32 tries: the 31 collection numbers and one more for the jump back to the start, so
    // the search ends even when nothing qualifies.
    for (int tries = 0; tries < 32; ++tries) {
        // The counter moves on before the collection is checked, so a skipped one has used its
        // turn. Values 0 to 30 give collections 1 to 31, and 31 gives 1 again.
        int map = 1 + (nextAdvert_++ % 31);
        std::string folder = mapFolder(map);
        auto header = engine::Resources::LoadText(folder + "/Map Content");
        if (!header) {
            if (map == 1) break;  // not even one collection to show
            // A number without a content text is taken as the end of the list. With collections 1
            // to 5 present, the try for 6 fails, the counter returns to 0 and the next try is
            // collection 1.
            nextAdvert_ = 0;
            continue;
        }
        auto doc = engine::Json::Parse(*header, folder);
        std::string category = doc ? doc->GetString("category") : "";
        // A text that does not parse gives an empty category as well, so it is passed over in the
        // same way as an unnamed collection.
        if (category.empty() || category == "Daily Puzzle") continue;
        auto texture = engine::Resources::LoadTexture(folder + "/Level 000/picture");
        if (!texture) continue;
        showSquare(image, std::move(texture));
        // The category serves as a translation key, whereas the fallback below sets the game's
        // name as plain text.
        if (title) title->SetKey(category);
        return map;
    }
    // Nothing qualified: the picture is cleared, and the -1 keeps the banner from offering "Play".
    showSquare(image, nullptr);
    if (title) title->SetText("Mosivo");
    return -1;
}

void AdOverlay::ShowFullScreen(EAdFormat format, double seconds, std::function<void()> onEarned,
                               std::function<void()> onClosed) {
    // Turning the second request away also protects heldTimeScale_: storing it again now would
    // record the frozen 0, and closing would never start the game again. The refused request gets
    // its onClosed but not its onEarned.
    if (showing_) {
        // One card at a time: a second one closes at once, as a network's refused show would.
        if (onClosed) onClosed();
        return;
    }
    format_ = format;
    left_ = seconds;
    earned_ = false;
    onEarned_ = std::move(onEarned);
    onClosed_ = std::move(onClosed);
    showing_ = true;
    pickHouseAdvert(picture, titleText);
    engine::Log::Info(std::string("house advert: ") + (format == EAdFormat::rewarded ? "rewarded" : "interstitial") +
                      " card shown for " + std::to_string(static_cast<int>(std::ceil(seconds))) + " s");
    if (auto* app = engine::Application::Current()) {
        // The scale is remembered rather than assumed to be 1, so a game that was already slowed
        // or paused returns to that state.
        heldTimeScale_ = app->GetTime().timeScale();
        app->GetTime().SetTimeScale(0);
    }
    if (card) {
        card->SetActive(true);
        // Last among its siblings, the card lies over the banner, which shares its canvas.
        card->SetAsLastSibling();
    }
    // Sets the countdown, the note and the close button for this format at once, so nothing from
    // the previous card shows until the next Update.
    refresh();
}

void AdOverlay::Close() {
    // The button's visibility is the rule for closing. Callers such as the back key therefore
    // cannot cut an interstitial's countdown short, while a rewarded card can be left early
    // without its reward.
    if (!showing_ || !closeButton || !closeButton->GetNode()->ActiveInHierarchy()) return;
    showing_ = false;
    engine::Log::Info(std::string("house advert: closed") +
                      (format_ == EAdFormat::rewarded ? (earned_ ? " after its reward" : " before its reward") : ""));
    if (card) card->SetActive(false);
    // The card's picture is a whole decoded collection picture; the next card picks its own.
    if (picture) picture->SetTexture(nullptr);
    if (auto* app = engine::Application::Current()) app->GetTime().SetTimeScale(heldTimeScale_);
    // The callback is moved out and both members are emptied before it runs. It may then open
    // another card from inside the call without that card's callbacks being wiped afterwards.
    auto closed = std::move(onClosed_);
    onEarned_ = nullptr;
    onClosed_ = nullptr;
    if (closed) closed();
}

void AdOverlay::Update() {
    // Runs even with no card up, because the answer of canOpenCollection can change at any moment
    // and nothing announces it.
    refreshBannerPlay();
    if (!showing_) return;
    auto* app = engine::Application::Current();
    // Unscaled time, since the card itself has set the time scale to 0 and scaled time would never
    // move the countdown.
    double dt = app ? app->GetTime().unscaledDeltaTime() : 0;
    if (left_ > 0) {
        // Stopping at exactly 0 matters: the reward test below, CountdownOver and refresh all
        // compare left_ with 0.
        left_ = std::max(0.0, left_ - dt);
        if (left_ <= 0 && format_ == EAdFormat::rewarded && !earned_) {
            // Marked before the callback runs, so the reward is paid once and a Close from inside
            // the callback logs it as earned.
            earned_ = true;
            // A copy is called because the callback may close the card, which empties onEarned_
            // while it would still be running.
            auto earned = onEarned_;
            if (earned) earned();
        }
    }
    refresh();
    // The countdown's next whole second comes on time while nothing else moves.
    if (app && left_ > 0) app->WakeAt(app->GetTime().unscaledTime() + (left_ - (std::ceil(left_) - 1)));
}

void AdOverlay::refresh() {
    bool counting = left_ > 0;
    // Rounded up, so 2.3 seconds left reads as 3 and the number 0 appears only when the countdown
    // is over.
    int whole = static_cast<int>(std::ceil(left_));
    if (countdownText) {
        // The parent is the round panel behind the number, which has to vanish along with it.
        countdownText->GetNode()->Parent()->SetActive(counting);
        countdownText->SetText(engine::i18n::Number(whole));
    }
    // An interstitial can be closed once its countdown is over; a rewarded advert at any time, but
    // it pays only when watched to the end.
    if (closeButton) closeButton->GetNode()->SetActive(format_ == EAdFormat::rewarded || !counting);
    if (noteText) {
        if (format_ == EAdFormat::interstitial) noteText->SetKey(counting ? "The game goes on in a moment" : "Thanks for watching");
        else if (counting) noteText->SetPattern("Reward in {0} s", {engine::i18n::Arg::Num(whole)});
        else noteText->SetKey("Reward earned!");
    }
}

void AdOverlay::ShowBanner() {
    if (!banner) return;
    // Picks only on the change from hidden to shown. Repeated calls while the banner is up keep
    // its collection and do not use up turns.
    if (!banner->ActiveSelf()) bannerMap_ = pickHouseAdvert(bannerPicture, bannerTitle);
    banner->SetActive(true);
    refreshBannerPlay();
}

void AdOverlay::refreshBannerPlay() {
    if (!bannerPlay || !banner || !banner->ActiveSelf()) return;
    // Without an openCollection there is nothing to open, so "Play" stays hidden; without a
    // canOpenCollection, opening counts as allowed.
    const bool offered = bannerMap_ >= 0 && openCollection && (!canOpenCollection || canOpenCollection());
    if (bannerPlay->ActiveSelf() != offered) bannerPlay->SetActive(offered);
}

void AdOverlay::PlayBanner() {
    // The conditions are tested again on the click, because the button's visibility dates from the
    // last refresh and the method is public.
    if (!BannerShowing() || bannerMap_ < 0 || !openCollection) return;
    if (canOpenCollection && !canOpenCollection()) return;
    engine::Log::Info("house advert: banner opens collection " + std::to_string(bannerMap_));
    openCollection(bannerMap_);
}

void AdOverlay::HideBanner() {
    if (!banner) return;
    // bannerMap_ keeps its number while the banner is hidden; the next ShowBanner replaces it.
    banner->SetActive(false);
    if (bannerPicture) bannerPicture->SetTexture(nullptr);  // picked again when it shows
}

bool AdOverlay::BannerShowing() const { return banner && banner->ActiveInHierarchy(); }

AdOverlay* BuildAdOverlay(engine::Scene& scene) {
    engine::Canvas* canvas = engine::Canvas::Create(scene, "AdvertCanvas");
    canvas->SetSortingOrder(AdOverlay::kSortingOrder);
    Node* root = canvas->GetNode();
    auto* overlay = root->AddComponent<AdOverlay>();
    Vector2 size = root->RectSize();

    // The banner: a light strip along the bottom edge.
    Node* banner = root->AddChild("Banner");
    banner->SetRectSize({size.x, AdOverlay::kBannerHeight});
    engine::Anchor* pin = banner->AddComponent<engine::Anchor>();
    // Pinned to both bottom corners, the strip follows the canvas width and keeps its fixed
    // height.
    pin->Set({0, 0}, {1, 0}, {0, 0}, {0, AdOverlay::kBannerHeight});
    banner->AddComponent<engine::Image>()->SetColor(Palette::panel);
    Node* edge = banner->AddChild("Edge");
    edge->SetRectSize({size.x, 6});
    edge->AddComponent<engine::Anchor>()->Set({0, 1}, {1, 1}, {0, -6}, {0, 0});
    edge->AddComponent<engine::Image>()->SetColor(Palette::gold);
    Node* thumb = banner->AddChild("Picture");
    thumb->SetRectSize({116, 116});
    // Anchored to the middle of the left edge: x runs from 28 to 144 and y from -58 to 58, which
    // gives the 116 square. The texts start at 168, 24 further right.
    thumb->AddComponent<engine::Anchor>()->Set({0, 0.5f}, {0, 0.5f}, {28, -58}, {144, 58});
    overlay->bannerPicture = thumb->AddComponent<engine::RawImage>();
    Node* texts = banner->AddChild("Texts");
    texts->SetRectSize({560, 140});
    texts->AddComponent<engine::Anchor>()->Set({0, 0.5f}, {0, 0.5f}, {168, -70}, {728, 70});
    engine::Text* tag = label(texts, "Advertisement", FontSizes::small * 0.8f, Palette::textMuted, {560, 44},
                              Fonts::regular, engine::TextAlign::middleLeft);
    tag->GetNode()->SetLocalPosition({0, 42});
    overlay->bannerTitle = label(texts, "", FontSizes::body, Palette::textDark, {560, 60}, Fonts::bold,
                                 engine::TextAlign::middleLeft);
    overlay->bannerTitle->SetShrinkToFit(true);
    overlay->bannerTitle->GetNode()->SetLocalPosition({0, 2});
    engine::Text* line = label(texts, "New pictures to piece together", FontSizes::small * 0.85f, Palette::textMuted,
                               {560, 46}, Fonts::regular, engine::TextAlign::middleLeft);
    line->GetNode()->SetLocalPosition({0, -42});
    Node* play = Theme::MakeButton(banner, "Play", EButtonStyle::success, {210, 92});
    play->AddComponent<engine::Anchor>()->Set({1, 0.5f}, {1, 0.5f}, {-238, -42}, {-28, 50});
    play->SetName("Play");
    // The click handler holds a reference that it tests, not a bare pointer, so a late click finds
    // out if the overlay is gone.
    engine::Ref<AdOverlay> owner(overlay);
    if (auto* b = play->GetComponent<engine::Button>()) b->onClick.Add([owner] { if (owner) owner->PlayBanner(); });
    overlay->bannerPlay = play;
    banner->SetActive(false);

    // The full-screen card.
    Node* card = root->AddChild("FullScreenAdvert");
    card->SetRectSize(size);
    engine::Anchor::Stretch(card);
    Node* dim = Theme::MakeDimmer(card);
    dim->GetComponent<engine::Image>()->SetColor(engine::Color::Hex(0x140d30, 0.88f));
    Node* panel = Theme::MakePanel(card, {940, 1320});
    panel->SetName("Card");
    Node* tagPill = Theme::MakePanel(panel, {330, 70}, Palette::panelInset);
    tagPill->SetName("Tag");
    // The x comes to -245: the card's left edge at -470, a margin of 60 and half of the tag's
    // width of 330.
    tagPill->SetLocalPosition({-940 / 2.0f + 60 + 165, 1320 / 2.0f - 70});
    label(tagPill, "Advertisement", FontSizes::small, Palette::textMuted, {320, 60}, Fonts::bold);
    Node* frame = Theme::MakePanel(panel, {840, 840}, Palette::panelInset);
    frame->SetName("Frame");
    frame->SetLocalPosition({0, 110});
    Node* pic = frame->AddChild("Picture");
    pic->SetRectSize({810, 810});
    overlay->picture = pic->AddComponent<engine::RawImage>();
    overlay->titleText = label(panel, "", FontSizes::heading, Palette::textDark, {840, 90}, Fonts::bold);
    overlay->titleText->SetShrinkToFit(true);
    overlay->titleText->GetNode()->SetLocalPosition({0, -385});
    label(panel, "A new collection to piece together in Mosivo", FontSizes::small, Palette::textMuted, {840, 60})
        ->GetNode()->SetLocalPosition({0, -460});
    overlay->noteText = label(panel, "", FontSizes::body, Palette::primary, {840, 70}, Fonts::bold);
    overlay->noteText->SetShrinkToFit(true);
    overlay->noteText->GetNode()->SetLocalPosition({0, -560});

    Node* counter = Theme::MakePanel(panel, {110, 110}, Palette::textDark);
    counter->SetName("Countdown");
    counter->SetLocalPosition({940 / 2.0f - 80, 1320 / 2.0f - 80});
    overlay->countdownText = label(counter, "", FontSizes::heading * 0.8f, Palette::textLight, {110, 100}, Fonts::bold);
    Node* close = Theme::MakeIconButton(panel, EIcon::close, EButtonStyle::danger, 110);
    close->SetName("Close");
    // The same spot as the countdown. For an interstitial the two take turns there; a rewarded
    // card offers the button from the start, and its note tells the seconds instead.
    close->SetLocalPosition({940 / 2.0f - 80, 1320 / 2.0f - 80});
    auto* closeButton = close->GetComponent<engine::Button>();
    overlay->closeButton = closeButton;
    engine::Ref<AdOverlay> self(overlay);
    closeButton->onClick.Add([self] { if (self) self->Close(); });
    card->SetActive(false);
    overlay->card = card;
    overlay->banner = banner;
    return overlay;
}

}  // namespace scenes
