#include "rewards/CoinUI.h"

#include "engine/tween/NodeTweens.h"
#include "progress/DataManager.h"
#include "progress/SoundManager.h"

namespace {

constexpr float kBumpSeconds = 0.1f;
constexpr float kBumpScale = 1.2f;

}  // namespace

int CoinUI::amount(const DataManager& wallet) const { return wallet.Shown(ECurrency::coin); }
ValueChange& CoinUI::changed(DataManager& wallet) const { return wallet.coinChangedEvt; }

void CoinUI::bump() {
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(sfxClip);
    engine::KillTween(tweener);
    icon->SetLocalScale(1);
    tweener = engine::tweens::Scale(icon.get(), kBumpScale, kBumpSeconds)
                  .SetEase(engine::Ease::OutQuad)
                  .SetLoops(2, engine::LoopType::yoyo);
}
