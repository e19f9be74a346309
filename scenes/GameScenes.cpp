#include "scenes/GameScenes.h"

#include <functional>

#include "scenes/AdOverlay.h"
#include "scenes/BackKey.h"

#include "board/SlotGenerator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Canvas.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycaster.h"
#include "progress/CameraAutoSize.h"
#include "progress/CatalogueReader.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/Loading.h"
#include "scenes/LevelScreen.h"
#include "scenes/CrossPromotionScreens.h"
#include "scenes/MapScreen.h"
#include "scenes/PuzzleMakerScreen.h"
#include "engine/platform/PictureInput.h"
#include "scenes/OwnPuzzleScreens.h"
#include "screens/OwnPuzzleList.h"
#include "screens/OwnPuzzlesCard.h"
#include "screens/PuzzleMaker.h"
#include "scenes/RateScreens.h"
#include "scenes/RewardScreens.h"
#include "scenes/SceneNames.h"
#include "scenes/ServicesContent.h"
#include "scenes/SoundContent.h"
#include "scenes/Theme.h"
#include "scenes/ThemeArt.h"
#include "rewards/RateGame.h"
#include "screens/CoinCollect.h"
#include "screens/DailyPuzzleRewarding.h"
#include "screens/OptionButtonsPanel.h"
#include "progress/MapData.h"
#include "screens/LevelUI.h"
#include "scenes/NoCollectionsScreen.h"
#include "screens/MapButton.h"
#include "screens/MapUI.h"

namespace scenes {

using engine::Node;

namespace {

void addCamera(engine::Scene& scene) {
    Node* n = scene.CreateNode("Main Camera");
    auto* fit = n->AddComponent<CameraAutoSize>();
    fit->cam = n->AddComponent<engine::Camera>();
}

// Follows the load on the loading screen's bar; the bar moves smoothly even when the load jumps.
class LoadingBar : public engine::Component {
public:
    Loading* loading = nullptr;
    Node* bar = nullptr;
    void Update() override {
        float target = loading && loading->Operation() ? loading->Operation()->progress() / 0.9f : 0.1f;
        shown_ += (std::min(target, 1.0f) - shown_) * 0.25f;
        if (bar) Theme::SetProgress(bar, shown_);
    }

private:
    float shown_ = 0;
};

// Goes with the loading scene: a sound set it started reading and no main scene took is waited for
// and dropped then, before the game can close the audio backend the reads use.
class StartedSounds : public engine::Component {
public:
    void OnDestroy() override { DropStartedSounds(); }
};

template <class T>
void eachBelow(Node* node, const std::function<void(T*)>& fn) {
    for (T* c : node->GetComponents<T>()) fn(c);
    for (const auto& child : node->Children()) eachBelow<T>(child.get(), fn);
}

// The rating prompt and the slider dialog over the screens (under the settings dialog); the map
// screen holds the prompt, and the level screen's option rows and coin panel run its check.
void wireRatePrompt(Node* canvas, MapUI* map, Node* levelScreen) {
    RateGame* prompt = BuildRatePrompt(canvas);
    BuildRateDialog(canvas);
    if (map) map->rateGame = prompt;
    engine::Ref<RateGame> ref(prompt);
    auto check = [ref] { if (ref) ref->Check(); };
    if (!levelScreen) return;
    eachBelow<OptionButtonsPanel>(levelScreen, [&](OptionButtonsPanel* row) { row->rateCheck = check; });
    eachBelow<CoinCollect>(levelScreen, [&](CoinCollect* collect) { collect->rateCheck = check; });
}

// The house banner's "Play" opens the collection it shows, as a tap on its card would (a locked
// one offers its unlock), from the map or a level list. In a level, or while the map's curtain is
// down, it is not offered; while something stands over the map or the list (a popup, the shop, a
// screen change) a tap on it waits for that to go.
void wireBannerPlay(engine::Scene& scene, MapUI* map, LevelUI* levels, SlotGenerator* board) {
    // The overlay of the run, or the one this scene has just built (it wakes with the scene).
    AdOverlay* overlay = AdOverlay::Current();
    if (!overlay)
        if (Node* canvas = scene.FindRoot("AdvertCanvas")) overlay = canvas->GetComponent<AdOverlay>();
    if (!overlay) return;
    engine::Ref<MapUI> mapRef(map);
    engine::Ref<LevelUI> levelsRef(levels);
    engine::Ref<SlotGenerator> boardRef(board);
    overlay->canOpenCollection = [mapRef, boardRef] {
        if (!mapRef || mapRef->curtainUp()) return false;
        return !(boardRef && boardRef->playing);
    };
    overlay->openCollection = [mapRef, levelsRef](int mapID) {
        if (!mapRef) return;
        const engine::Vector2 middle{static_cast<float>(engine::Screen::Width()) / 2,
                                     static_cast<float>(engine::Screen::Height()) / 2};
        Node* top = engine::Raycaster::Raycast(middle);
        const bool listShown = levelsRef && levelsRef->panel && levelsRef->panel->ActiveSelf();
        Node* screen = listShown ? levelsRef->panel : mapRef->panel;
        if (!top || !screen || (top != screen && !top->IsChildOf(screen))) return;
        for (MapButton* card : mapRef->Cards()) {
            if (!card->data() || card->data()->mapID() != mapID) continue;
            if (listShown) levelsRef->InstantClose();
            card->_click();
            return;
        }
    };
}

// The "My puzzles" card and list open the creation panel; a puzzle made or imported shows in both.
void wireOwnPuzzles(PuzzleMaker* maker, OwnPuzzleList* list, MapUI* map) {
    engine::Ref<PuzzleMaker> makerRef(maker);
    engine::Ref<OwnPuzzleList> listRef(list);
    auto create = [makerRef] { if (makerRef) makerRef->Open(); };
    if (list) list->create = create;
    // The browser has no pictures folder: the "+" opens the page's own file input instead, and a
    // share file is downloaded.
    if (maker && engine::PictureInput::Available()) {
        engine::PictureInput::Prepare();
        maker->choosePicture = [] { engine::PictureInput::Choose(); };
    }
    if (list && engine::PictureInput::Available())
        list->download = [](const std::vector<uint8_t>& bytes, const std::string& name) {
            engine::PictureInput::Download(bytes, name);
        };
    OwnPuzzlesCard* card = map && map->topCard ? map->topCard->GetComponent<OwnPuzzlesCard>() : nullptr;
    engine::Ref<OwnPuzzlesCard> cardRef(card);
    if (card) {
        card->create = create;
        card->openList = [listRef] { if (listRef) listRef->Show(); };
    }
    if (maker)
        maker->storedEvt.Add([listRef, cardRef](const std::string&) {
            if (listRef && listRef->shown()) listRef->Refresh();
            if (cardRef) cardRef->Refresh();
        });
}

}  // namespace

void BuildLoadingScene(engine::Scene& scene) {
    // The backdrop this screen wakes with, and the catalogue, are read in the background from the
    // first moment, while this screen is built and shown and the main scene is built behind it.
    ThemeArt::PrefetchBackdrop(engine::Canvas::SizeForScreen(), Palette::backgroundTop, Palette::backgroundBottom);
    std::shared_ptr<CatalogueReader> catalogue = CatalogueReader::Start();
    // The two objects that live for the whole run start here.
    scene.CreateNode(SingletonDisplayName("GameManager"))->AddComponent<GameManager>();
    Node* input = scene.CreateNode("EventSystem");
    input->AddComponent<engine::EventSystem>();
    engine::Application::Current()->DontDestroyOnLoad(input);
    AddServices(scene);

    addCamera(scene);
    Node* canvas = engine::Canvas::Create(scene)->GetNode();
    Theme::MakeBackground(canvas);

    Node* title = Theme::MakeTitle(canvas, "Mosivo", FontSizes::title * 1.3f);
    title->SetLocalPosition({0, 120});
    Node* bar = Theme::MakeProgressBar(canvas, {640, 44}, Palette::gold);
    bar->SetLocalPosition({0, -120});
    Node* note = Theme::MakeLabel(canvas, "Loading…", FontSizes::body, Palette::textLight, {800, 70});
    note->SetLocalPosition({0, -200});

    // The main scene's sounds are read behind the loading screen too, after what it shows itself.
    StartLoadingSounds();

    Node* driver = scene.CreateNode("Loading");
    auto* loading = driver->AddComponent<Loading>();
    loading->offeredCatalogue = catalogue.get();
    CatalogueReader::Offer(std::move(catalogue));
    driver->AddComponent<StartedSounds>();
    auto* follow = driver->AddComponent<LoadingBar>();
    follow->loading = loading;
    follow->bar = bar;
}

void BuildMainScene(engine::Scene& scene) {

    addCamera(scene);
    // A main scene started on its own (tests, tools) still gets the run-wide objects.
    if (!GameManager::instance())
        scene.CreateNode(SingletonDisplayName("GameManager"))->AddComponent<GameManager>();
    if (!engine::EventSystem::Current()) scene.CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
    AddServices(scene);

    AddSoundManager(scene);
    auto* data = scene.CreateNode(SingletonDisplayName("DataManager"))->AddComponent<DataManager>();

    EnsureFlyPool(scene);  // before the counters, which hold back what is still flying
    Node* canvas = engine::Canvas::Create(scene)->GetNode();
    Theme::MakeBackground(canvas);
    // Drawn bottom to top: the home screen, a collection's level list over it, the level screen over
    // both, the reward panels and the shop, and the settings dialog over everything.
    MapUI* map = BuildMapScreen(canvas);
    LevelUI* levels = BuildLevelList(canvas);
    OwnPuzzleList* ownPuzzles = BuildOwnPuzzleList(canvas);
    Node* levelScreen = BuildLevelScreen(canvas);
    BuildClaimCoinUI(canvas);
    BuildShop(canvas);
    if (map && map->panel) {
        Node* homeCoins = map->panel->Find("TopBar/Coins/Icon");
        BuildOfferShop(map->panel, homeCoins);
    }
    // The creation panel of an own puzzle opens over any screen (a picture dropped in a level).
    wireOwnPuzzles(BuildPuzzleMaker(canvas), ownPuzzles, map);
    Node* settings = canvas->Find("SettingsPanel");
    if (settings) settings->SetAsLastSibling();
    wireRatePrompt(canvas, map, levelScreen);
    BuildCrossPromotion(canvas, settings, map && map->panel ? map->panel->Find("TopBar/Settings") : nullptr, levelScreen);
    auto* back = canvas->AddComponent<BackKey>();
    back->settingsPanel = settings;
    back->levelList = levels;
    back->map = map;
    back->board = levelScreen ? levelScreen->GetComponent<SlotGenerator>() : nullptr;

    BuildNoCollectionsScreen(canvas, data);
    data->mapScreen = map;
    data->levelList = levels;
    if (auto* board = levelScreen ? levelScreen->GetComponent<SlotGenerator>() : nullptr) {
        data->levelPlayer = board;
        engine::Ref<LevelUI> levelsRef(levels);
        board->instantCloseLevelList = [levelsRef] { if (levelsRef) levelsRef->InstantClose(); };
        board->levelListShown = [levelsRef] {
            return levelsRef && levelsRef->panel && levelsRef->panel->ActiveInHierarchy();
        };
        // The seventh calendar day pays through the level screen's gem claim panel.
        if (auto* calendar = canvas->GetComponentInChildren<DailyPuzzleRewarding>(true)) calendar->claimGem = board->claimGem;
    }
    wireBannerPlay(scene, map, levels, levelScreen ? levelScreen->GetComponent<SlotGenerator>() : nullptr);
}

void RegisterGameScenes(engine::Application& app) {
    app.RegisterScene(kLoadingScene, BuildLoadingScene);
    app.RegisterScene(kMainScene, BuildMainScene);
}

}  // namespace scenes
