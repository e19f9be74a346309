#include "rewards/CurrencyCounter.h"

#include "progress/DataManager.h"

void CurrencyCounter::OnEnable() {
    if (DataManager* dm = DataManager::instance()) {
        wallet_ = dm;
        engine::Ref<CurrencyCounter> self(this);
        listener_ = changed(*dm).Add([self](bool increase) {
            if (self) self->view(increase);
        });
    }
    view(false);
}

void CurrencyCounter::OnDisable() {
    if (DataManager* dm = wallet_.get(); dm && listener_) changed(*dm).Remove(listener_);
    listener_ = 0;
}

void CurrencyCounter::view(bool increase) {
    DataManager* dm = DataManager::instance();
    if (valueText) valueText->SetText(std::to_string(dm ? amount(*dm) : 0));
    if (increase && icon) bump();
}
