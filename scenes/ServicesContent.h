// The services object of the run: the services root with the advert and social controllers on its
// children, the facade, the interstitial wrapper and the advert overlay, configured from the
// deployment settings. Built with the first scene; every part survives later scene loads.
#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// Builds whatever of the services object is not there yet.
void AddServices(engine::Scene& scene);

}  // namespace scenes
