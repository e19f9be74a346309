// The home screen: one card per collection in two lists (collections still to finish, and finished
// ones), built under an opening curtain at start. Each time it opens it runs the popup queue, one
// step at a time: the daily result, the collection-complete reward, the unlocking of a collection
// the stars have reached, and the tutorial hand. A step holds the queue until it calls PopNext.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Prefab.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "progress/GameHooks.h"
#include "progress/Singleton.h"
#include "screens/MapButton.h"

class NewMapPopup;
class RateGame;

// What the daily panels give the queue. Each is optional: an empty one is a step with nothing to
// show, which releases the queue at once.
struct MapDailyHooks {
    // Moves the daily puzzle calendar on by the day just won; it releases the queue itself
    // (PopNext(0.45) when its fill ends, PopNext(0) when it fills nothing).
    std::function<void()> dailyPuzzlePass;
    // Records the daily challenge just won; the queue goes on at once.
    std::function<void()> dailyChallengePass;
    // Whether the daily puzzle can be played for free now.
    std::function<bool()> dailyPuzzleFree2Play;
    // Points the hand at the daily puzzle's play control; the panel releases the queue once it is
    // followed.
    std::function<void(engine::Node* hand)> dailyPuzzleOnTutorial;
};

class MapUI : public Singleton<MapUI>, public IMapScreen {
public:
    // ---- scene content, set by the builder
    float centerY = 0;       // world y where cards have their full size
    float EffectRange = 10;  // world units over which the size effect runs its curve
    std::shared_ptr<const engine::AnimationCurve> scaleAC;
    engine::CanvasGroup* loadingCG = nullptr;  // the opening curtain
    engine::Prefab originMapButton;            // builds one card under a list
    engine::Node* unfinishedMapContent = nullptr;
    engine::Node* finishedMapContent = nullptr;
    engine::Node* finishedHeader = nullptr;
    engine::Node* topCard = nullptr;  // the "My puzzles" card over the collections (in scrollContent)  // the title over the finished list; hidden while it is empty
    engine::Node* scrollContent = nullptr;   // what the list's scroller moves (holds both lists)
    engine::ScrollRect* scroll = nullptr;
    NewMapPopup* newMapPopup = nullptr;
    RateGame* rateGame = nullptr;  // the rating prompt (over the whole canvas)
    engine::Node* panel = nullptr;
    engine::Node* handClick = nullptr;
    engine::Event<> openAdsEvt;
    MapDailyHooks daily;
    float cardSpacing = 270;  // canvas units from one card to the next
    float headerHeight = 130;

    // ---- state
    std::vector<MapButton*> unfinishesMapButtons;
    std::vector<MapButton*> finishesMapButtons;
    std::deque<std::function<void()>> queue;
    bool next = false;
    float waitTime = 0;

    static constexpr const char* kCollectionRewardTitle = "Collection complete reward!";
    static constexpr const char* kDailyPuzzleRewardTitle = "You get Daily Puzzle reward !!!";
    static constexpr const char* kDailyChallengeRewardTitle = "You get Daily Challenge reward !!!";

    int lastUnfinishedMapID() const;
    void setLastUnfinishedMapID(int mapID);

    void Load(const std::vector<MapData*>& maps, std::function<void()> finishCallback) override;
    void AddMap(MapData* map) override;
    void _Open();
    void Close();
    void MapOpen(MapButton* mapButton);
    void RefreshMap(int mapID) override;
    // Releases the popup queue: the next step starts `wait` seconds later.
    void PopNext(float wait);
    void goToLasMap();

    // The queue's steps.
    // The last daily win's result, as far as it was not shown yet: its gems, then its calendar day.
    void queueDailyResult();
    void showDailyGems(int gems);
    void passDailyPuzzle();
    void passDailyChallenge();
    void checkCollectionReward();
    void checkStarToUnlock();
    void checkTutorialSelectCollection();

    void LateUpdate() override;

    // Moves the list just enough for `card` to be wholly in view.
    void ScrollIntoView(engine::Node* card);
    // Every card, unfinished first (autoplay and tests find collections here).
    std::vector<MapButton*> Cards() const;
    bool curtainUp() const { return curtainUp_; }
    // True while a step of the queue waits to be released.
    bool queueBusy() const { return queueRunning_; }

private:
    engine::Routine popQueue();
    engine::Routine curtain(std::function<void()> finishCallback);
    void layout();

    bool curtainUp_ = false;
    bool queueRunning_ = false;
    engine::RoutineHandle queueHandle_;
};
