// The level screen as the game builds it, on a headless application with a virtual clock: camera,
// canvas, event system, game-wide state, wallet (an in-memory store) and a sound manager with silent
// clips, so that tests can see which sound played. Tests open levels made in code, press buttons and
// drag pieces with pointer events at screen points, then step the clock to see animations land.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "board/PolygonGroup.h"
#include "board/SlotGenerator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Vibration.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycaster.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/SoundManager.h"
#include "scenes/LevelScreen.h"
#include "screens/LostPanel.h"

class LevelScreenFixture : public ::testing::Test {
protected:
    // The sounds the screen plays, each a silent clip that keeps time.
    static constexpr const char* kClips[] = {"touch", "land", "back", "fit", "hint", "tick", "timeout",
                                             "star_appear", "star_add", "coin", "collect_full", "popup", "click"};

    explicit LevelScreenFixture(int width = 540, int height = 960) : width_(width), height_(height) {}

    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("mosivo-level-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        engine::Resources::SetRoot(folder);
        engine::DataPaths::SetPersistentDataPath(folder / "data");
        engine::Screen::SetSize(width_, height_);
        engine::Prefs::Use(store.get());
        engine::AudioSystem::UseSilent();
        engine::Log::SetQuiet(true);
        engine::Log::SetListener([this](bool isError, const std::string& line) {
            if (isError) errors.push_back(line);
        });
        engine::Vibration::SetListener([this](int ms) { vibrations.push_back(ms); });

        scene = app.CreateScene("main");
        scene->CreateNode("Camera")->AddComponent<engine::Camera>()->SetOrthographicSize(
            static_cast<float>(height_) / static_cast<float>(width_) * 5.4f);
        gm = scene->CreateNode("GameManager")->AddComponent<GameManager>();
        addSoundManager();
        writeContent();
        events = scene->CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
        dm = scene->CreateNode("DataManager")->AddComponent<DataManager>();
        SoundManager::vibration(true);
        canvas = engine::Canvas::Create(*scene)->GetNode();
        root = scenes::BuildLevelScreen(canvas);
        board = root->GetComponent<SlotGenerator>();
        controls = root->GetComponent<scenes::LevelScreenControls>();
        dm->levelPlayer = board;
        picture = std::make_shared<engine::Texture>(720, 720);
        app.Step();
        errors.clear();  // a fixture without content has its catalogue say so; tests count their own lines
    }

    void TearDown() override {
        engine::Log::SetListener(nullptr);
        engine::Log::SetQuiet(false);
        engine::Vibration::SetListener(nullptr);
        engine::Prefs::Use(nullptr);
        engine::Resources::SetRoot({});
        engine::DataPaths::SetPersistentDataPath({});
        engine::Screen::SetSize(540, 960);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // A packaged-content folder for the catalogue, written before the wallet and catalogue wake.
    virtual void writeContent() {}
    void write(const std::string& relative, const std::string& text) {
        auto path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // ---------------------------------------------------------------- levels

    struct Piece {
        std::vector<PosID> cells;
        engine::Vector2 trayPos;
    };
    static LevelData makeLevel(const std::vector<Piece>& pieces, int mapID = 1, int levelID = 3) {
        LevelData level;
        level.scaleRatio = 1;
        level.pictureSize = {720, 720};
        level.posOffset = {150, 150};
        level.mapID = mapID;
        level.levelID = levelID;
        for (const Piece& p : pieces) {
            std::vector<PolygonData> cells;
            for (PosID id : p.cells) cells.emplace_back(id);
            level.groupDatas.emplace_back(p.trayPos, std::move(cells));
        }
        return level;
    }
    // `count` one-cell pieces along row 0, resting side by side in the tray.
    static LevelData singles(int count, int mapID = 1, int levelID = 3) {
        std::vector<Piece> pieces;
        for (int i = 0; i < count; ++i)
            pieces.push_back({{{i, 0}}, {-420.0f + 105.0f * static_cast<float>(i), -330}});
        return makeLevel(pieces, mapID, levelID);
    }

    // Opens `level` as `mode` and lets the 2.19 s opening run to its end. The board keeps the level
    // by reference, as the catalogue owns it in the game; here the fixture keeps every level it opened.
    void open(const LevelData& level, EGameMode mode = EGameMode::campaign, bool waitForControls = true) {
        opened.push_back(std::make_unique<LevelData>(level));
        const LevelData& kept = *opened.back();
        gm->SetPlayMode(mode);
        dm->currentOpenMapID = kept.mapID;
        dm->currentOpenLevelID = kept.levelID;
        board->Generate(kept, picture, "Test", 10, kept.levelID + 1);
        if (waitForControls) app.RunFor(2.3);
    }

    // The daily challenge's rule of today (read first: the first read of a day clears it).
    void setRule(const char* name) {
        gm->ruleSet();
        gm->setRuleSet(name);
    }

    std::vector<std::unique_ptr<LevelData>> opened;

    // ---------------------------------------------------------------- the player's hand

    PolygonGroup* piece(size_t index) const { return board->groupGenerator->groups.at(index); }
    static engine::Node* touchArea(PolygonDrag* cell) { return cell->edge->Find("Touch"); }
    static engine::Vector2 touchPoint(PolygonDrag* cell) {
        return *engine::Raycaster::RectPointToScreen(touchArea(cell));
    }
    static engine::Vector2 screenOf(engine::Vector2 world) { return engine::Camera::Main()->WorldToScreenPoint(world); }

    // Touches the piece's first cell and waits for the lift; returns where the finger is.
    engine::Vector2 lift(PolygonGroup* group) {
        engine::Vector2 finger = touchPoint(group->drags.front());
        events->InjectPointerDown(0, finger);
        app.RunFor(0.15);
        return finger;
    }
    // Moves the finger in a few steps so that the piece's first cell comes over the board slot of
    // cell `target` (its own place by default), then lets go unless told not to.
    engine::Vector2 dragTo(PolygonGroup* group, engine::Vector2 finger, PosID target, bool release = true) {
        PolygonSlot* slot = board->FindSlot(target);
        EXPECT_NE(slot, nullptr);
        if (!slot) return finger;
        engine::Vector2 d = screenOf(slot->GetNode()->Position()) - screenOf(group->drags.front()->GetNode()->Position());
        for (int i = 1; i <= 4; ++i) {
            events->InjectPointerMove(0, finger + d * (static_cast<float>(i) / 4));
            app.Step();
        }
        finger = finger + d;
        if (release) {
            events->InjectPointerUp(0, finger);
            app.RunFor(0.3);
        }
        return finger;
    }
    void place(PolygonGroup* group) { dragTo(group, lift(group), group->drags.front()->posID); }
    void placeAt(PolygonGroup* group, PosID target) { dragTo(group, lift(group), target); }
    // Lifts the piece and lets it go where the finger is, far from the board.
    void dropInTray(PolygonGroup* group) {
        engine::Vector2 finger = lift(group);
        events->InjectPointerMove(0, finger + engine::Vector2{30, 0});
        app.Step();
        events->InjectPointerUp(0, finger + engine::Vector2{30, 0});
        app.RunFor(0.3);
    }
    void press(const engine::Ref<engine::Button>& button) {
        ASSERT_TRUE(button);
        events->InjectTap(0, *engine::Raycaster::RectPointToScreen(button->GetNode()));
    }

    // ---------------------------------------------------------------- what the player hears and sees

    bool playing(const char* clip) const {
        SoundManager* sound = SoundManager::instance();
        auto it = sound->clips.find(clip);
        if (it == sound->clips.end()) return false;
        for (auto& source : sound->asPool)
            if (source && source->Clip() == it->second && source->IsPlaying()) return true;
        return false;
    }
    bool playingError() const {
        for (auto& source : SoundManager::instance()->asPool)
            if (source && source->Clip() == SoundManager::instance()->errorClip && source->IsPlaying()) return true;
        return false;
    }
    std::string counterText() const { return board->ruleText->GetText(); }
    bool counterShown() const { return board->ruleText->GetNode()->ActiveInHierarchy(); }
    bool lostPanelShown() const { return board->lostPanel.node()->ActiveSelf(); }
    std::string lostOffer() const { return board->lostPanel.node()->GetComponent<LostPanel>()->contentText->GetText(); }
    int equippedSlots() const {
        int n = 0;
        for (PolygonSlot* s : board->slots) n += s->IsEquiped() ? 1 : 0;
        return n;
    }

    engine::Application app;
    engine::Scene* scene = nullptr;
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
    std::filesystem::path folder;
    GameManager* gm = nullptr;
    DataManager* dm = nullptr;
    engine::EventSystem* events = nullptr;
    engine::Node* canvas = nullptr;
    engine::Node* root = nullptr;
    SlotGenerator* board = nullptr;
    scenes::LevelScreenControls* controls = nullptr;
    std::shared_ptr<engine::Texture> picture;
    std::vector<std::string> errors;
    std::vector<int> vibrations;

private:
    void addSoundManager() {
        engine::Node* node = scene->CreateNode("SoundManager");
        node->SetActive(false);
        auto* sound = node->AddComponent<SoundManager>();
        for (const char* name : kClips) sound->clips.emplace(name, engine::AudioClip::CreateSilent(name, 0.4));
        sound->errorClip = engine::AudioClip::CreateSilent("error", 0.4);
        sound->victoryClips = {engine::AudioClip::CreateSilent("victory", 1)};
        node->SetActive(true);
    }

    int width_, height_;
};
