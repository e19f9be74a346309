// The loading scene's driver: brings the main scene in the background and lets it replace the
// loading scene as soon as its data is ready (the load waits at 0.9 until activation is allowed).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Application.h"

class CatalogueReader;

class Loading : public engine::Component {
public:
    // The catalogue read started with the loading scene, kept for the main scene until it is taken.
    const CatalogueReader* offeredCatalogue = nullptr;

    void Start() override { LoadLevel(1); }
    void OnDestroy() override;
    // Starts loading the scene registered in place `scene` (0 is the loading scene itself).
    void LoadLevel(int scene);
    // The running load, for the progress bar; none before Start.
    const engine::AsyncOperation* Operation() const { return operation_.get(); }

private:
    engine::Routine LoadAsyncGame(int scene);
    std::shared_ptr<engine::AsyncOperation> operation_;
};
