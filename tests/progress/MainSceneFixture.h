// The main scene as the game builds it, over a small catalogue written into a temporary folder, with
// the store in memory, a silent sound device and a phone-sized screen; openMainScene() runs it past
// its opening curtain on the virtual clock.
#pragma once

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/Screen.h"
#include "scenes/GameScenes.h"
#include "tests/progress/CatalogueFixture.h"

class MainSceneFixture : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        engine::DataPaths::SetPersistentDataPath(root / "data");
        engine::Screen::SetSize(540, 960);
        engine::AudioSystem::UseSilent();
    }
    void TearDown() override {
        engine::DataPaths::SetPersistentDataPath({});
        CatalogueFixture::TearDown();
    }
    void openMainScene() {
        app.RegisterScene("main", scenes::BuildMainScene);
        app.LoadScene("main");
        app.RunFor(6);
    }

    engine::Application app;
};
