// Board building and the opening of a level: layout, title, rule, board and tray, and the controls
// fading in.
#include "board/SlotGenerator.h"

#include "engine/ui/TextFit.h"

#include "board/LevelInPlay.h"
#include "board/PolygonDrag.h"
#include "board/PolygonGroup.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/tween/NodeTweens.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/Motion.h"

namespace {

// Compared with the ratio from screenRatioNow(): only a value above 1.7 selects the tall layout,
// exactly 1.7 the short one.
constexpr float kTallRatio = 1.7f;
const engine::Vector2 kTitleStart{0, -790};
// Played one after another, the steps take 0.5 + 0.5 + 0.69 + 0.5 = 2.19 s.
constexpr float kTitlePop = 0.5f, kTitleWait = 0.5f, kTitleRise = 0.69f, kControlsFade = 0.5f;
constexpr float kBackFade = 0.3f;
// SlotGeneratorHelp.cpp holds its own constant of the same name for the charge itself. Change both
// together, or the pointer will invite a player who cannot pay.
constexpr int kHintPrice = 25;
constexpr float kFrameMargin = 14;  // the frame shows around the finished picture

// Without a GameManager 16/9 stands in, about 1.78, which counts as tall.
float screenRatioNow() {
    GameManager* gm = GameManager::instance();
    return gm ? gm->screenRatio() : 16.0f / 9.0f;
}
float layoutScaleNow() {
    GameManager* gm = GameManager::instance();
    return gm ? gm->scaleRatio() : (screenRatioNow() < kTallRatio ? 0.7f : 1.0f);
}
EGameMode playModeNow() {
    GameManager* gm = GameManager::instance();
    return gm ? gm->lastPlayMode() : EGameMode::campaign;
}

}  // namespace

SlotGenerator::SlotGenerator() = default;

// ------------------------------------------------------------------------------------------ board

PolygonSlot* SlotGenerator::GetSlot() {
    // Scans from the start of the pool, so the slot handed out must be shown before the next call;
    // while it stays hidden it would be found free and handed out again.
    size_t from = 0;
    return takeSlot(from);
}

PolygonSlot* SlotGenerator::takeSlot(size_t& from) {
    PolygonSlot* origin = originSlot.get();
    // Copies are put beside the template, so a template without a parent gives no slot, even if
    // the pool has free ones.
    if (!origin || !slotPrefab || !origin->GetNode()->Parent()) return nullptr;
    // The pool rule (the first member not shown, else a new copy at the end), scanning from `from`:
    // the caller vouches that every member before it is shown or already handed out.
    for (; from < slotsPool.size(); ++from)
        if (PolygonSlot* member = slotsPool[from]; member && !member->GetNode()->ActiveInHierarchy()) return slotsPool[from++];
    PolygonSlot* copy = slotPrefab.Instantiate<PolygonSlot>(origin->GetNode()->Parent());
    if (!copy) return nullptr;
    copy->normalSize = origin->normalSize;  // a copy carries the template's values
    slotsPool.push_back(copy);
    // The copy just added is in use as well, so the cursor goes past it and the next call makes
    // another copy without a scan.
    from = slotsPool.size();
    return copy;
}

bool SlotGenerator::BuildBoard(const LevelData& level) {
    // Hiding the previous board is what returns its slots to the pool, since takeSlot() takes a
    // hidden member as free. This must come before the first takeSlot() below.
    for (PolygonSlot* slot : slots) {
        slot->Reset();
        slot->GetNode()->SetActive(false);
    }
    slots.clear();
    data = &level;
    const engine::Vector2 offset{static_cast<float>(level.posOffset.x), static_cast<float>(level.posOffset.y)};
    bool complete = true;
    // The slots are placed while hidden, their edges settled, then shown once each. Every slot taken
    // is in use, so the next free one lies after it: the pool is walked once per build.
    size_t from = 0;
    for (const GroupData& group : level.groupDatas) {
        for (const PolygonData& cell : group.polygonDatas) {
            PolygonSlot* slot = takeSlot(from);
            if (!slot) {
                engine::Log::Error("SlotGenerator: no slot template wired, board of map " +
                                   std::to_string(level.mapID) + " level " + std::to_string(level.levelID) +
                                   " left incomplete");
                // The slots placed so far are kept: their edges are still settled and they are
                // shown, and only the return value tells that cells are lacking.
                complete = false;
                break;
            }
            slot->Place(cell.posID, offset, level.scaleRatio, 1);
            slots.push_back(slot);
        }
        if (!complete) break;
    }
    // Needs the full list of placed slots, since an edge is hidden only when the slot on its other
    // side is found too.
    calculateNeighbors();
    for (PolygonSlot* slot : slots) slot->GetNode()->SetActive(true);
    return complete;
}

void SlotGenerator::calculateNeighbors() {
    if (!data || !originSlot) return;
    // Each slot's edges are set once, to what its neighbours leave of them.
    std::vector<unsigned> hidden(slots.size(), 0);
    // The width is the template's, brought to the level's scale: 100 at a scale of 0.5 gives 50.
    ForEachNeighbourPair(slots, originSlot->normalSize.x * data->scaleRatio, [&](size_t i, size_t j, float angle) {
        hidden[i] |= PolygonSlot::FacingEdge(angle, false);
        hidden[j] |= PolygonSlot::FacingEdge(angle, true);
    });
    for (size_t i = 0; i < slots.size(); ++i) slots[i]->ShowEdges(hidden[i]);
}

// ---------------------------------------------------------------------------------------- opening

void SlotGenerator::layOut(bool tall) {
    if (boardContainer) {
        boardContainer->SetLocalScale(layoutScaleNow());
        boardContainer->SetLocalPosition(tall ? boardPosTall : boardPosShort);
    }
    // The tray is scaled exactly as the board, so that a lifted piece (twice its tray size) is board size.
    if (groupGenerator) groupGenerator->GetNode()->SetLocalScale(layoutScaleNow());
    if (engine::Node* collect = coinCollect.node()) {
        collect->SetRectSize(tall ? engine::Vector2{1080, 300} : engine::Vector2{1080, 169});
        collect->SetLocalPosition(tall ? engine::Vector2{0, -89} : engine::Vector2{0, -30});
    }
    // Only stored here; generate() opens the play buttons at this height, so the layout has to be
    // set before it runs.
    optionPlayHeight = tall ? optionPlayHeight1 : optionPlayHeight2;
}

// Sets the screen up while its controls are invisible and deaf to touches, then builds the play
// with generate(), and lets open() bring in the title and the controls. The play's counters and
// flags come last, once board and tray stand.
void SlotGenerator::Generate(const LevelData& level, std::shared_ptr<engine::Texture> texture,
                             const std::string& categoryName, int levelCount, int levelNumber) {
    engine::Log::Info("level opened: collection " + std::to_string(level.mapID) + ", level " +
                      std::to_string(level.levelID));
    const bool tall = screenRatioNow() > kTallRatio;
    layOut(tall);
    if (panel) panel->SetActive(true);
    // These three stay off until the last tween of open() ends or EndOpening() cuts it short;
    // AcceptsTouches() is false until then.
    if (canvasGroup) {
        canvasGroup->SetAlpha(0);
        canvasGroup->SetInteractable(false);
        canvasGroup->SetBlocksRaycasts(false);
    }
    if (contentText) contentText->GetNode()->SetLocalPosition(kTitleStart);
    data = &level;
    if (picture) {
        const engine::Vector2 size{static_cast<float>(level.pictureSize.x), static_cast<float>(level.pictureSize.y)};
        picture->GetNode()->SetRectSize(size);
        // The margin counts on both sides: a picture of 800 × 600 gets a frame of 828 × 628.
        if (pictureFrame) pictureFrame->GetNode()->SetRectSize(size + engine::Vector2{kFrameMargin, kFrameMargin} * 2);
        picture->SetTexture(texture);
        // Without a picture the board simply shows no picture, not a white sheet at the end.
        picture->GetNode()->SetActive(texture != nullptr);
    }
    category = categoryName;
    const EGameMode mode = playModeNow();
    const bool campaign = mode == EGameMode::campaign;
    if (homeBtn) homeBtn->SetActive(campaign);
    if (replayOptionBtn) replayOptionBtn->SetActive(campaign);
    if (mode == EGameMode::daily_challenge) {
        chooseRule();
        if (contentText) contentText->SetKey("Daily Challenge");
    } else {
        // Clears the limit an earlier daily play may have left, and hides its counter;
        // setRuleData() shows it again for daily plays only.
        rule = ERule::normal;
        if (ruleText) ruleText->GetNode()->SetActive(false);
        if (contentText && campaign)
            contentText->SetPattern("{0} {1}/{2}", {engine::i18n::Arg::Key(category), engine::i18n::Arg::Num(levelNumber),
                                                    engine::i18n::Arg::Num(levelCount)});
        else if (contentText)
            contentText->SetKey(category);
    }
    // Runs after the text is set, because the size depends on how long the finished title is.
    if (contentText) engine::TextFit::OneOrTwoLines(*contentText, contentTextSize);
    generate(level, std::move(texture));
    open();

    // Comes before the reference is dropped: HideHand() finds the piece whose tutorial look it
    // must end through currentTutorialGroup.
    stopTutorial();
    setTutorial(false);
    currentTutorialGroup.reset();
    if (level.mapID == 0 && level.levelID == 0 && !DataManager::PlayTest()) {
        setTutorial(true);
        tutorialHandle_ = StartRoutine(tutorialRoutine(true));
    }
    DataManager* dm = DataManager::instance();
    showHintHand(level.mapID == 0 && level.levelID == 1 && dm && dm->coin() >= kHintPrice);
    if (engine::Node* offer = inGameOffer.node()) offer->SetActive(false);

    rightCount = 0;
    playTime = 0;
    waitTime = 30;
    playing = true;
    win = false;
    viewOffer = true;
    firstMove = false;
    // The snap distance follows the size of the cells on screen: a height of 200 at a level scale
    // of 0.5 and a layout scale of 0.7 gives 200 × 0.5 × 0.005 × 0.7 = 0.35.
    space = (originSlot ? originSlot->normalSize.y : 0) * level.scaleRatio * 0.005f * layoutScaleNow();
}

void SlotGenerator::chooseRule() {
    GameManager* gm = GameManager::instance();
    std::string stored = gm ? gm->ruleSet() : std::string();
    // A stored rule is used again, so reopening the challenge does not draw a new one. An empty or
    // unknown name falls through to the draw.
    if (auto named = RuleFromName(stored); !stored.empty() && named) {
        rule = *named;
        return;
    }
    rule = engine::Random::Range(0, 2) == 1 ? ERule::limit_time : ERule::limit_move;
    // Stored at once, so that the next call finds this choice.
    if (gm) gm->setRuleSet(std::string(RuleName(rule)));
}

// Clears the last play first, then builds the board and fills the tray. The rule data comes last
// because its limits are counted from the pieces in the tray.
void SlotGenerator::generate(const LevelData& level, std::shared_ptr<engine::Texture> texture) {
    // A new play of this or another level: what was kept of the last one is gone.
    DropPlayState();
    fingerprint_ = LevelInPlay::Fingerprint(level);
    ++playNumber_;
    moveCount = 0;
    Reset();
    if (finishBtns) finishBtns->Close(nullptr);
    if (playBtns) playBtns->Open(optionPlayHeight);
    if (groupGenerator) groupGenerator->Restart();
    if (backBtnGroup) {
        // A fade left from the last play would otherwise work against this one on the same group.
        engine::KillTween(backFade_);
        backFade_ = engine::tweens::Fade(backBtnGroup.get(), 1, kBackFade);
    }
    BuildBoard(level);
    if (groupGenerator) groupGenerator->Generate(level, texture);
    if (playModeNow() == EGameMode::daily_challenge) setRuleData();
}

void SlotGenerator::Reset() {
    finished = false;
    winRecorded_ = false;
    for (engine::Tween* t : {&boardFade_, &shineTween_}) engine::KillTween(*t);
    // The delayed steps of the last play are stopped here, or they would run into the new one.
    StopRoutine(winHandle_);
    StopRoutine(signalHandle_);
    landStars();
    if (coinCollect) coinCollect->QuickClose();
    if (lostPanel) lostPanel->Reset();
    if (backBtn) backBtn->GetNode()->SetActive(true);
    // Picture and frame turn transparent while the slot layer below turns opaque, so a board left
    // in its won state shows its cells again.
    if (picture) picture->SetColor(tColor.WithAlpha(0));
    if (pictureFrame) pictureFrame->SetColor(tColor.WithAlpha(0));
    if (slotGroup) slotGroup->SetAlpha(1);
    if (starGroup) starGroup->SetAlpha(0);
    if (starFlyImage) starFlyImage->GetNode()->SetActive(false);
    if (lightEffect) {
        float width = picture ? picture->GetNode()->RectSize().x : 0;
        // The shine starts half a picture width to the left: x = -400 for a width of 800.
        // Generate() has already given the picture its new size by then.
        lightEffect->SetLocalPosition({-width / 2, 0});
    }
}

void SlotGenerator::open() {
    engine::Text* title = contentText.get();
    if (!title) return;
    engine::Node* node = title->GetNode();
    engine::KillTween(titleTween_);
    engine::KillTween(fadeTween_);
    opening_ = true;
    node->SetLocalScale(0);
    // The callbacks below run later and may find the controller gone, so they hold a Ref and test
    // it before each use.
    engine::Ref<SlotGenerator> self(this);
    // Each step starts the next from its completion: pop, wait and rise, then the fade.
    // titleTween_ is reused for the rise, so killing titleTween_ and fadeTween_ stops the chain at
    // whatever step it is.
    titleTween_ = Motion::Scale(node, 1, kTitlePop, engine::Ease::OutBack, title).OnComplete([self, node] {
        if (!self) return;
        self->titleTween_ = engine::tweens::LocalMove(node, self->contentTextOriginPos, kTitleRise)
                                .SetEase(engine::Ease::InOutQuart)
                                .SetDelay(kTitleWait)
                                .OnComplete([self] {
                                    if (!self || !self->canvasGroup) return;
                                    self->fadeTween_ = engine::tweens::Fade(self->canvasGroup.get(), 1, kControlsFade)
                                                           .OnComplete([self] {
                                                               if (!self || !self->canvasGroup) return;
                                                               // The opening counts as over only here, together
                                                               // with the controls starting to take touches.
                                                               self->opening_ = false;
                                                               self->canvasGroup->SetInteractable(true);
                                                               self->canvasGroup->SetBlocksRaycasts(true);
                                                           });
                                });
    });
}

void SlotGenerator::EndOpening() {
    if (!opening_) return;
    opening_ = false;
    // The tweens are stopped before the end values are written, so neither can write over them
    // afterwards.
    engine::KillTween(titleTween_);
    engine::KillTween(fadeTween_);
    if (contentText) {
        engine::Node* title = contentText->GetNode();
        title->SetLocalScale(1);
        title->SetLocalPosition(contentTextOriginPos);
    }
    if (canvasGroup) {
        canvasGroup->SetAlpha(1);
        canvasGroup->SetInteractable(true);
        canvasGroup->SetBlocksRaycasts(true);
    }
    // If the tutorial is still in its opening wait, that routine is replaced: the first piece is
    // taught right here, and the new routine only waits for the pieces to be placed. The flag is
    // cleared by hand because the stopped routine never reaches its own line for it. A tutorial
    // already past its wait is left alone.
    if (isTutorial && tutorialWaiting_) {
        StopRoutine(tutorialHandle_);
        tutorialWaiting_ = false;
        tutorialStep = 0;
        if (teachStep()) tutorialHandle_ = StartRoutine(tutorialRoutine(false));
    }
}

void SlotGenerator::setRuleData() {
    reviceChance = 1;
    if (ruleText) ruleText->GetNode()->SetActive(true);
    // Without a tray the level's own list of pieces gives the count.
    const int pieces = groupGenerator ? static_cast<int>(groupGenerator->groups.size())
                                      : (data ? static_cast<int>(data->groupDatas.size()) : 0);
    if (rule == ERule::limit_time) {
        // Five seconds a piece: 12 pieces give 60 s.
        maxTime = timeRemain = 5.0f * static_cast<float>(pieces);
        _time = -1;  // a new play always writes its counter, even with last play's number
        setTimeChange(static_cast<int>(maxTime));
        return;
    }
    if (rule == ERule::limit_move) {
        // One and a half moves a piece, cut to a whole number and then down to an even one: 9
        // pieces give 13.5, then 13, then 12.
        int m = static_cast<int>(1.5f * static_cast<float>(pieces));
        m -= m % 2;
        maxMove = movesRemain = m;
        showCounter("Moves: {0}", m);
    }
}

void SlotGenerator::showCounter(const char* pattern, int value) {
    if (!ruleText) return;
    ruleText->SetPattern(pattern, {engine::i18n::Arg::Num(value)});
    // Fitted anew at every change, since the text's length changes with the number and the
    // translation.
    engine::TextFit::OneOrTwoLines(*ruleText, ruleTextSize);
}

void SlotGenerator::replayCounter() {
    if (!ruleText) return;
    engine::Node* node = ruleText->GetNode();
    // Off and on again gives the node a fresh activation with its text unchanged; it ends up shown
    // even if it was hidden before.
    node->SetActive(false);
    node->SetActive(true);
}

PolygonSlot* SlotGenerator::FindSlot(PosID id) const {
    // Searches the open board only, so spare pool slots left from a larger board are never
    // returned. Callers must expect null for a cell that is not on the board.
    for (PolygonSlot* slot : slots)
        if (slot->GetPosID() == id) return slot;
    return nullptr;
}

bool SlotGenerator::AcceptsTouches() const {
    // `playing` stays true after a win or a loss, so `finished` is tested too. The canvas group's
    // two flags keep touches out during the opening.
    return playing && !finished && panel && panel->ActiveInHierarchy() && canvasGroup &&
           canvasGroup->BlocksRaycasts() && canvasGroup->Interactable();
}

void SlotGenerator::ReleasePicture() {
    // The texture is shared, so its memory is freed only when the last holder lets go; the
    // finished picture and every cell in the tray's pieces have to drop it.
    if (picture) picture->SetTexture(nullptr);
    if (groupGenerator)
        for (PolygonGroup* group : groupGenerator->groups)
            for (PolygonDrag* drag : group->drags) drag->ReleasePicture();
}

std::shared_ptr<engine::Texture> SlotGenerator::pictureTexture() const {
    // Null without a picture node, and also after ReleasePicture() until the next level sets a
    // texture.
    return picture ? picture->GetTexture() : nullptr;
}
