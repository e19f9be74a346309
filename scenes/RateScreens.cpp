/*
 * Builds two rating overlays as node trees and connects their controls to the RateGame and
 * RateController components that act on them. Both builders go the same way: a dimmed root over
 * the canvas, a dialog on it, the controller on the root, then the controls, whose pointers go
 * into the controller's fields as they are made. Click and toggle handlers capture engine::Ref
 * handles and test them before use. Switching the root off is the last step, so the caller
 * receives a finished but hidden screen.
 */
#include "scenes/RateScreens.h"

#include "engine/ui/Anchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "progress/ButtonClick.h"
#include "rewards/RateGame.h"
#include "scenes/Theme.h"
#include "services/DeploymentSettings.h"
#include "services/RateController.h"

namespace scenes {

using engine::Node;

namespace {

// The step is larger than the star, which leaves 18 units between neighbours.
constexpr float kStarSize = 128, kStarStep = 146;

// A star that is a toggle: the empty star takes the touch, the gold star over it shows "on".
engine::Toggle* makeStarToggle(Node* parent, int index) {
    Node* n = parent->AddChild("Star" + std::to_string(index + 1));
    n->SetRectSize({kStarSize, kStarSize});
    // Index 2 is the middle star, so the row is centred on its parent: index 0 lands at -292 and
    // index 4 at 292.
    n->SetLocalPosition({(static_cast<float>(index) - 2) * kStarStep, 0});
    // This image has zero alpha and is there only to take the touch. Both icons have raycasting
    // switched off, so the full square of the star answers the same way whether it is lit or not.
    auto* hit = n->AddComponent<engine::Image>();
    hit->SetColor({1, 1, 1, 0});
    Theme::MakeIcon(n, EIcon::starEmpty, kStarSize)->GetComponent<engine::Graphic>()->SetRaycastTarget(false);
    Node* lit = Theme::MakeIcon(n, EIcon::star, kStarSize);
    auto* litGraphic = lit->GetComponent<engine::Graphic>();
    litGraphic->SetRaycastTarget(false);
    auto* toggle = n->AddComponent<engine::Toggle>();
    toggle->SetTargetGraphic(hit);
    toggle->SetOnGraphic(litGraphic);
    n->AddComponent<ButtonClick>();
    return toggle;
}

// Makes the root both builders start from. It takes the canvas size at once, so children can be
// laid out against a real rectangle, and the stretch anchor then keeps it covering the canvas when
// that is resized.
Node* overlay(Node* canvas, const char* name) {
    Node* root = canvas->AddChild(name);
    root->SetRectSize(canvas->RectSize());
    engine::Anchor::Stretch(root);
    Theme::MakeDimmer(root);
    return root;
}

// Connects a button to a member function without arguments. The handler tests its Ref at the
// click, so a press after the target is gone does nothing. A null button is ignored, which lets
// callers pass the result of a lookup directly.
template <class T>
void bind(Node* button, T* target, void (T::*fn)()) {
    if (!button) return;
    button->AddComponent<ButtonClick>();
    engine::Ref<T> self(target);
    if (auto* b = button->GetComponent<engine::Button>()) b->onClick.Add([self, fn] { if (self) (self.get()->*fn)(); });
}

}  // namespace

RateGame* BuildRatePrompt(Node* canvas) {
    Node* root = overlay(canvas, "RateGame");
    Node* dialog = Theme::MakeDialog(root, "Rate Mosivo", {900, 860});
    // The game's name goes in the pattern's place, so a translation can put it where it belongs.
    if (auto* title = dialog->Find("Title/Label") ? dialog->Find("Title/Label")->GetComponent<engine::Text>() : nullptr)
        title->SetPattern("Rate {0}", {engine::i18n::Arg::Verbatim("Mosivo")});
    auto* rate = root->AddComponent<RateGame>();
    // The address is read once, while the prompt is built; a later change of the settings does not
    // reach this field.
    rate->emailAndroid = QuarvelMobileAds::DeploymentSettings::Current().feedbackMail;

    Node* ask = Theme::MakeLabel(dialog, "How would you rate Mosivo?", FontSizes::body, Palette::textDark, {780, 90},
                                 Fonts::bold);
    ask->SetLocalPosition({0, 200});
    // The pattern replaces the plain text given above, for the same reason as in the title. Since
    // a translation may be longer, the text is allowed to shrink to its 780 units.
    ask->GetComponent<engine::Text>()->SetPattern("How would you rate {0}?", {engine::i18n::Arg::Verbatim("Mosivo")});
    ask->GetComponent<engine::Text>()->SetShrinkToFit(true);
    Node* note = Theme::MakeLabel(dialog, "Tap a star to choose.", FontSizes::small, Palette::textMuted, {780, 60});
    note->SetLocalPosition({0, 125});
    Node* stars = dialog->AddChild("Stars");
    stars->SetRectSize({kStarStep * 5, kStarSize});
    stars->SetLocalPosition({0, 10});
    engine::Ref<RateGame> self(rate);
    for (int i = 0; i < 5; ++i) {
        engine::Toggle* t = makeStarToggle(stars, i);
        engine::Ref<engine::Toggle> tr(t);
        // The new on/off value is ignored: the controller is given the toggle itself and hears of
        // a star going off as well as on.
        t->onValueChanged.Add([self, tr](bool) { if (self && tr) self->_ChoseStar(tr.get()); });
        // The stars are pushed from left to right, so position 0 in the list is one star and
        // position 4 is five.
        rate->starTgls.push_back(t);
    }

    Node* send = Theme::MakeButton(dialog, "Rate", EButtonStyle::primary, {380, 132});
    send->SetName("RateButton");
    send->SetLocalPosition({0, -170});
    rate->rateBtn = send->GetComponent<engine::Button>();
    bind(send, rate, &RateGame::_Rate);
    Node* later = Theme::MakeButton(dialog, "Later", EButtonStyle::light, Metrics::smallButton);
    later->SetName("LaterButton");
    later->SetLocalPosition({0, -320});
    // These nodes make way for the thanks text. It is centred at -200 and the send button at -170,
    // so their areas overlap and the two must not be visible together.
    rate->askObjs = {note, send, later};
    Node* thanks = Theme::MakeLabel(dialog, RateGame::kThanks, FontSizes::body, Palette::success, {780, 150}, Fonts::bold);
    thanks->SetName("Thanks");
    thanks->SetLocalPosition({0, -200});
    thanks->SetActive(false);
    rate->thanksObj = thanks;

    engine::Ref<Node> rootRef(root);
    // Closing only hides the root; the tree and its controller stay and can be shown again. The
    // same handler serves the automatic close, "Later" and the dialog's cross.
    auto hide = [rootRef] { if (rootRef) rootRef->SetActive(false); };
    rate->autoCloseEvt.Add(hide);
    // The cross is looked up by name and may be absent, hence the null test inside the loop.
    for (Node* n : {later, dialog->Find("Close")}) {
        if (!n) continue;
        n->AddComponent<ButtonClick>();
        if (auto* b = n->GetComponent<engine::Button>()) b->onClick.Add(hide);
    }
    // No star is chosen yet, so there is nothing to send.
    if (rate->rateBtn) rate->rateBtn->SetInteractable(false);
    root->SetActive(false);
    return rate;
}

QuarvelMobileAds::RateController* BuildRateDialog(Node* canvas) {
    using QuarvelMobileAds::RateController;
    Node* root = overlay(canvas, "RateController");
    Node* dialog = Theme::MakeDialog(root, "", {900, 900});
    auto* rate = root->AddComponent<RateController>();
    rate->RatePanel = root;
    // The dialog was made with an empty title, so the ribbon gets a label of its own that the
    // controller can fill. Without a ribbon, titlegame is not assigned here.
    if (Node* ribbon = dialog->Find("Title")) {
        Node* l = Theme::MakeLabel(ribbon, "", FontSizes::heading * 0.9f, Palette::textLight,
                                   {ribbon->RectSize().x - 40, 100}, Fonts::bold);
        l->GetComponent<engine::Text>()->SetShrinkToFit(true);  // a ribbon holds one line
        l->SetLocalPosition({0, 8});
        rate->titlegame = l->GetComponent<engine::Text>();
    }
    Node* question = Theme::MakeLabel(dialog, "", FontSizes::body, Palette::textDark, {780, 150}, Fonts::bold);
    question->SetLocalPosition({0, 210});
    rate->question = question->GetComponent<engine::Text>();

    Node* stars = dialog->AddChild("Stars");
    stars->SetLocalPosition({0, 40});
    for (int i = 0; i < 5; ++i) {
        Node* slot = stars->AddChild("Slot" + std::to_string(i + 1));
        slot->SetRectSize({kStarSize, kStarSize});
        slot->SetLocalPosition({(static_cast<float>(i) - 2) * kStarStep, 0});
        Theme::MakeIcon(slot, EIcon::starEmpty, kStarSize);
        // The gold star lies over the empty one and starts hidden. Showing the first n entries of
        // startList therefore displays a rating of n.
        Node* lit = Theme::MakeIcon(slot, EIcon::star, kStarSize);
        lit->SetActive(false);
        rate->startList.push_back(lit);
    }
    // The slider under the stars: 0 at the left, 1 at the right.
    Node* track = Theme::MakeProgressBar(dialog, {700, 40}, Palette::gold);
    track->SetName("Slider");
    track->SetLocalPosition({0, -80});
    Theme::SetProgress(track, 0);
    Node* handle = track->AddChild("Handle");
    handle->SetRectSize({80, 80});
    Theme::MakeIcon(handle, EIcon::star, 80);
    // The progress bar doubles as the slider's track: the slider sits on the bar's node and moves
    // the handle, which is a child of that same node.
    auto* slider = track->AddComponent<engine::Slider>();
    slider->SetHandle(handle);
    rate->mainSlider = slider;

    auto textOf = [](Node* button) -> engine::Text* {
        Node* label = button->Find("Label");
        return label ? label->GetComponent<engine::Text>() : nullptr;
    };
    Node* yes = Theme::MakeButton(dialog, "RATE NOW!", EButtonStyle::primary, {460, 132});
    yes->SetLocalPosition({0, -220});
    rate->yesRate = textOf(yes);
    bind(yes, rate, &RateController::RateNow);
    Node* no = Theme::MakeButton(dialog, "NO, THANKS", EButtonStyle::light, {460, 110});
    no->SetLocalPosition({0, -360});
    rate->noRate = textOf(no);
    bind(no, rate, &RateController::NoThanks);
    Node* never = Theme::MakeButton(dialog, "DON'T ASK AGAIN", EButtonStyle::light, {460, 110});
    // This button has the same place and size as "NO, THANKS" and starts hidden; whoever shows it
    // must hide the other.
    never->SetLocalPosition({0, -360});
    rate->dontAgain = textOf(never);
    bind(never, rate, &RateController::DontShowAgain);
    never->SetActive(false);
    if (Node* close = dialog->Find("Close")) bind(close, rate, &RateController::NoThanks);
    // Must come after the title, question and button texts have been stored in the controller,
    // since the name is applied to a dialog that is already wired.
    rate->SetGameName(rate->gamename);
    root->SetActive(false);
    return rate;
}

}  // namespace scenes
