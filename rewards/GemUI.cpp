#include "rewards/GemUI.h"

#include "engine/tween/NodeTweens.h"
#include "progress/DataManager.h"

int GemUI::amount(const DataManager& wallet) const { return wallet.Shown(ECurrency::gem); }
ValueChange& GemUI::changed(DataManager& wallet) const { return wallet.gemChangedEvt; }

void GemUI::bump() {
    engine::KillTween(tweener);
    icon->SetLocalScale(1);
    tweener = engine::tweens::Scale(icon.get(), 1.2f, 0.1f).SetEase(engine::Ease::OutQuad).SetLoops(2, engine::LoopType::yoyo);
}
