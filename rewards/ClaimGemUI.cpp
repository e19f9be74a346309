/*
 * Sets the gem panel's icon and tracker name, then hands amount, headline and callback to the
 * shared open.
 */
#include "rewards/ClaimGemUI.h"

#include "engine/resources/Sprite.h"

void ClaimGemUI::View(int gemAmount, std::shared_ptr<engine::Sprite> icon, const std::string& content,
                      std::function<void()> callback, bool x2, const std::string& trackerName) {
    tracker = trackerName;
    if (iconImage && icon) {
        iconImage->SetSprite(icon);
        // Takes the sprite's own size, so its proportions are kept.
        iconImage->GetNode()->SetRectSize({icon->GetRect().width, icon->GetRect().height});
    }
    open(gemAmount, content, std::move(callback), x2);
}

// Only records the two values; nothing is credited or called here.
void ClaimGemUI::AlreadyCredited(int credited, std::function<void()> onTaken) {
    preCredited = credited;
    creditCallback = std::move(onTaken);
}
