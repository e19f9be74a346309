// What the level-play controller asks of the screens drawn around the board: the button rows, the
// covered screen change, the lost panel, the coin offer, the coin collection and the gem reward.
// The screens implement these and the scene builder wires them in, so the board never includes a
// screen's header.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "progress/GameModes.h"

namespace engine {
class Sprite;
}

// A weak link to a scene component seen through one of the interfaces below: empty once the
// component is destroyed, like every other scene reference.
template <class I>
class Link {
public:
    Link() = default;
    Link(std::nullptr_t) {}
    template <class C>
    Link(C* component) : ref_(component), iface_(component) {}

    I* get() const { return ref_ ? iface_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    engine::Node* node() const { return ref_ ? ref_->GetNode() : nullptr; }

private:
    engine::Ref<engine::Component> ref_;
    I* iface_ = nullptr;
};

// A row of option buttons that fades in at a given height (canvas units) and out again.
class IOptionRow {
public:
    virtual ~IOptionRow() = default;
    virtual void Open(int height) = 0;
    // `endAct` (may be empty) runs once the row has faded out.
    virtual void Close(std::function<void()> endAct) = 0;
};

// The full-screen cover the screens change under: `btsCallback` runs while the cover is opaque; the
// cover fades out `delay` seconds later, then an interstitial may show when `viewAds`.
class ISceneChange {
public:
    virtual ~ISceneChange() = default;
    virtual void Change(const std::string& content, float delay, std::function<void()> btsCallback, bool viewAds) = 0;
};

// The panel that opens when a limited play runs out of moves or time.
class ILostPanel {
public:
    virtual ~ILostPanel() = default;
    // The offer is the English pattern `offer` ("+{0} moves", "+{0} s") with `amount` in its place;
    // `callBack` gives the limit back and hides the panel.
    virtual void View(const std::string& offer, int amount, ERule rule, bool canRevive, std::function<void()> callBack) = 0;
    // A new play: the one revive of a play is available again.
    virtual void Reset() = 0;
};

// The coins-for-an-advert offer during play; `callBack` runs when it closes.
class ICoinOffer {
public:
    virtual ~ICoinOffer() = default;
    virtual void Open(std::function<void()> callBack) = 0;
};

// The end-of-level panel of a rewarded win: star, bar of five wins, coins.
class ICoinCollect {
public:
    virtual ~ICoinCollect() = default;
    // Called by the win test of a rewarded win, in the frame of the win: moves the bar on and
    // credits its coins when it fills, so they are stored with the win. Play() then only shows it.
    virtual void Credit() = 0;
    virtual void Play() = 0;
    virtual void QuickClose() = 0;
};

// The gem reward panel of a won daily play.
class IGemReward {
public:
    virtual ~IGemReward() = default;
    virtual void View(int gemAmount, std::shared_ptr<engine::Sprite> icon, const std::string& content,
                      std::function<void()> finishCallback, bool x2, const std::string& tracker) = 0;
    // Called right after View: `amount` of the gems on offer were credited when they were won (held
    // back from the counter); taking them only flies them, doubling credits the rest. `onTaken` runs
    // in the frame the player takes them.
    virtual void AlreadyCredited(int amount, std::function<void()> onTaken) = 0;
};
