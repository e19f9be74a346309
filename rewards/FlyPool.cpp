/*
 * Pays rewards into the wallet and plays them out as icons. Credit() adds the amount as in flight
 * and notes it in unlaunched_; playAdd() splits it into shares and spaces out the launches; each
 * launch moves its share out of unlaunched_, and land() releases it to the counters. An amount
 * passed to FlyCredited() should therefore have gone through Credit() first, as AddCoin and AddGem
 * do in one call.
 */
#include "rewards/FlyPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "progress/DataManager.h"
#include "progress/SoundManager.h"

namespace {

constexpr float kScatter = 0.5f;  // world units either way around the start

int index(ECurrency c) { return c == ECurrency::coin ? 0 : 1; }

}  // namespace

int FlyPool::InFlight(ECurrency currency) {
    DataManager* wallet = DataManager::instance();
    return wallet ? wallet->InFlight(currency) : 0;
}

int FlyPool::Credit(ECurrency currency, int amount) {
    // Amounts of 0 or less stop here, so they reach neither the wallet nor the unlaunched count.
    if (amount <= 0) return 0;
    DataManager* wallet = DataManager::instance();
    if (!wallet) return 0;
    wallet->CreditInFlight(currency, amount);
    unlaunched_[index(currency)] += amount;
    return amount;
}

void FlyPool::AddCoin(int amount, engine::Vector2 startPos, engine::Node* coinTarget,
                      std::function<void()> finishCallback) {
    FlyCredited(ECurrency::coin, Credit(ECurrency::coin, amount), startPos, coinTarget, std::move(finishCallback));
    if (amount < 0) engine::Log::Error("FlyPool: a reward of " + std::to_string(amount) + " coins flies nothing");
}

void FlyPool::AddGem(int amount, engine::Vector2 startPos, engine::Node* gemTarget,
                     std::function<void()> finishCallback) {
    FlyCredited(ECurrency::gem, Credit(ECurrency::gem, amount), startPos, gemTarget, std::move(finishCallback));
    if (amount < 0) engine::Log::Error("FlyPool: a reward of " + std::to_string(amount) + " gems flies nothing");
}

void FlyPool::FlyCredited(ECurrency currency, int credited, engine::Vector2 startPos, engine::Node* target,
                          std::function<void()> finishCallback) {
    // Runs the finish action at once, so a caller waiting on it is not left hanging; playAdd()
    // also relies on a positive amount, as it divides by the share count.
    if (credited <= 0) {
        if (finishCallback) finishCallback();
        return;
    }
    StartRoutine(playAdd(currency, credited, startPos, engine::Ref<engine::Node>(target), std::move(finishCallback)));
}

// The coroutine outlives the call that starts it, so its parameters are values and a Ref;
// references to the caller's variables would dangle after the first wait.
engine::Routine FlyPool::playAdd(ECurrency currency, int amount, engine::Vector2 startPos,
                                 engine::Ref<engine::Node> target, std::function<void()> finishCallback) {
    // 50 gives seven shares of 7 and a last one of 1; 5 gives five shares of 1 and no remainder.
    const int count = std::min(amount, kMaxShares);
    const int share = amount / count;
    const int last = amount % count;
    for (int i = 0; i < count; ++i) {
        launch(currency, share, startPos, target.get());
        co_await engine::WaitSeconds{kLaunchGap};
    }
    if (last > 0) {
        launch(currency, last, startPos, target.get());
        co_await engine::WaitSeconds{kLaunchGap};
    }
    // For 50 the eight launches and this extra gap take about 0.72 s, less than the one second an
    // icon flies.
    co_await engine::WaitSeconds{kLaunchGap};
    if (finishCallback) finishCallback();
}

void FlyPool::launch(ECurrency currency, int share, engine::Vector2 startPos, engine::Node* target) {
    int& waiting = unlaunched_[index(currency)];
    // The share leaves the count before its icon starts, because from here its landing accounts
    // for it; otherwise OnDisable would land it a second time.
    waiting = std::max(0, waiting - share);
    ::Fly* icon = currency == ECurrency::coin ? GetCoinFly() : GetGemFly();
    if (!icon) {
        // With no icon to carry it, the share lands now, so the counter does not hold it back.
        land(currency, share);
        return;
    }
    icon->GetNode()->SetPosition(startPos + engine::Vector2{engine::Random::Range(-kScatter, kScatter),
                                                            engine::Random::Range(-kScatter, kScatter)});
    engine::Ref<FlyPool> self(this);
    icon->FlyTo(target, [self, currency, share] {
        if (self) self->land(currency, share);
    });
    if (SoundManager* sound = SoundManager::instance())
        sound->PlaySfx(currency == ECurrency::coin ? coinAppearClip : gemAppearClip);
}

void FlyPool::land(ECurrency currency, int share) {
    if (DataManager* wallet = DataManager::instance()) wallet->Land(currency, share);
}

namespace {

::Fly* take(std::vector<::Fly*>& pool, const engine::Ref<::Fly>& origin, const engine::Prefab& prefab) {
    return engine::TakeFromPool(pool, [&]() -> ::Fly* {
        // A missing template or prefab yields null, which launch() answers by landing the share
        // directly.
        if (!origin || !prefab) return nullptr;
        ::Fly* copy = prefab.Instantiate<::Fly>(origin->GetNode()->Parent());
        if (copy) copy->GetNode()->SetActive(false);
        return copy;
    });
}

}  // namespace

Fly* FlyPool::GetCoinFly() { return take(coinPool, originCoinFly, coinFlyPrefab); }
Fly* FlyPool::GetGemFly() { return take(gemPool, originGemFly, gemFlyPrefab); }

// Shares already launched are left to their own icons. If 50 was credited and three shares of 7
// have gone, the 29 still waiting land here.
void FlyPool::OnDisable() {
    // Stopped routines launch nothing more: what they still held back is shown at once.
    for (ECurrency c : {ECurrency::coin, ECurrency::gem})
        if (int& waiting = unlaunched_[index(c)]; waiting > 0) {
            land(c, waiting);
            waiting = 0;
        }
}
