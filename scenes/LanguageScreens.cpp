/*
 * Builds the language row of a dialog and the list that the row opens. The row carries the panel
 * component and shows the current language's name on a button; the list is a separate overlay
 * under another parent, hidden at first. Building the list also fills the panel's choices, one per
 * offered language, so the panel has to exist before it. Taps on the value, a choice or the close
 * button all go back to that one panel.
 */
#include "scenes/LanguageScreens.h"

#include <string>

#include "engine/text/Translate.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "progress/ButtonClick.h"
#include "scenes/Theme.h"
#include "screens/LanguagePanel.h"

using engine::Node;
using engine::Vector2;

namespace scenes {
namespace {

constexpr Vector2 kValueSize{300, 104};
constexpr Vector2 kChoiceSize{380, 116};
constexpr float kChoiceStep = 140;

// Adds the shared click component along with the action; a node without a Button gets the first
// and silently drops the second.
template <class F>
void onTap(Node* button, F action) {
    button->AddComponent<ButtonClick>();
    if (auto* b = button->GetComponent<engine::Button>()) b->onClick.Add(std::move(action));
}

// The list: two columns of the offered languages, each button in its language's own name.
Node* buildList(Node* parent, LanguagePanel* panel) {
    const std::vector<std::string> codes = engine::i18n::Available();
    // Rounds up, so five languages give three rows and a dialog 250 + 3 * 140 = 670 high.
    const int rows = static_cast<int>((codes.size() + 1) / 2);
    const Vector2 size{900, 250 + rows * kChoiceStep};
    Node* root = parent->AddChild("LanguageList");
    engine::Anchor::Stretch(root);
    Theme::MakeDimmer(root);
    Node* dialog = Theme::MakeDialog(root, "Language", size);
    // The list and the panel sit in different subtrees, so handlers check that the panel still
    // exists before calling it.
    engine::Ref<LanguagePanel> owner(panel);
    // Centre of the first row, 120 below the dialog's top edge: for a height of 670, 335 - 120 -
    // 58 = 157.
    const float top = size.y / 2 - 120 - kChoiceSize.y / 2;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string code = codes[i];
        Node* button = Theme::MakeButton(dialog, "", EButtonStyle::light, kChoiceSize);
        button->SetName("Language " + code);  // found by its code, whatever the language shown
        // Even indexes go left and odd ones right, at -204 and 204; a single language is centred,
        // and the last of an odd count stays alone on the left.
        const float column = codes.size() == 1 ? 0 : (i % 2 == 0 ? -1.0f : 1.0f);
        button->SetLocalPosition({column * (kChoiceSize.x / 2 + 14), top - static_cast<float>(i / 2) * kChoiceStep});
        // The language's own name, the same in every language the game speaks.
        Node* name = Theme::MakeLabel(button, "", FontSizes::small, Theme::ButtonTextColor(EButtonStyle::light),
                                      {kChoiceSize.x - 100, kChoiceSize.y - 30}, Fonts::bold);
        // Shifted right to make room for the tick: the name's box starts at -120, and the tick
        // ends at -124.
        name->SetLocalPosition({20, 6});
        auto* text = name->GetComponent<engine::Text>();
        text->SetText(engine::i18n::NativeName(code));
        text->SetShrinkToFit(true);
        Node* tick = Theme::MakeIcon(button, EIcon::check, 44, Palette::success);
        tick->SetLocalPosition({-kChoiceSize.x / 2 + 44, 6});
        tick->SetActive(false);
        // The code is stored with its button and tick, so the panel can match a language to its
        // nodes without relying on names or order.
        panel->choices.push_back({code, engine::Ref<Node>(button), engine::Ref<Node>(tick)});
        onTap(button, [owner, code] { if (owner) owner->_Choose(code); });
    }
    if (Node* close = dialog->Find("Close")) onTap(close, [owner] { if (owner) owner->_Close(); });
    root->SetActive(false);
    return root;
}

}  // namespace

LanguagePanel* BuildLanguageRow(Node* dialog, float y, Node* overlayParent, float rowWidth) {
    Node* row = dialog->AddChild("LanguageRow");
    row->SetRectSize({rowWidth, 128});
    row->SetLocalPosition({0, y});
    auto* face = row->AddComponent<engine::Image>();
    face->SetSprite(Theme::Sprites().small);
    face->SetType(engine::Image::Type::sliced);
    face->SetColor(Palette::panelInset);
    face->SetRaycastTarget(false);
    Node* badge = row->AddChild("Badge");
    badge->SetRectSize({88, 88});
    badge->SetLocalPosition({-rowWidth * 0.5f + 70, 0});
    auto* disc = badge->AddComponent<engine::Image>();
    disc->SetSprite(Theme::Sprites().disc);
    disc->SetColor(Palette::secondary);
    disc->SetRaycastTarget(false);
    Theme::MakeIcon(badge, EIcon::language, 48, Palette::textLight);
    // What remains after the badge and the value button: a row of 900 leaves 420. The row must be
    // wider than 480, or no room is left for the label.
    const float labelWidth = rowWidth - 180 - kValueSize.x;
    Node* label = Theme::MakeLabel(row, "Language", FontSizes::body, Palette::textDark, {labelWidth, 100}, Fonts::bold,
                                   engine::TextAlign::middleLeft);
    label->GetComponent<engine::Text>()->SetShrinkToFit(true);
    // The label begins 130 from the row's left edge, 16 past the badge, and at any row width ends
    // 26 before the value button.
    label->SetLocalPosition({-rowWidth * 0.5f + 130 + labelWidth * 0.5f, 0});

    auto* panel = row->AddComponent<LanguagePanel>();
    // The value: a button in the current language's own name that opens the list.
    Node* value = Theme::MakeButton(row, "", EButtonStyle::light, kValueSize);
    value->SetName("LanguageButton");
    value->SetLocalPosition({rowWidth * 0.5f - 24 - kValueSize.x * 0.5f, 0});
    Node* name = Theme::MakeLabel(value, "", FontSizes::small, Theme::ButtonTextColor(EButtonStyle::light),
                                  {kValueSize.x - 36, kValueSize.y - 30}, Fonts::bold);
    name->SetLocalPosition({0, 6});
    auto* nameText = name->GetComponent<engine::Text>();
    nameText->SetShrinkToFit(true);
    nameText->SetText(engine::i18n::NativeName(engine::i18n::Language()));
    panel->currentName = engine::Ref<engine::Text>(nameText);
    engine::Ref<LanguagePanel> owner(panel);
    onTap(value, [owner] { if (owner) owner->_Open(); });
    // Built under overlayParent so that its dimmer stretches over that node, not just over this
    // row.
    panel->list = engine::Ref<Node>(buildList(overlayParent, panel));
    return panel;
}

}  // namespace scenes
