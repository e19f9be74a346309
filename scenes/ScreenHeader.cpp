/*
 * Builds the parts shared by scrolling screens: a header with back button and title, an optional
 * progress row under it, and a masked scroll area. BuildScreenHeader comes first, because
 * BuildHeaderProgress places its row by the header node and rowY it returns; BuildScrollArea
 * stands alone. The results are plain structs of pointers, and the caller adds the back action and
 * the content.
 */
#include "scenes/ScreenHeader.h"

#include "engine/ui/Anchor.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "scenes/LevelLayout.h"
#include "scenes/Theme.h"

namespace scenes {

ScreenHeader BuildScreenHeader(engine::Node* panel, const std::string& title, float height, float titleWidth) {
    ScreenHeader header;
    header.head = panel->AddChild("Header");
    header.head->SetRectSize({1080, height});
    // Ties the header to the top centre of the panel: 540 units to each side and `height`
    // downwards.
    engine::Anchor::Pin(header.head, {0.5f, 1})->Set({0.5f, 1}, {0.5f, 1}, {-540, -height}, {540, 0});
    // Positions count from the header's centre, so height / 2 is its top edge and the constant is
    // measured down from there.
    header.rowY = height / 2 - LevelLayout::kBackButtonBelowTop;
    header.back = Theme::MakeIconButton(header.head, EIcon::back, EButtonStyle::light, LevelLayout::kBackButtonSize);
    header.back->SetName("BackButton");
    header.back->SetLocalPosition({LevelLayout::kBackButtonX, header.rowY});
    engine::Node* titleNode = Theme::MakeTitle(header.head, title, FontSizes::heading * 1.1f);
    titleNode->SetRectSize({titleWidth, 120});
    titleNode->SetLocalPosition({0, header.rowY});
    header.title = titleNode->GetComponent<engine::Text>();
    header.title->SetWrap(false);
    // With wrapping off, a long title gets smaller within titleWidth instead of taking a second
    // line.
    header.title->SetShrinkToFit(true);
    return header;
}

HeaderProgress BuildHeaderProgress(const ScreenHeader& header) {
    HeaderProgress progress;
    progress.bar = Theme::MakeProgressBar(header.head, {560, 40});
    // The bar runs from -340 to 220 and the figure from 240 to 420, which leaves 20 units between
    // them.
    progress.bar->SetLocalPosition({-60, header.rowY - 130});
    engine::Node* figure = Theme::MakeLabel(header.head, "", FontSizes::body, Palette::textLight, {180, 70}, Fonts::bold,
                                            engine::TextAlign::middleLeft);
    figure->SetLocalPosition({330, header.rowY - 130});
    Theme::AddTextShadow(figure, 4);
    progress.figure = figure->GetComponent<engine::Text>();
    engine::Ref<engine::Node> bar(progress.bar);
    // The callback holds a Ref, so it may outlive the bar; calls after that do nothing.
    progress.setShare = [bar](float share) { if (bar) Theme::SetProgress(bar.get(), share); };
    return progress;
}

ScrollArea BuildScrollArea(engine::Node* panel, const std::string& name, float bottom, float top) {
    engine::Node* viewport = panel->AddChild(name);
    engine::Anchor::Stretch(viewport, 0, bottom, 0, top);
    // An invisible image gives the viewport a surface for drags that start between the content's
    // items.
    viewport->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0});
    viewport->AddComponent<engine::RectMask>();
    ScrollArea area;
    area.scroll = viewport->AddComponent<engine::ScrollRect>();
    area.content = viewport->AddChild("Content");
    // The pivot is at the top edge, so a change of height extends the content downwards and its
    // start stays put. No size is set here; that is left to the caller.
    area.content->SetPivot({0.5f, 1});
    area.scroll->SetContent(area.content);
    return area;
}

}  // namespace scenes
