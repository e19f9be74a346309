#include "screens/StarUI.h"

#include "engine/tween/NodeTweens.h"
#include "progress/DataManager.h"

namespace {

constexpr float kBumpSeconds = 0.1f;
constexpr float kBumpScale = 0.9f;

}  // namespace

void StarUI::OnEnable() {
    if (DataManager* dm = DataManager::instance()) {
        engine::Ref<StarUI> self(this);
        listener_ = dm->starChangedEvt.Add([self](bool increase) {
            if (self) self->view(increase);
        });
    }
    view(false);
}

void StarUI::OnDisable() {
    if (DataManager* dm = DataManager::instance(); dm && listener_) dm->starChangedEvt.Remove(listener_);
    listener_ = 0;
}

void StarUI::view(bool increase) {
    DataManager* dm = DataManager::instance();
    if (starText) starText->SetText(std::to_string(dm ? dm->star() : 0));
    if (!increase || !icon) return;
    engine::KillTween(tweener);
    engine::Ref<engine::Node> target(icon.get());
    engine::Ref<StarUI> self(this);
    tweener = engine::tweens::Scale(icon.get(), kBumpScale, kBumpSeconds)
                  .SetEase(engine::Ease::InOutQuad)
                  .OnComplete([self, target] {
                      if (!self || !target) return;
                      self->tweener = engine::tweens::Scale(target.get(), 1, kBumpSeconds).SetEase(engine::Ease::InOutQuad);
                  });
}
