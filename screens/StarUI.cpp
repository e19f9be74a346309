/*
 * Feeds the shared counter with the wallet's shown star amount and its change event, and answers a
 * bump by shrinking the icon to 0.9 and growing it back.
 */
#include "screens/StarUI.h"

#include "engine/tween/NodeTweens.h"
#include "progress/DataManager.h"
#include "progress/Motion.h"

namespace {

constexpr float kBumpSeconds = 0.1f;
constexpr float kBumpScale = 0.9f;

}  // namespace

int StarUI::amount(const DataManager& wallet) const { return wallet.Shown(ECurrency::star); }
ValueChange& StarUI::changed(DataManager& wallet) const { return wallet.starChangedEvt; }

void StarUI::bump() {
    engine::KillTween(tweener);
    engine::Ref<engine::Node> target(icon.get());
    engine::Ref<StarUI> self(this);
    tweener = Motion::Scale(icon.get(), kBumpScale, kBumpSeconds, engine::Ease::InOutQuad)
                  .OnComplete([self, target] {
                      if (!self || !target) return;
                      // Kept in tweener too, so a bump arriving during the growth stops it.
                      self->tweener = Motion::Scale(target.get(), 1, kBumpSeconds, engine::Ease::InOutQuad);
                  });
}
