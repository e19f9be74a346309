// The two callback types of the wallet and the settings: ValueChange (one argument: whether the
// value went up) and OnOff (no arguments). Subscribers are called in the order they were added;
// a listener unsubscribes with the id it got when it subscribed.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class Multicast {
public:
    using Listener = std::function<void(Args...)>;

    uint64_t Add(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void Remove(uint64_t id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { listeners_.clear(); }
    bool Empty() const { return listeners_.empty(); }
    size_t Count() const { return listeners_.size(); }

    // Calls every listener present when the call starts, in order; one that unsubscribes during the
    // call is skipped once it is gone.
    void Invoke(Args... args) {
        if (listeners_.empty()) return;
        std::vector<uint64_t> ids;
        ids.reserve(listeners_.size());
        for (auto& e : listeners_) ids.push_back(e.id);
        for (uint64_t id : ids)
            for (auto& e : listeners_)
                if (e.id == id) {
                    auto fn = e.fn;  // the list may change inside the call
                    fn(args...);
                    break;
                }
    }

private:
    struct Entry {
        uint64_t id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    uint64_t nextId_ = 1;
};

using ValueChange = Multicast<bool>;
using OnOff = Multicast<>;
