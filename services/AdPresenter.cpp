/*
 * Holds a plain pointer to the presenter in use, without owning it.
 */
#include "services/AdPresenter.h"

namespace QuarvelMobileAds {
namespace {
AdPresenter* presenter = nullptr;
}

AdPresenter* AdPresenter::Current() { return presenter; }
void AdPresenter::Use(AdPresenter* p) { presenter = p; }

}  // namespace QuarvelMobileAds
