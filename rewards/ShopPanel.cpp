#include "rewards/ShopPanel.h"

void ShopPanel::Open() {
    if (!panel) return;
    if (canvasGroup) canvasGroup->SetAlpha(1);
    panel->SetActive(true);
    panel->SetAsLastSibling();
}
