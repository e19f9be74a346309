// The level-play controller: it owns the level screen. It builds the board (one slot per cell, the
// borders between neighbours hidden) and the tray, titles the screen, sets up the rule of the play,
// counts moves, runs the countdown and the coin offer, tests for the win after every landing, plays
// the win sequence, answers the screen's buttons, and gives the hints and the tutorial.
// Its code is spread over SlotGenerator*.cpp by concern: board and opening, play, win, help.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/GroupGenerator.h"
#include "board/Hand.h"
#include "board/LevelData.h"
#include "board/LevelScreenLinks.h"
#include "board/PolygonSlot.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/resources/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "progress/GameHooks.h"
#include "progress/GameModes.h"
#include "progress/Singleton.h"

class PolygonDrag;
class PolygonGroup;

class SlotGenerator : public Singleton<SlotGenerator>, public ILevelPlayer {
public:
    SlotGenerator();

    // ================================================================ scene content
    // The template slot, a hidden child of the board's slot layer; its normalSize is W × H for the
    // whole board. Copies are made from `slotPrefab` next to it and take its normalSize.
    engine::Ref<PolygonSlot> originSlot;
    engine::Prefab slotPrefab;

    engine::Ref<engine::Node> panel;             // the level screen; the controller's first child
    engine::Ref<engine::Node> boardContainer;    // the picture's parent: scaled and placed per layout
    engine::Ref<engine::CanvasGroup> canvasGroup;  // the screen's controls: opacity and touches
    engine::Ref<engine::Text> contentText;       // title
    engine::Ref<engine::Text> ruleText;          // move or time counter
    // The title's and the counter's own sizes: a longer text takes two lines smaller than these.
    float contentTextSize = 56, ruleTextSize = 46;
    engine::Ref<engine::RawImage> picture;       // the finished picture
    engine::Ref<engine::Image> pictureFrame;
    engine::Ref<engine::Button> backBtn;
    // The back button's look fades with the board: a fade group on it (its own image is left to the
    // button's pressed and disabled tints).
    engine::Ref<engine::CanvasGroup> backBtnGroup;
    engine::Ref<engine::Button> hintBtn;         // shown disabled while the tutorial runs
    engine::Ref<engine::Node> homeBtn, replayOptionBtn;  // campaign only
    engine::Ref<engine::CanvasGroup> slotGroup;  // the board's opacity
    engine::Ref<engine::CanvasGroup> starGroup;  // the star display; its first child is the star's goal
    engine::Ref<engine::Node> lightEffect;       // the shine over the finished picture
    engine::Ref<engine::Image> starFlyImage;
    engine::Ref<GroupGenerator> groupGenerator;  // the tray
    engine::Ref<engine::Node> hintHand;          // the pointer at the hint button
    engine::Ref<Hand> hand;                      // the tutorial hand
    std::shared_ptr<engine::Sprite> dailyPuzzleIcon;

    Link<ICoinCollect> coinCollect;
    Link<ICoinOffer> inGameOffer;
    Link<ILostPanel> lostPanel;
    Link<IOptionRow> playBtns, finishBtns;
    Link<ISceneChange> sceneChange;              // the covered screen change
    Link<IGemReward> claimGem;
    // Hides the level list and shows the map again at once.
    std::function<void()> instantCloseLevelList;
    // Whether the level list is shown under the level screen: a level played from the list goes
    // back to it; one played from its collection's card (or opened by the game) goes back to the map.
    std::function<bool()> levelListShown;

    std::shared_ptr<engine::AudioClip> countClip, timeOutClip, checkPassClip, starAppearClip, addStarClip, hintClip;

    // Layout numbers (canvas units).
    int optionPlayHeight1 = 390, optionPlayHeight2 = 330, finishHeight2 = 350;
    int optionPlayHeight = 390;
    engine::Vector2 boardPosTall{0, 360}, boardPosShort{0, 268};  // the board container's place
    engine::Vector2 contentTextOriginPos;        // the title's resting place
    engine::Color tColor{1, 1, 1, 1};

    engine::Event<> hintErrorEvt;                // a hint the player could not pay for

    // ================================================================ board (SlotGenerator.cpp)
    std::vector<PolygonSlot*> slots;      // board order: pieces in file order, cells in file order
    std::vector<PolygonSlot*> slotsPool;  // every slot copy ever made; none is destroyed
    const LevelData* data = nullptr;      // the open level, owned by the catalogue (or the caller)

    // Rebuilds the board for `level` (kept by pointer; it must outlive the board): resets and hides
    // the previous slots, places one slot per cell in board order, hides the inner borders, then
    // shows the slots. False (logged) when the slot template is not wired.
    bool BuildBoard(const LevelData& level);
    PolygonSlot* GetSlot();
    // Shows each slot's edges but those facing a neighbour on the board.
    void calculateNeighbors();

    // ================================================================ opening (SlotGenerator.cpp)
    // Opens a level: layout, title, rule, board and tray, then the controls fade in over 2.19 s.
    // `levelNumber` is the 1-based number shown, `levelCount` the collection's size. `data` must
    // outlive the play (the catalogue owns it).
    void Generate(const LevelData& data, std::shared_ptr<engine::Texture> texture, const std::string& category,
                  int levelCount, int levelNumber) override;

    // ================================================================ play (SlotGeneratorPlay.cpp)
    // The fit test of one piece where it is now: highlights the free slots under its cells when
    // every cell is over one, else clears them. The fit sound plays when it comes to fit somewhere new.
    void ScanEquip(const std::vector<PolygonDrag*>& cells);
    // Puts the cells of the last fitting piece into their highlighted slots; false when none fitted.
    bool CheckEquip();
    // The win test, after every landing: records the win and starts the win sequence 0.5 s later.
    bool CheckWin();
    // Counts one move (a piece landed somewhere new, or a hint).
    void Move();
    void CheckMove(bool correct);
    void continuePlayTime(float amount);
    void continuePlayMove(int amount);
    // The whole seconds shown by the countdown; writing ticks in the last five seconds.
    int timeChange() const { return _time; }
    void setTimeChange(int value);
    // How much of the picture is right: board slots holding their own cell over all slots.
    float rightPercent() const;

    void Update() override;

    // Buttons of the level screen.
    void _Back();
    void _Close();
    void _Replay();
    void _Restart();
    void _Continue();

    // ================================================================ win (SlotGeneratorWin.cpp)
    void winning();
    void viewFinalPicture();
    // The star pops over the picture, flies to the star display and lands on the star counter; then
    // `callback` runs (may be empty). The star of a rewarded win was credited by the win test and
    // only lands here; a star that was not is added to the wallet on landing.
    void AddStar(std::function<void()> callback);

    // ================================================================ kept play (SlotGeneratorResume.cpp)
    // Writes the state of the play (LevelInPlay) to the store; the frame's commit takes it to the
    // disk. Called after every landing, return to the tray, hint, revive, move and countdown second.
    void KeepPlayState();
    // Forgets the kept play: the level was won, opened afresh or left by the player.
    void DropPlayState();
    bool ResumeKeptPlay() override;
    // The finished picture and the cells let go of the level's picture: on leaving the level screen
    // (the next opening reads it again) and before the next level's picture is read.
    void ReleasePicture() override;
    int moveCount = 0;  // moves counted in this play

    // ================================================================ help (SlotGeneratorHelp.cpp)
    void _Hint();
    void PlayTutorial();
    void ViewTutorialSlots();
    void HideHand();
    void CheckTutorialStep(PolygonGroup* group);
    bool handShown() const;
    // Starts or ends the tutorial state of this play; the hint button is disabled while it lasts.
    void setTutorial(bool on);

    // ================================================================ play state
    bool playing = false;        // a level is open and has not been left
    bool finished = false;       // won, or lost and waiting in the lost panel: touches and timers stop
    bool win = false;
    // Counts the plays begun (each opening of a level and each replay); a play has one win at most.
    int playNumber() const { return playNumber_; }
    int rightCount = 0;
    bool getReward = false;
    std::string category;
    ERule rule = ERule::normal;
    bool firstMove = false;
    int maxMove = 0, movesRemain = 0;
    float maxTime = 0, timeRemain = 0;
    int reviceChance = 0;
    int playTime = 0;
    double checkTime = 0;
    float waitTime = 30;
    bool viewOffer = true;

    // Snap state of the piece being handled.
    std::vector<PolygonSlot*> viewSlots;
    std::vector<PolygonDrag*> drags;
    float space = 0;             // snap distance, world units
    int passCount = 0;
    bool playScanSfx = false;
    float dist = 0;

    // Help state.
    bool hintEquiping = false;
    float autoHint = 0;
    float viewHint = 0;
    bool isTutorial = false;
    engine::Ref<PolygonGroup> currentTutorialGroup;
    int tutorialStep = 0;
    bool tutorialRight = false;
    engine::Tween tweener, tweener1;

    // Whether the level screen takes the player's touches now (open, controls faded in, not over).
    bool AcceptsTouches() const;
    // The level's opening: the title pops up and rises, then the controls fade in (2.19 s). The
    // player's first touch during it cuts it short: the title is at its place, the controls are
    // shown and take touches, and in the tutorial the first piece is taught at once, so the touch
    // that cut it short can already take a piece.
    bool Opening() const { return opening_; }
    void EndOpening();
    // The first board slot of cell `id` (board order), or none: where that cell belongs.
    PolygonSlot* FindSlot(PosID id) const;
    // The texture of the finished picture (what a replay rebuilds the cells from).
    std::shared_ptr<engine::Texture> pictureTexture() const;

private:
    // GetSlot from pool index `from` on; `from` moves past the slot handed out.
    PolygonSlot* takeSlot(size_t& from);
    void generate(const LevelData& level, std::shared_ptr<engine::Texture> texture);
    void open();
    void Reset();
    void setRuleData();
    void setTitle(int levelCount, int levelNumber);
    void chooseRule();
    void layOut(bool tall);
    // The rule counter shows English `pattern` ("Moves: {0}") with `value` in its place.
    void showCounter(const char* pattern, int value);
    void replayCounter();
    void clearHighlights();
    void stepCoinOffer();
    void stepHintPointer(float dt);
    void stepCountdown(float dt);
    void timeOut();
    void outOfMoves();
    void changeScreen(std::function<void()> underCover);
    bool bannerHeld_ = false;        // the banner is kept off the screen for the tutorial
    bool tutorialStarted_ = false;   // the first start's tutorial has been opened (stored "Tutorial")
    void placeHint(PolygonGroup* group);
    // Every slot holds a cell (rightly or not).
    bool boardFull() const;
    // A full board that is not the picture: the misplaced pieces shake and flash once, just after
    // the landing that filled it.
    void signalMisplaced();
    void showHintHand(bool on);
    // The tutorial: after the opening's wait (when `wait`), then each piece in turn once the one
    // before lies on its place.
    engine::Routine tutorialRoutine(bool wait);
    // Teaches the piece numbered tutorialStep; false (and the tutorial over) past the last piece.
    bool teachStep();
    void stopTutorial();

    int _time = -1;
    bool opening_ = false;          // the title and the controls are still coming in
    bool tutorialWaiting_ = false;  // the tutorial waits for the opening before teaching
    bool winRecorded_ = false;
    int playNumber_ = 0;
    int starsInFlight_ = 0;  // credited at the win, not yet landed on the star counter
    uint64_t fingerprint_ = 0;  // of the open level's content, for the kept play
    bool restorePieces(const std::vector<int>& anchors, const std::vector<std::vector<int>>& cells);
    // The two roads back into a kept play, and what both do once its level is open again.
    bool resumeOwnPuzzle(const struct LevelInPlay& state);
    bool restoreKeptPlay(const struct LevelInPlay& state);
    void landStars();
    engine::RoutineHandle tutorialHandle_;
    engine::RoutineHandle winHandle_;
    engine::RoutineHandle signalHandle_;
    engine::Tween titleTween_, fadeTween_, boardFade_, shineTween_, starTween_, starFade_, backFade_;
    std::vector<engine::Vector2> slotWorld_;  // slot places for the fit test, reused every move
    std::vector<PolygonSlot*> scanSlots_;     // the slots the fit test found, one per cell
};
