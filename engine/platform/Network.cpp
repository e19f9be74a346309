/*
 * Keeps one process-wide atomic flag, true until SetReachableForTesting changes it; no network is
 * probed.
 */
#include "engine/platform/Network.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<bool> reachable{true};
}

bool Network::IsReachable() { return reachable; }
void Network::SetReachableForTesting(bool value) { reachable = value; }

}  // namespace engine
