/*
 * Shows the shop in front of its siblings and hides it through ClosePanel's fade, or at once when
 * the panel has none.
 */
#include "rewards/ShopPanel.h"

#include "screens/ClosePanel.h"

void ShopPanel::Open() {
    if (!panel) return;
    // An earlier fade may have left the opacity low.
    if (canvasGroup) canvasGroup->SetAlpha(1);
    panel->SetActive(true);
    panel->SetAsLastSibling();
}

void ShopPanel::Close() {
    if (!IsOpen()) return;
    if (auto* fade = panel->GetComponent<ClosePanel>()) {
        if (!fade->closing()) fade->_close();
    } else {
        panel->SetActive(false);
    }
}
