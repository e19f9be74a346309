#include "rewards/CoinUI.h"

#include "engine/tween/NodeTweens.h"
#include "progress/DataManager.h"
#include "progress/SoundManager.h"

namespace {

constexpr float kBumpSeconds = 0.1f;
constexpr float kBumpScale = 1.2f;

}  // namespace

void CoinUI::OnEnable() {
    if (DataManager* dm = DataManager::instance()) {
        engine::Ref<CoinUI> self(this);
        listener_ = dm->coinChangedEvt.Add([self](bool increase) {
            if (self) self->view(increase);
        });
    }
    view(false);
}

void CoinUI::OnDisable() {
    if (DataManager* dm = DataManager::instance(); dm && listener_) dm->coinChangedEvt.Remove(listener_);
    listener_ = 0;
}

void CoinUI::view(bool increase) {
    DataManager* dm = DataManager::instance();
    if (coinText) coinText->SetText(std::to_string(dm ? dm->coin() : 0));
    if (!increase || !icon) return;
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(sfxClip);
    engine::KillTween(tweener);
    icon->SetLocalScale(1);
    tweener = engine::tweens::Scale(icon.get(), kBumpScale, kBumpSeconds)
                  .SetEase(engine::Ease::OutQuad)
                  .SetLoops(2, engine::LoopType::yoyo);
}
