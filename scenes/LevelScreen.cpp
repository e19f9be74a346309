#include "scenes/LevelScreen.h"

#include "board/BoardSounds.h"
#include "board/GroupGenerator.h"
#include "board/Hand.h"
#include "board/PeekButton.h"
#include "board/SlotGenerator.h"
#include "board/TrayReach.h"
#include "cutter/LevelRandom.h"
#include "cutter/TrayPacker.h"
#include "engine/core/Application.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "progress/ButtonClick.h"
#include "progress/GameManager.h"
#include "progress/Motion.h"
#include "rewards/ClaimGemUI.h"
#include "rewards/CoinUI.h"
#include "rewards/ShopPanel.h"
#include "scenes/LevelLayout.h"
#include "scenes/LevelScreenPanels.h"
#include "scenes/PiecePrefabs.h"
#include "scenes/RewardScreens.h"
#include "scenes/Theme.h"
#include "scenes/ThemeArt.h"
#include "screens/ChangeSceneEffect.h"
#include "screens/CoinCollect.h"
#include "screens/InGameOffer.h"
#include "screens/LevelUI.h"
#include "screens/LostPanel.h"
#include "screens/MirroredRow.h"
#include "screens/OptionButtonsPanel.h"
#include "screens/StarUI.h"
#include "screens/UIAppear.h"
#include "services/AdsManager.h"
#include "services/BridgeController.h"

namespace scenes {

using engine::Color;
using engine::Node;
using engine::Vector2;

namespace {

constexpr float kTopBandY = 75;       // the top bar's centre below the top edge
constexpr float kShineTilt = 18;      // degrees
constexpr float kTitleWidth = 480;    // clear of the top bar's counters on both sides
constexpr float kRowButton = 130;     // 48 dp: the 1080-unit canvas spans a phone of about 400 dp

engine::Button* buttonOf(Node* node) { return node ? node->GetComponent<engine::Button>() : nullptr; }

// Binds a button to an operation of the controller, with the game's click sound.
template <class Fn>
engine::Button* bind(Node* node, SlotGenerator* board, Fn fn) {
    engine::Button* button = buttonOf(node);
    if (!button) return nullptr;
    node->AddComponent<ButtonClick>();
    engine::Ref<SlotGenerator> ref(board);
    button->onClick.Add([ref, fn] {
        if (ref) fn(*ref.get());
    });
    return button;
}

Node* stretched(Node* parent, const char* name, Vector2 size) {
    Node* n = parent->AddChild(name);
    n->SetRectSize(size);
    engine::Anchor::Stretch(n);
    return n;
}

// A bar across the canvas pinned to its top or bottom edge.
Node* band(Node* parent, const char* name, float y, float height, bool top) {
    Node* n = parent->AddChild(name);
    n->SetRectSize({LevelLayout::kCanvasWidth, height});
    n->SetLocalPosition({0, y});
    engine::Anchor::Pin(n, {0.5f, top ? 1.0f : 0.0f});
    return n;
}

// The board container: slot layer, finished picture with frame and shine, flying star.
void buildBoard(Node* panel, SlotGenerator* board) {
    Node* container = panel->AddChild("Board");
    container->SetLocalPosition(LevelLayout::kTall.boardPos);
    board->boardContainer = container;
    Node* slotLayer = container->AddChild("Slots");
    board->slotGroup = slotLayer->AddComponent<engine::CanvasGroup>();
    board->slotPrefab = MakeBoardSlotPrefab();
    board->originSlot = board->slotPrefab.Instantiate<PolygonSlot>(slotLayer);
    board->originSlot->GetNode()->SetActive(false);

    Node* frame = container->AddChild("PictureFrame");
    frame->SetRectSize({748, 748});
    auto* frameImage = frame->AddComponent<engine::Image>();
    frameImage->SetSprite(Theme::Sprites().small);
    frameImage->SetType(engine::Image::Type::sliced);
    frameImage->SetColor(Color::Hex(0xffffff, 0));
    frameImage->SetRaycastTarget(false);
    board->pictureFrame = frameImage;

    Node* pictureNode = container->AddChild("Picture");
    pictureNode->SetRectSize({720, 720});
    auto* picture = pictureNode->AddComponent<engine::RawImage>();
    picture->SetColor(Color::Hex(0xffffff, 0));
    picture->SetRaycastTarget(false);
    pictureNode->AddComponent<engine::RectMask>();  // the shine stays on the picture
    board->picture = picture;
    // The shine waits at the picture's left edge with its streak just outside it (clipped away), and
    // sweeps across when its holder moves right.
    Node* shine = pictureNode->AddChild("Shine");
    Node* streak = shine->AddChild("Streak");
    streak->SetRectSize({150, 1400});
    streak->SetLocalPosition({-330, 0});
    streak->SetLocalRotation(kShineTilt);
    auto* glow = streak->AddComponent<engine::Image>();
    glow->SetSprite(Theme::Sprites().glow);
    glow->SetColor(Color::Hex(0xffffff, 0.7f));
    glow->SetRaycastTarget(false);
    board->lightEffect = shine;

    Node* star = Theme::MakeIcon(container, EIcon::star, 200);
    star->SetName("FlyingStar");
    board->starFlyImage = star->GetComponent<engine::Image>();
    star->SetActive(false);
}

void buildTray(Node* panel, SlotGenerator* board) {
    // Under the pieces and over the board: touches that miss every cell come here, and a tray piece
    // within reach takes them.
    Node* reachArea = stretched(panel, "TrayReach", panel->RectSize());
    reachArea->AddComponent<engine::Image>()->SetColor(Color::Hex(0x000000, 0));
    auto* reach = reachArea->AddComponent<TrayReach>();
    Node* tray = panel->AddChild("Tray");
    auto* generator = tray->AddComponent<GroupGenerator>();
    reach->tray = generator;
    generator->groupPrefab = MakePiecePrefab();
    generator->originGroup = generator->groupPrefab.Instantiate<PolygonGroup>(tray);
    generator->originGroup->groupScale = LevelLayout::kGroupScale;
    generator->originGroup->GetNode()->SetActive(false);
    generator->trayArea = [](float pictureHeight) {
        GameManager* gm = GameManager::instance();
        return LevelLayout::TrayAreaOnScreen(gm ? gm->screenRatio() : 16.0f / 9.0f, pictureHeight);
    };
    generator->pack = [](const std::vector<GroupGenerator::Footprint>& footprints, engine::RectF area, uint64_t seed) {
        LevelRandom random(seed);
        return TrayPacker::Pack(footprints, area, random);
    };
    board->groupGenerator = generator;
}

// The top bar: back, the coin counter, and the star display where the back button was (it appears
// as the back button fades out at the end).
Node* buildTopBar(Node* controls, SlotGenerator* board, LevelScreenControls* refs, float top) {
    Node* bar = band(controls, "TopBar", top - kTopBandY, 150, true);
    Node* back = Theme::MakeIconButton(bar, EIcon::back, EButtonStyle::light, LevelLayout::kBackButtonSize);
    back->SetName("BackButton");
    back->SetLocalPosition({LevelLayout::kBackButtonX, kTopBandY - LevelLayout::kBackButtonBelowTop});
    refs->backBtn = bind(back, board, [](SlotGenerator& b) { b._Back(); });
    board->backBtn = refs->backBtn;
    board->backBtnGroup = back->AddComponent<engine::CanvasGroup>();

    Node* coins = Theme::MakeCounter(bar, EIcon::coin, "0", 230);
    coins->SetName("Coins");
    coins->SetLocalPosition({395, 0});
    auto* coinUI = coins->AddComponent<CoinUI>();
    coinUI->valueText = coins->Find("Value")->GetComponent<engine::Text>();
    coinUI->icon = coins->Find("Icon");
    coinUI->sfxClip = BoardSounds::Clip("coin");
    coinUI->avaiableAdsObj = MakeAdBadge(coins, {60, -50});  // under the pill: the screen edge is above it
    MakeShopDoor(coins);

    Node* stars = Theme::MakeCounter(bar, EIcon::star, "0", 230);
    stars->SetName("Stars");
    stars->SetLocalPosition({-395, 0});
    board->starGroup = stars->AddComponent<engine::CanvasGroup>();
    board->starGroup->SetAlpha(0);
    auto* starUI = stars->AddComponent<StarUI>();
    starUI->valueText = stars->Find("Value")->GetComponent<engine::Text>();
    starUI->icon = stars->Find("Icon");
    return coins->Find("Icon");
}

// The finished picture the eye button shows at full colour over the board and its pieces.
engine::RawImage* buildPeekOverlay(Node* panel) {
    Node* node = panel->AddChild("Peek");
    auto* image = node->AddComponent<engine::RawImage>();
    image->SetColor(Color::Hex(0xffffff, 0));
    image->SetRaycastTarget(false);
    node->SetActive(false);
    return image;
}

void buildPlayRow(Node* bottom, SlotGenerator* board, LevelScreenControls* refs, engine::RawImage* peekOverlay) {
    const float height = LevelLayout::kTall.playRowHeight;
    // The buttons sit high enough in their row that the advert banner along the bottom leaves them
    // and the hint's price clear, on the short layout too.
    OptionButtonsPanel* row = MakeOptionRow(bottom, "PlayRow", height, 80);
    board->playBtns = row;
    Node* buttons = row->GetNode()->Find("Buttons");

    Node* restart = Theme::MakeIconButton(buttons, EIcon::replay, EButtonStyle::secondary, kRowButton);
    restart->SetName("RestartButton");
    restart->SetLocalPosition({-390, 0});
    refs->restartBtn = bind(restart, board, [](SlotGenerator& b) { b._Restart(); });

    // A 48 dp target, like the other buttons of the row.
    Node* eye = Theme::MakeIconButton(buttons, EIcon::eye, EButtonStyle::light, kRowButton);
    eye->SetName("PeekButton");
    eye->SetLocalPosition({-215, 0});
    eye->AddComponent<ButtonClick>();
    auto* peek = eye->AddComponent<PeekButton>();
    peek->board = board;
    peek->overlay = peekOverlay;
    // While the picture shows, every piece (in the tray and on the board) dims under it.
    if (board->groupGenerator) peek->pieces = board->groupGenerator->GetNode()->AddComponent<engine::CanvasGroup>();
    refs->peekBtn = eye->GetComponent<engine::Button>();

    Node* counter = buttons->AddChild("Counter");
    counter->SetRectSize({260, 100});
    auto* pill = counter->AddComponent<engine::Image>();
    pill->SetSprite(Theme::Sprites().track);
    pill->SetType(engine::Image::Type::sliced);
    pill->SetColor(Palette::chip);
    pill->SetRaycastTarget(false);
    auto* text = counter->AddComponent<engine::Text>();
    text->SetShrinkToFit(true);  // "Moves: 24" in a longer language stays on the pill
    text->SetFont(Fonts::bold);
    text->SetFontSize(FontSizes::body);
    text->SetColor(Palette::textLight);
    auto* appear = counter->AddComponent<UIAppear>();
    appear->startValue = {1.25f, 1.25f};
    appear->fading = false;
    counter->SetActive(false);
    board->ruleText = text;
    board->ruleTextSize = FontSizes::body;

    Node* hint = Theme::MakeIconButton(buttons, EIcon::hint, EButtonStyle::gold, kRowButton);
    hint->SetName("HintButton");
    hint->SetLocalPosition({390, 0});
    refs->hintBtn = bind(hint, board, [](SlotGenerator& b) { b._Hint(); });
    board->hintBtn = refs->hintBtn;
    Node* price = Theme::MakeCounter(hint, EIcon::coin, "25", 150);
    price->SetLocalScale(0.7f);
    price->SetLocalPosition({0, -82});

    Node* pointer = buttons->AddChild("HintPointer");
    pointer->SetLocalPosition({390, 150});
    Node* arrow = Theme::MakeIcon(pointer, EIcon::hand, 110, Palette::textLight);
    arrow->SetLocalRotation(180);
    Theme::AddTextShadow(arrow, 5);
    Motion::Bob(arrow, 0, -26, 0.45f);
    pointer->SetActive(false);
    board->hintHand = pointer;
    // Last, once every button of the row stands in its right-handed place.
    buttons->AddComponent<MirroredRow>();
}

void buildFinishRow(Node* bottom, SlotGenerator* board, LevelScreenControls* refs) {
    OptionButtonsPanel* row = MakeOptionRow(bottom, "FinishRow", 470, 110);
    board->finishBtns = row;
    Node* buttons = row->GetNode()->Find("Buttons");
    Node* home = Theme::MakeIconButton(buttons, EIcon::home, EButtonStyle::secondary, 130);
    home->SetName("HomeButton");
    home->SetLocalPosition({-340, 0});
    refs->homeBtn = bind(home, board, [](SlotGenerator& b) { b._Close(); });
    board->homeBtn = home;
    Node* next = Theme::MakeButton(buttons, "Continue", EButtonStyle::success, {440, 140});
    next->SetName("ContinueButton");
    refs->continueBtn = bind(next, board, [](SlotGenerator& b) { b._Continue(); });
    Node* replay = Theme::MakeIconButton(buttons, EIcon::replay, EButtonStyle::primary, 130);
    replay->SetName("ReplayButton");
    replay->SetLocalPosition({340, 0});
    refs->replayBtn = bind(replay, board, [](SlotGenerator& b) { b._Replay(); });
    board->replayOptionBtn = replay;
}

void wireClips(SlotGenerator* board) {
    board->countClip = BoardSounds::Clip("tick");
    board->timeOutClip = BoardSounds::Clip("timeout");
    board->checkPassClip = BoardSounds::Clip("fit");
    board->starAppearClip = BoardSounds::Clip("star_appear");
    board->addStarClip = BoardSounds::Clip("star_add");
    board->hintClip = BoardSounds::Clip("hint");
}

// The services facade and the interstitial wrapper live for the whole run; a screen built on its
// own (tests, tools) gets them here.
void ensureServices(engine::Scene& scene) {
    if (!Quarvel::Bridge::BridgeController::instance())
        scene.CreateNode(SingletonDisplayName("BridgeController"))->AddComponent<Quarvel::Bridge::BridgeController>();
    if (!AdsManager::instance() && !engine::Application::Current()->FindObjectOfType<AdsManager>())
        scene.CreateNode(SingletonDisplayName("AdsManager"))->AddComponent<AdsManager>();
}

}  // namespace

Node* BuildLevelScreen(Node* canvas) {
    Vector2 size = canvas->RectSize();
    if (size.x <= 0 || size.y <= 0) size = engine::Canvas::SizeForScreen();
    const float top = size.y * 0.5f;

    Node* root = stretched(canvas, SingletonDisplayName("SlotGenerator").c_str(), size);
    root->SetActive(false);  // everything is wired before anything wakes
    auto* board = root->AddComponent<SlotGenerator>();
    auto* refs = root->AddComponent<LevelScreenControls>();
    refs->board = board;
    board->optionPlayHeight1 = static_cast<int>(LevelLayout::kTall.playRowHeight);
    board->optionPlayHeight2 = static_cast<int>(LevelLayout::kShort.playRowHeight);
    board->boardPosTall = LevelLayout::kTall.boardPos;
    board->boardPosShort = LevelLayout::kShort.boardPos;

    Node* panel = stretched(root, "Panel", size);
    board->panel = panel;
    // The screen takes every touch that no control of its own takes: the screens below stay quiet.
    panel->AddComponent<engine::Image>()->SetColor(Color::Hex(0x000000, 0));
    Theme::MakeBackground(panel);
    buildBoard(panel, board);
    buildTray(panel, board);
    engine::RawImage* peekOverlay = buildPeekOverlay(panel);
    board->hand = AddTutorialHand(panel)->GetComponent<Hand>();

    Node* titleBand = band(panel, "TitleBand", top - kTopBandY, 150, true);
    Node* title = Theme::MakeTitle(titleBand, "", 56);
    // One line between the counters (the coin counter's icon reaches 258 units from the centre, the
    // star display's end 280): a long title shrinks rather than wrapping towards the top edge.
    // Tall enough for two smaller lines where a language's title is much longer.
    title->SetRectSize({kTitleWidth, 140});
    title->GetComponent<engine::Text>()->SetShrinkToFit(true);
    board->contentText = title->GetComponent<engine::Text>();
    board->contentTextSize = 56;
    board->contentTextOriginPos = {0, 0};

    Node* controls = stretched(panel, "Controls", size);
    board->canvasGroup = controls->AddComponent<engine::CanvasGroup>();
    Node* coinIcon = buildTopBar(controls, board, refs, top);
    Node* bottom = band(controls, "Bottom", -top, 0, false);
    Node* coinArea = bottom->AddChild("CoinArea");
    coinArea->SetLocalPosition({0, 710});
    CoinCollect* collect = MakeCoinCollect(coinArea, coinIcon);
    board->coinCollect = collect;
    refs->claimCoinsBtn = collect->noThanksBtn;
    buildPlayRow(bottom, board, refs, peekOverlay);
    buildFinishRow(bottom, board, refs);

    LostPanelButtons leave;
    LostPanel* lost = MakeLostPanel(panel, leave);
    board->lostPanel = lost;
    refs->reviveBtn = lost->reviveBtn;
    refs->lostContinueBtn = leave.continueBtn;
    for (engine::Button* b : {leave.continueBtn, leave.closeBtn})
        if (b) bind(b->GetNode(), board, [](SlotGenerator& s) { s._Close(); });
    board->inGameOffer = MakeInGameOffer(panel, coinIcon);

    auto* app = engine::Application::Current();
    EnsureFlyPool(*canvas->GetScene());
    ClaimGemUI* claim = app->FindObjectOfType<ClaimGemUI>();
    board->claimGem = claim ? claim : BuildClaimGemUI(canvas);
    static const auto bigGem = ThemeArt::Gem(Metrics::rewardGem);  // the reward panel shows a picture at its own size
    board->dailyPuzzleIcon = bigGem;
    // A hint the player cannot pay for opens the shop, so there is always somewhere to get coins.
    board->hintErrorEvt.Add([] {
        if (ShopPanel* shop = ShopPanel::instance()) shop->Open();
    });
    ChangeSceneEffect* cover = app->FindObjectOfType<ChangeSceneEffect>();
    board->sceneChange = cover ? cover : MakeScreenCover(*canvas->GetScene());
    board->instantCloseLevelList = [] {
        if (LevelUI* list = LevelUI::instance()) list->InstantClose();
    };
    board->levelListShown = [] {
        LevelUI* list = LevelUI::instance();
        return list && list->panel && list->panel->ActiveInHierarchy();
    };
    wireClips(board);
    ensureServices(*canvas->GetScene());

    panel->SetActive(false);
    root->SetActive(true);
    return root;
}

}  // namespace scenes
