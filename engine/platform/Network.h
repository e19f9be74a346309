// Whether the device can reach the network right now. A desktop is taken to be connected; tests
// and QA can say otherwise to see what the game does offline.
#pragma once

namespace engine {

class Network {
public:
    static bool IsReachable();
    static void SetReachableForTesting(bool reachable);
};

}  // namespace engine
