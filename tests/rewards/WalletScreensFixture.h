// The main scene as the game builds it, past its opening curtain, on a virtual clock with a store in
// memory and a hand-set local clock: the home screen's counters, the shop, the reward panels and
// the flying icons, reached the way a player reaches them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/Screen.h"
#include "engine/time/LocalClock.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycaster.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "rewards/CoinUI.h"
#include "rewards/FlyPool.h"
#include "rewards/ShopPanel.h"
#include "scenes/GameScenes.h"
#include "screens/MapUI.h"
#include "tests/progress/MainSceneFixture.h"

class WalletScreensFixture : public MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        engine::LocalClock::Use(clock);
        engine::Log::SetListener([this](bool isError, const std::string& line) {
            if (isError) errors.push_back(line);
        });
        addMap(0, "Nature", 0, 3);
        addMap(1, "Daily Puzzle", 0, 2);
        engine::Prefs::SetInt("Tutorial", 2020);  // not the first start
    }
    void TearDown() override {
        engine::Log::SetListener(nullptr);
        engine::LocalClock::Use(nullptr);
        MainSceneFixture::TearDown();
    }

    void open() {
        openMainScene();
        dm = DataManager::instance();
        gm = GameManager::instance();
        pool = FlyPool::instance();
        ASSERT_NE(dm, nullptr);
        ASSERT_NE(pool, nullptr);
        ASSERT_FALSE(MapUI::instance()->curtainUp());
    }
    // The home screen's coin counter.
    CoinUI* homeCoins() const {
        engine::Node* n = MapUI::instance()->panel->Find("TopBar/Coins");
        return n ? n->GetComponent<CoinUI>() : nullptr;
    }
    int shown(const CurrencyCounter* counter) const { return std::stoi(counter->valueText->GetText()); }
    bool tap(engine::Node* node) {
        auto p = engine::Raycaster::RectPointToScreen(node);
        if (!p) return false;
        engine::EventSystem::Current()->InjectTap(0, *p);
        return true;
    }
    int analytics(const std::string& event) const {
        std::ifstream in(root / "data" / "analytics.jsonl");
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find("\"event\":\"" + event + "\"") != std::string::npos;
        return n;
    }
    void at(const char* when) { clock->Set(*engine::DateTime::Parse(when)); }

    std::shared_ptr<engine::ManualTime> clock =
        std::make_shared<engine::ManualTime>(*engine::DateTime::Parse("2026-12-23 10:00:00"));
    DataManager* dm = nullptr;
    GameManager* gm = nullptr;
    FlyPool* pool = nullptr;
    std::vector<std::string> errors;
};
