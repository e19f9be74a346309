// The shop: gems exchanged for coins in a few sizes, free coins for rewarded adverts (three a day)
// and free gems once a day, with the player's coins and gems shown at its top, where the bought
// coins and gems fly. It opens from the coin counters and when a hint cannot be paid for.
#pragma once

#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "progress/Singleton.h"
#include "rewards/CoinBar.h"
#include "rewards/GemBar.h"

class ShopPanel : public Singleton<ShopPanel> {
public:
    // ---- scene content
    engine::Ref<engine::Node> panel;            // what shows and hides
    engine::Ref<engine::CanvasGroup> canvasGroup;  // the panel's opacity (its close button fades it)
    std::vector<CoinBar*> coinBars;
    GemBar* gemBar = nullptr;

    void Open();
    // Fades the shop out as its close button does.
    void Close();
    bool IsOpen() const { return panel && panel->ActiveSelf(); }
};
