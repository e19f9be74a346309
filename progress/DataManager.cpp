#include "progress/DataManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentPackages.h"
#include "engine/platform/DataPaths.h"
#include "engine/resources/LoadQueue.h"
#include "engine/platform/Vibration.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/time/LocalClock.h"
#include "progress/CatalogueReader.h"
#include "progress/CollectionKeys.h"
#include "progress/GameManager.h"
#include "progress/SoundManager.h"
#include "services/DeploymentSettings.h"
#include "services/DeliveredContent.h"

using engine::Prefs;

namespace {
constexpr const char* kDailyCategory = "Daily Puzzle";
constexpr int kNewPlayerCoins = 125;
}  // namespace

void DataManager::Awake() {
    checkData();
    StartRoutine(loadAllData());
    engine::Ref<DataManager> self(this);
    installedListener_ = Quarvel::Content::DeliveredContent::InstalledEvt().Add([self] {
        if (!self) return;
        ++self->deliveries_;
        self->deliveredPending_ = true;
        if (self->loaded_ && !self->takingDelivered_) self->StartRoutine(self->takeDelivered());
    });
}

void DataManager::OnDestroy() { Quarvel::Content::DeliveredContent::InstalledEvt().Remove(installedListener_); }

engine::Routine DataManager::takeDelivered() {
    takingDelivered_ = true;
    while (deliveredPending_) {
        deliveredPending_ = false;
        for (const auto& delivered : Quarvel::Content::DeliveredContent::Collections()) {
            const bool known = std::any_of(mapDatas_.begin(), mapDatas_.end(),
                                           [&](const auto& m) { return m->id() == delivered.id; });
            if (known) continue;
            int number = packagedEnd_;
            for (const auto& m : mapDatas_) number = std::max(number, m->mapID() + 1);
            MapData::SetFolder(number, delivered.folder);
            auto read = engine::Resources::ReadText(delivered.folder + "/Map Content", CatalogueReader::kMaxHeaderBytes);
            if (!read.text) continue;
            CatalogueReader::HeaderFields header = CatalogueReader::ParseHeader(*read.text, read.file.string());
            if (!header.fault.empty() || header.category == kDailyCategory) continue;
            const int stars = header.stars > 0 ? static_cast<int>(std::min<double>(header.stars, std::numeric_limits<int>::max())) : 0;
#ifdef __EMSCRIPTEN__
            // No threads in the browser: read here, one collection a frame.
            auto map = std::make_unique<MapData>(header.category, number, stars);
            co_await engine::NextFrame{};
#else
            auto reading = engine::LoadQueue::Submit(
                [category = header.category, number, stars] { return std::make_unique<MapData>(category, number, stars); });
            co_await engine::WaitUntil{[&reading] {
                return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            }};
            auto map = reading.get();
#endif
            if (map->levelCount() == 0) continue;
            map->SetIdentity(delivered.id, true);
            map->SetStoreNumber(CollectionKeys::NumberFor(delivered.id, -1, packagedEnd_));
            mapDatas_.push_back(std::move(map));
            engine::Log::Info("catalogue: collection " + delivered.id + " arrived");
            if (mapScreen) mapScreen->AddMap(mapDatas_.back().get());
        }
    }
    takingDelivered_ = false;
}

void DataManager::checkData() {
    if (Prefs::GetInt("notANewbie", 0) != 0) return;
    Prefs::SetInt("notANewbie", kStoredTrue);
    AddCoin(kNewPlayerCoins);
    if (!engine::Vibration::IsAndroid()) {
        if (auto* sound = SoundManager::instance()) sound->SetVibration(false);
        else Prefs::SetInt("vibration", kStoredTrue);  // the sound manager is not up yet: same stored value
    }
}

// The wallet never holds less than nothing: a negative stored amount (a damaged store) reads as 0,
// and is left as it is until play changes it.
int DataManager::star() const { return std::max(Prefs::GetInt("star", 0), 0); }
void DataManager::setStar(int value) { Prefs::SetInt("star", value); }
int DataManager::gem() const { return std::max(Prefs::GetInt("gem", 0), 0); }
void DataManager::setGem(int value) { Prefs::SetInt("gem", value); }
int DataManager::coin() const { return std::max(Prefs::GetInt("coin", 0), 0); }
void DataManager::setCoin(int value) { Prefs::SetInt("coin", value); }

namespace {
// Amounts saturate at the int range: a damaged store or a long career must not wrap a wallet round.
int saturatedSum(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void DataManager::AddStar(int amount) {
    setStar(std::max(saturatedSum(star(), amount), 0));
    starChangedEvt.Invoke(amount > 0);
}

bool DataManager::AddGem(int amount) {
    if (static_cast<long long>(gem()) + amount < 0) return false;
    setGem(saturatedSum(gem(), amount));
    gemChangedEvt.Invoke(amount > 0);
    return true;
}

bool DataManager::AddCoin(int amount) {
    if (static_cast<long long>(coin()) + amount < 0) return false;
    setCoin(saturatedSum(coin(), amount));
    coinChangedEvt.Invoke(amount > 0);
    return true;
}

void DataManager::CreditInFlight(ECurrency currency, int amount) {
    if (amount <= 0) return;
    switch (currency) {
        case ECurrency::star: setStar(saturatedSum(star(), amount)); break;
        case ECurrency::coin: setCoin(saturatedSum(coin(), amount)); break;
        case ECurrency::gem: setGem(saturatedSum(gem(), amount)); break;
    }
    int& inFlight = held(currency);
    inFlight = saturatedSum(inFlight, amount);
}

void DataManager::Land(ECurrency currency, int amount) {
    int& inFlight = held(currency);
    inFlight = std::max(0, inFlight - std::max(0, amount));
    switch (currency) {
        case ECurrency::star: starChangedEvt.Invoke(amount > 0); break;
        case ECurrency::coin: coinChangedEvt.Invoke(amount > 0); break;
        case ECurrency::gem: gemChangedEvt.Invoke(amount > 0); break;
    }
}

int& DataManager::held(ECurrency currency) {
    if (currency == ECurrency::star) return starsInFlight_;
    return currency == ECurrency::coin ? coinsInFlight_ : gemsInFlight_;
}

int DataManager::InFlight(ECurrency currency) const { return const_cast<DataManager*>(this)->held(currency); }

int DataManager::Shown(ECurrency currency) const {
    int owned = 0;
    switch (currency) {
        case ECurrency::star: owned = star(); break;
        case ECurrency::coin: owned = coin(); break;
        case ECurrency::gem: owned = gem(); break;
    }
    return saturatedSum(owned, -InFlight(currency));
}

bool DataManager::frameSpent() const {
    auto* app = engine::Application::Current();
    return !app || app->FrameWorkSeconds() >= kLoadBudgetSeconds;
}

engine::Routine DataManager::loadAllData() {
    mapDatas_.clear();
    // Usually read in the background since the loading scene started; handed over here one
    // collection after the other.
    std::shared_ptr<CatalogueReader> reader = CatalogueReader::Take();
    bool resumed = false;
    std::vector<StarsAsked> asked;
    const int packaged = packagedEnd_ = reader->End();
    while (auto collection = reader->Next()) {
        asked.push_back({collection->map.get(), collection->lostLevels, collection->daily, collection->requestedStars});
        if (collection->map) {
            // Progress belongs to the collection's id, before anything reads it.
            MapData& map = *collection->map;
            map.SetStoreNumber(CollectionKeys::NumberFor(map.id(), map.mapID() < packaged ? map.mapID() : -1, packaged));
            mapDatas_.push_back(std::move(collection->map));
            if (mapDatas_.back()->category() == kDailyCategory) {
                // The daily modes keep their own copy; progress lives in the store, so both see the same.
                // Copied rather than read again from the content.
                dailyMapData_ = std::make_unique<MapData>(*mapDatas_.back());
                if (!dailyMapData_->unlocked()) dailyMapData_->Unlock();
            }
        }
        // Collections are taken while the frame has time; a frame that is spent shows itself first.
        if (frameSpent()) {
            co_await engine::NextFrame{};
            resumed = true;
        }
    }
    reportCatalogueEnd(reader->End());
    reader.reset();
    settleStarRequirements(asked);
    // Started from Awake, the routine may have read everything before the rest of the scene has
    // woken: the map screen is handed the list in a later frame, once every object is up.
    if (!resumed) co_await engine::NextFrame{};
    loaded_ = true;
    int levels = 0;
    for (auto& m : mapDatas_) levels += m->levelCount();
    engine::Log::Info("catalogue: " + std::to_string(mapDatas_.size()) + " collections, " + std::to_string(levels) +
                      " levels");
    if (mapScreen) {
        std::vector<MapData*> maps;
        for (auto& m : mapDatas_) maps.push_back(m.get());
        engine::Ref<DataManager> self(this);
        mapScreen->Load(maps, [self] { if (self) self->checkTutorial(); });
    }
    onLoadedEvt.Invoke();
    if (deliveredPending_) StartRoutine(takeDelivered());
}

MapData* DataManager::GetMapData(int mapID) const {
    // Usually at index mapID; a collection left out shifts the ones after it.
    if (mapID >= 0 && mapID < static_cast<int>(mapDatas_.size()) && mapDatas_[static_cast<size_t>(mapID)]->mapID() == mapID)
        return mapDatas_[static_cast<size_t>(mapID)].get();
    for (auto& m : mapDatas_)
        if (m->mapID() == mapID) return m.get();
    return nullptr;
}

void DataManager::checkTutorial() {
    if (Prefs::HasKey("Tutorial")) {
        // Not the first start: a level left in play when the game was closed opens again.
        if (levelPlayer) levelPlayer->ResumeKeptPlay();
        return;
    }
    Prefs::SetInt("Tutorial", kStoredTrue);
    LoadLevel(0, 0);
}

void DataManager::LoadLevel(int mapID, int levelID) {
    MapData* map = GetMapData(mapID);
    if (!map || levelID < 0 || levelID >= map->levelCount()) return;
    LoadLevel(map->levelDatas()[static_cast<size_t>(levelID)]);
}

void DataManager::settleStarRequirements(const std::vector<StarsAsked>& catalogue) {
    // Stars come from the first win of each campaign level and from every daily win. A level or a
    // collection that had to be skipped gives none, so what the later collections ask is lowered by
    // the stars that can no longer be earned: no player is left short because of broken content.
    long long dailyStars = 0, held = 0;
    for (const StarsAsked& entry : catalogue) {
        if (entry.map && entry.daily && dailyMapData_ && entry.map->mapID() == dailyMapData_->mapID())
            dailyStars = entry.map->levelCount();
        held += entry.map ? entry.map->levelCount() + entry.map->unplayableLevels() : entry.lostLevels;
    }
    long long lost = 0, earnable = dailyStars;
    for (const StarsAsked& entry : catalogue) {
        if (!entry.map) {
            lost += entry.lostLevels;
            continue;
        }
        MapData& map = *entry.map;
        if (entry.daily) continue;  // unlocked by the loader, and its stars are counted above
        long long stars = map.starRequirement();
        if (stars > 0) stars = std::max(0LL, stars - lost);
        // A number beyond every level of the catalogue can never be met: it asks for what the
        // collections before it can give.
        if (!(entry.requestedStars <= static_cast<double>(held))) {
            stars = std::min(stars, earnable);
            std::ostringstream asks;
            asks << entry.requestedStars;
            engine::Log::Error(MapData::Folder(map.mapID()) + "/Map Content asks for " + asks.str() +
                               " stars, more than the whole catalogue holds: it opens at " + std::to_string(stars) +
                               ", the stars the collections before it give");
        }
        map.SetStarRequirement(static_cast<int>(stars));
        earnable += map.levelCount();
        lost += map.unplayableLevels();
    }
}

void DataManager::reportCatalogueEnd(int n) {
    // The catalogue ends at the first missing collection folder; say so when that hides content or
    // leaves none.
    std::error_code error;
    const auto root = engine::Resources::Root();
    if (n == 0) {
        if (!std::filesystem::is_directory(root.empty() ? "." : root, error))
            engine::Log::Error("content folder '" + root.string() + "' does not exist or is not a folder: there are no collections");
        else
            engine::Log::Error("no collections: " + MapData::PackagedFolder(0) + "/Map Content is missing in '" + root.string() + "'");
    } else if (std::filesystem::exists(std::filesystem::symlink_status(root / MapData::PackagedFolder(n + 1), error))) {
        engine::Log::Error(MapData::PackagedFolder(n) + " is missing: the collections end there, and " +
                           MapData::PackagedFolder(n + 1) + " and those after it are never read");
    } else if (mapDatas_.empty()) {
        engine::Log::Error("no collections: every collection in '" + root.string() + "' is left out");
    }
}

void DataManager::open(const LevelData& level, const MapData& map, const std::string& category) {
    const std::string picturePath = MapData::LevelFolder(map.mapID(), level.folder()) + "/picture";
    if (levelPlayer) levelPlayer->ReleasePicture();  // the last level's, before this one is decoded
    engine::ContentPackages::NoteRead(picturePath);  // a browser fetches the pictures ahead of this one
    auto picture = engine::Resources::LoadTexture(picturePath);
    if (!picture && !engine::Resources::TextureExists(picturePath))
        engine::Log::Error("level picture '" + picturePath + "' is missing: the board shows none");
    if (levelPlayer) levelPlayer->Generate(level, picture, category, map.levelCount(), level.levelID + 1);
}

void DataManager::LoadLevel(const LevelData& levelData) {
    MapData* map = GetMapData(levelData.mapID);
    if (!map) return;
    currentOpenMapID = levelData.mapID;
    currentOpenLevelID = levelData.levelID;
    open(levelData, *map, map->categoryText());
}

DailyLevels& DataManager::dailyLevels() {
    if (!dailyLevels_) {
        dailyLevels_ = std::make_unique<DailyLevels>(engine::DataPaths::PersistentDataPath());
        dailyLevels_->generation = QuarvelMobileAds::DeploymentSettings::Current().dailyGeneration;
        dailyLevels_->scheduled = [](const std::string& date, bool even) {
            const std::string day = Quarvel::Content::DeliveredContent::DayFolder(date);
            return day.empty() ? day : day + (even ? "/puzzle" : "/challenge");
        };
    }
    return *dailyLevels_;
}

std::string DataManager::Today() { return engine::LocalClock::Now().Date().ToString().substr(0, 10); }

uint64_t DataManager::dailyKeyChanges() {
    if (dailyKeysWatch_ < 0) dailyKeysWatch_ = engine::Prefs::Watch("Daily");
    const int number = dailyMapData_ ? dailyMapData_->storeNumber() : -1;
    if (watchedDailyMap_ != dailyMapData_.get() || watchedStoreNumber_ != number) {
        watchedDailyMap_ = dailyMapData_.get();
        watchedStoreNumber_ = number;
        dailyMapWatch_ = dailyMapData_ ? engine::Prefs::Watch(dailyMapData_->keyPrefix()) : -1;
    }
    return engine::Prefs::ChangesTo(dailyKeysWatch_) + engine::Prefs::ChangesTo(dailyMapWatch_);
}

bool DataManager::HasDailyLevel(bool even) {
    DailyAnswer& a = hasDaily_[even ? 1 : 0];
    const int64_t day = engine::LocalClock::Now().Date().ticks;
    const void* daily = dailyMapData_.get();
    if (a.known && a.day == day && a.daily == daily && a.prefsChanges == dailyKeyChanges() &&
        a.deliveries == deliveries_)
        return a.there;
    const bool there = DailyLevelData(even) != nullptr;
    // Taken after the choice, which may itself write to the store.
    a = {true, day, daily, dailyKeyChanges(), deliveries_, there};
    return there;
}

const LevelData* DataManager::DailyLevelData(bool even, bool resume) {
    MapData* daily = dailyMapData_.get();
    if (!daily) return nullptr;
    DailyLevels& levels = dailyLevels();
    std::optional<DailyLevels::Pick> open = resume ? levels.OpenPick(even) : std::nullopt;
    const DailyLevels::Pick pick = open ? *open : levels.Choose(even, Today(), daily);
    if (pick.source == DailyLevels::ESource::none) return nullptr;
    std::shared_ptr<const HeldDaily>& held = heldDaily_[even ? 1 : 0];
    if (!held || !(held->pick == pick)) {
        auto level = levels.Load(pick, even, *daily);
        if (!level) return nullptr;
        held = std::make_shared<const HeldDaily>(HeldDaily{pick, std::move(*level)});
    }
    return &held->level.data;
}

void DataManager::LoadDailyLevel(bool even, bool resume) {
    MapData* daily = dailyMapData_.get();
    if (!daily || !DailyLevelData(even, resume)) return;
    playingDaily_[even ? 1 : 0] = heldDaily_[even ? 1 : 0];
    playingDailyWon_[even ? 1 : 0] = false;
    const HeldDaily& held = *playingDaily_[even ? 1 : 0];
    currentOpenLevelID = held.level.data.levelID;
    dailyLevels().Opened(held.pick, even);
    if (levelPlayer) levelPlayer->ReleasePicture();  // the last level's, before this one is decoded
    if (!held.level.pictureIsFile) engine::ContentPackages::NoteRead(held.level.picture);
    auto picture = DailyLevels::Picture(held.level);
    if (levelPlayer)
        levelPlayer->Generate(held.level.data, picture, daily->categoryText(), daily->levelCount(),
                              held.level.data.levelID + 1);
}

void DataManager::LoadMapLevels(int mapID) {
    currentOpenMapID = mapID;
    LoadCurrentMap();
}

void DataManager::LoadCurrentMap() {
    MapData* map = GetMapData(currentOpenMapID);
    if (map && levelList) levelList->ViewLevels(*map);
}

bool DataManager::FinishCurrentLevel() {
    MapData* m = GetMapData(currentOpenMapID);
    if (!m || currentOpenLevelID < m->currentLevel()) return false;
    m->FinishLevel();
    if (mapScreen) mapScreen->RefreshMap(m->mapID());
    auto* gm = GameManager::instance();
    if (m->finished() && gm && gm->lastPlayMode() == EGameMode::campaign) gm->FinishCollection(m->levelCount());
    return true;
}

void DataManager::FinishDailyLevel(bool even) {
    const int e = even ? 1 : 0;
    if (!dailyMapData_ || !playingDaily_[e] || playingDailyWon_[e]) return;
    playingDailyWon_[e] = true;  // one win a level
    if (playingDaily_[e]->pick.source == DailyLevels::ESource::packaged) dailyMapData_->FinishLevel(even);
    else dailyLevels().Won(playingDaily_[e]->pick, even);
    heldDaily_[e].reset();  // the next one is chosen afresh
}

bool DataManager::PlayNextLevel() {
    MapData* m = GetMapData(currentOpenMapID);
    if (!m || currentOpenLevelID + 1 >= m->levelCount()) return false;
    LoadLevel(currentOpenMapID, currentOpenLevelID + 1);
    return true;
}
