// A multicast callback: listeners are called in the order they were added, and leave with the id
// they got when they joined. An event with no listeners is simply not invoked.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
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

    // Calls every listener present when the call starts, in order; one that leaves during the call
    // is skipped once it is gone.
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

}  // namespace engine
