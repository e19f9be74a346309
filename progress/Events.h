// The two callback types of the wallet and the settings: ValueChange (one argument: whether the
// value went up) and OnOff (no arguments). Subscribers are called in the order they were added;
// a listener unsubscribes with the id it got when it subscribed.
#pragma once

#include "engine/core/Event.h"

template <class... Args>
using Multicast = engine::Event<Args...>;

using ValueChange = engine::Event<bool>;
using OnOff = engine::Event<>;
