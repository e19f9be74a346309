/*
 * Adds four switch rows to a settings dialog, one for each comfort setting, from a small table.
 * Each row starts as the theme's standard setting row, gets a ComfortToggle tied to its switch and
 * a status label, and then has its name narrowed to the space that remains. Positions are worked
 * out from the switch leftwards, so the switch must already be placed when the label is added.
 */
#include "scenes/ComfortRows.h"

#include <string>

#include "engine/text/Translate.h"
#include "engine/ui/Text.h"
#include "progress/ButtonClick.h"
#include "progress/ComfortToggle.h"
#include "scenes/Theme.h"

namespace scenes {

namespace {

constexpr float kStatusWidth = Theme::kSettingStateWidth;
constexpr float kStatusGap = 20;  // between the status label and the switch, and before the label

}  // namespace

void AddComfortRows(engine::Node* dialog, float firstY, float step, float width) {
    const struct Row {
        EIcon icon;
        std::string label;
        EComfort setting;
    } rows[] = {{EIcon::play, "Reduced motion", EComfort::reduced_motion},
                {EIcon::eye, "High contrast", EComfort::high_contrast},
                {EIcon::grid, "Larger tray pieces", EComfort::large_tray},
                {EIcon::hand, "Left-handed buttons", EComfort::left_handed}};
    float y = firstY;
    for (const Row& r : rows) {
        engine::Toggle* toggle = Theme::MakeSettingRow(dialog, r.icon, r.label, width);
        engine::Node* row = toggle->GetNode()->Parent();
        row->SetName("ComfortRow");
        row->SetLocalPosition({0, y});
        y -= step;
        auto* setting = toggle->GetNode()->AddComponent<ComfortToggle>();
        setting->setting = r.setting;
        setting->toggle = toggle;
        // Positions are centres, so half the width is taken off. With a switch at 300 that is 120
        // wide, its left edge is 240; a status 100 wide then spans 120 to 220, and the name must
        // end at 100.
        const float switchLeft = toggle->GetNode()->LocalPosition().x - toggle->GetNode()->RectSize().x * 0.5f;
        const float statusLeft = switchLeft - kStatusGap - kStatusWidth;
        engine::Node* status = Theme::MakeLabel(row, "", FontSizes::small, Palette::textMuted, {kStatusWidth, 60},
                                                Fonts::bold, engine::TextAlign::middleRight);
        status->SetLocalPosition({statusLeft + kStatusWidth * 0.5f, 0});
        setting->statusText = status->GetComponent<engine::Text>();
        // The name ends before the status label: a long one shrinks rather than running under it.
        for (size_t i = 0; i < row->ChildCount(); ++i) {
            engine::Node* child = row->Child(i);
            auto* text = child->GetComponent<engine::Text>();
            // The status label is also a child with text by now, so it has to be skipped, as does
            // the badge. The first text left is the name, and the loop stops there.
            if (!text || child == status || child->Name() == "Badge") continue;
            const float left = child->LocalPosition().x - child->RectSize().x * 0.5f;
            const float right = statusLeft - kStatusGap;
            // The left edge stays and only the right one moves: a name starting at -250 and ending
            // at 100 becomes 350 wide, centred at -75. Both edges are read before the size
            // changes.
            child->SetRectSize({right - left, child->RectSize().y});
            child->SetLocalPosition({(left + right) * 0.5f, child->LocalPosition().y});
            text->SetWrap(true);  // two lines where a name needs them, smaller only if still too long
            text->SetShrinkToFit(true);
            break;
        }
        toggle->GetNode()->AddComponent<ButtonClick>();
    }
}

}  // namespace scenes
