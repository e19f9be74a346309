// The pool of flying coin and gem icons that show a reward reaching the wallet. A reward is
// credited to the wallet the moment it is decided (so it is in that frame's store commit and a game
// killed mid-flight loses nothing); the icons only show it: the counters hold the flying amount back
// and step up by each icon's share as it lands. Up to eight icons fly per reward: seven equal shares
// and one for the remainder.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Prefab.h"
#include "engine/math/Vector2.h"
#include "progress/DataManager.h"
#include "progress/Singleton.h"
#include "rewards/Fly.h"

class FlyPool : public Singleton<FlyPool> {
public:
    static constexpr int kMaxShares = 7;
    static constexpr float kLaunchGap = 0.08f;  // seconds between two launches

    // ---- scene content
    std::shared_ptr<engine::AudioClip> coinAppearClip, gemAppearClip;
    engine::Ref<Fly> originCoinFly, originGemFly;  // inactive templates; copies go under their parent
    engine::Prefab coinFlyPrefab, gemFlyPrefab;    // what a copy of each template is built from

    // ---- run state (the pools only grow)
    std::vector<Fly*> coinPool, gemPool;

    // Credits `amount` coins now and flies them from `startPos` (world) to `coinTarget`, whose
    // position is read at each launch. `finishCallback` (may be empty) runs a moment after the last
    // launch, before the icons land. An amount of 0 flies nothing and runs `finishCallback` at once;
    // a negative one does the same with one log line.
    void AddCoin(int amount, engine::Vector2 startPos, engine::Node* coinTarget, std::function<void()> finishCallback);
    void AddGem(int amount, engine::Vector2 startPos, engine::Node* gemTarget, std::function<void()> finishCallback);

    // For rewards shown some time after they are decided (an amount that pops before it flies):
    // Credit adds to the wallet now and holds the amount back from the counters; it returns what was
    // credited (0 when nothing could be). FlyCredited then shows that amount without crediting it again.
    int Credit(ECurrency currency, int amount);
    void FlyCredited(ECurrency currency, int credited, engine::Vector2 startPos, engine::Node* target,
                     std::function<void()> finishCallback);

    Fly* GetCoinFly();
    Fly* GetGemFly();

    // What is credited but not yet landed (the wallet's in-flight amount): the counters show the
    // wallet less this, and step up as each share lands.
    static int InFlight(ECurrency currency);

    void OnDisable() override;

private:
    engine::Routine playAdd(ECurrency currency, int amount, engine::Vector2 startPos, engine::Ref<engine::Node> target,
                            std::function<void()> finishCallback);
    void launch(ECurrency currency, int share, engine::Vector2 startPos, engine::Node* target);
    void land(ECurrency currency, int share);

    // Credited, but its icons not launched yet: shown at once if the routines stop.
    int unlaunched_[2] = {0, 0};
};
