// The owner of the content catalogue and of the player's wallet. At start it grants the first-run
// gift and takes the collections (read in the background since the loading scene began), as many a
// frame as the frame's time allows; then it opens levels (campaign and daily), records wins, finds
// the next level and changes stars, gems and coins, raising their change events.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "progress/DailyLevels.h"
#include "progress/Events.h"
#include "progress/GameHooks.h"
#include "progress/MapData.h"
#include "progress/Singleton.h"

enum class ECurrency { star, coin, gem };

class DataManager : public Singleton<DataManager> {
public:
    // Wired by the scene builder.
    ILevelPlayer* levelPlayer = nullptr;
    IMapScreen* mapScreen = nullptr;
    ILevelList* levelList = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // ---- wallet (no upper limits; gems and coins never go below zero through Add*)
    int star() const;
    void setStar(int value);
    int gem() const;
    void setGem(int value);
    int coin() const;
    void setCoin(int value);
    void AddStar(int amount);
    bool AddGem(int amount);
    bool AddCoin(int amount);

    // ---- rewards that fly to their counters
    // A reward is credited the moment it is decided, so it reaches the disk with the frame that won
    // it; its flying icon only shows it. CreditInFlight stores `amount` (> 0) at once, raises no
    // event and keeps it "in flight": the counters go on showing the old amount (Shown) until Land
    // says a share of it has arrived, which raises the change event so the counter steps up.
    // In-flight amounts live in memory only; a restart shows the whole wallet.
    void CreditInFlight(ECurrency currency, int amount);
    void Land(ECurrency currency, int amount);
    int InFlight(ECurrency currency) const;
    // What a counter shows: the wallet less what is still on its way.
    int Shown(ECurrency currency) const;

    // ---- catalogue
    const std::vector<std::unique_ptr<MapData>>& mapDatas() const { return mapDatas_; }
    // The collection numbered mapID, or none (not in the catalogue).
    MapData* GetMapData(int mapID) const;
    MapData* dailyMapData() const { return dailyMapData_.get(); }
    bool loaded() const { return loaded_; }

    void LoadLevel(int mapID, int levelID);
    void LoadLevel(const LevelData& levelData);
    // Opens the level the daily sequence (even: the daily puzzle's, else the challenge's) plays now;
    // `resume` opens the one left open by a close or a kill, whatever its date.
    void LoadDailyLevel(bool even, bool resume = false);
    // The level LoadDailyLevel would open, kept until another is asked for; none when nothing is left
    // to play ("Coming soon!").
    const LevelData* DailyLevelData(bool even, bool resume = false);
    // Whether a daily level of that kind is there to play today. The home screen's panels ask every
    // second; the answer is worked out again only once the day, the store or the delivered content
    // has changed.
    bool HasDailyLevel(bool even);
    // Where the daily levels come from (the schedule, the packaged collection, levels made here).
    DailyLevels& dailyLevels();
    // Today's date on the game's clock, YYYY-MM-DD.
    static std::string Today();
    void LoadMapLevels(int mapID);
    void LoadCurrentMap();
    bool FinishCurrentLevel();
    void FinishDailyLevel(bool even);
    bool PlayNextLevel();
    // Once the map is ready: the tutorial on the first start, else the level left in play, if any.
    void checkTutorial();

    // The level tool's play test (set once at start-up): the first start opens collection 0's first
    // level at once as an ordinary level — no tutorial hand, no forced order — so the author plays
    // the level as a player of the collection would.
    static void SetPlayTest(bool on) { playTest_ = on; }
    static bool PlayTest() { return playTest_; }

    int currentOpenMapID = 0;
    int currentOpenLevelID = 0;
    int playCount = 0;

    ValueChange starChangedEvt;
    ValueChange gemChangedEvt;
    ValueChange coinChangedEvt;
    engine::Event<> onLoadedEvt;

    // Seconds of a frame the catalogue may fill before it goes on in the next frame (it reads at
    // least one collection a frame): well inside a 60 Hz frame, leaving time to draw it.
    static constexpr double kLoadBudgetSeconds = 0.010;

private:
    void checkData();
    engine::Routine loadAllData();
    // Collections the content feed installed while the game runs join the catalogue and the map,
    // read in the background one after the other. A delivered change to a collection already on
    // the map is read at the next start (one of its levels may be in play).
    engine::Routine takeDelivered();
    uint64_t installedListener_ = 0;
    uint64_t deliveries_ = 0;  // deliveries the feed announced
    struct DailyAnswer {
        bool known = false;
        int64_t day = 0;
        const void* daily = nullptr;  // the daily collection it was worked out for
        uint64_t prefsChanges = 0, deliveries = 0;
        bool there = false;
    };
    DailyAnswer hasDaily_[2];
    // The stored keys a daily choice reads: the daily sequences' own and the daily collection's.
    int dailyKeysWatch_ = -1, dailyMapWatch_ = -1;
    const void* watchedDailyMap_ = nullptr;
    int watchedStoreNumber_ = -1;
    uint64_t dailyKeyChanges();
    bool deliveredPending_ = false, takingDelivered_ = false;
    int packagedEnd_ = 0;
    bool frameSpent() const;
    void open(const LevelData& level, const MapData& map, const std::string& category);
    void reportCatalogueEnd(int n);
    // One entry per collection in catalogue order; `map` is none for one left out.
    struct StarsAsked {
        MapData* map;
        int lostLevels;
        bool daily;
        double requestedStars;
    };
    void settleStarRequirements(const std::vector<StarsAsked>& catalogue);

    std::vector<std::unique_ptr<MapData>> mapDatas_;
    std::unique_ptr<MapData> dailyMapData_;
    std::unique_ptr<DailyLevels> dailyLevels_;
    struct HeldDaily {
        DailyLevels::Pick pick;
        DailyLevels::Level level;
    };
    // [1]: the daily puzzle's, [0]: the challenge's. `heldDaily_` is the level the sequence offers now;
    // `playingDaily_` the one opened last, which the board points into until the next one opens (a
    // win moves the offer on while the won level is still on screen).
    std::shared_ptr<const HeldDaily> heldDaily_[2];
    std::shared_ptr<const HeldDaily> playingDaily_[2];
    bool playingDailyWon_[2] = {false, false};
    bool loaded_ = false;
    int starsInFlight_ = 0, coinsInFlight_ = 0, gemsInFlight_ = 0;
    int& held(ECurrency currency);
    static inline bool playTest_ = false;
};
