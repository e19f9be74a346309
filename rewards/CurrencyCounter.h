// What the star, coin and gem counters share: the wallet's amount in a label, kept up to date by
// the wallet's change event while the counter is shown, and a bump of the icon when it grows. Each
// counter says which amount it shows and how it bumps.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "progress/Events.h"

class DataManager;

class CurrencyCounter : public engine::Component {
public:
    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::Node> icon;
    engine::Tween tweener;

    void OnEnable() override;
    void OnDisable() override;
    // Shows the amount; `increase` bumps the icon.
    void view(bool increase);

protected:
    // The amount shown: the wallet's, less what is still flying to this counter.
    virtual int amount(const DataManager& wallet) const = 0;
    virtual ValueChange& changed(DataManager& wallet) const = 0;
    virtual void bump() = 0;

private:
    engine::Ref<DataManager> wallet_;
    uint64_t listener_ = 0;
};
