// What the back key answers: something on top takes it; the bare home screen lets it go (a browser
// then goes back, out of the game).
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "scenes/BackKey.h"

TEST(BackKeyTest, AnOpenDialogTakesTheKeyAndTheBareHomeScreenLetsItGo) {
    engine::Application app;
    engine::Scene* scene = app.CreateScene("Main");
    engine::Node* settings = scene->CreateNode("SettingsPanel");
    auto* back = scene->CreateNode("Back")->AddComponent<scenes::BackKey>();
    back->settingsPanel = engine::Ref<engine::Node>(settings);
    EXPECT_TRUE(settings->ActiveSelf());
    EXPECT_TRUE(back->Back());
    EXPECT_FALSE(settings->ActiveSelf()) << "the dialog closes";
    EXPECT_FALSE(back->Back()) << "nothing on top: the key is not taken";
}
