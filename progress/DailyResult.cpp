/*
 * Settles a daily win: draws and credits the gems, moves the seven-day calendar on, and keeps the
 * outcome as JSON in one store entry. Commit does all of this in one call. Afterwards the two Mark
 * methods load that entry, set one flag and store it again, so each screen can confirm its part
 * independently. The calendar's own entries are separate and are brought up to date by
 * RollCalendar before a puzzle win is counted.
 */
#include "progress/DailyResult.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/math/Random.h"
#include "engine/storage/Prefs.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"

using engine::Prefs;

namespace {

constexpr const char* kLastCheck = "lastCheckDailyPuzzle";
constexpr const char* kPlayedDays = "playedDayDailyPuzzle";
constexpr const char* kPlayToday = "DailyPuzzlePlayToday";
// Holds the second at which the wait ends, not the time of the last play.
constexpr const char* kNextFreePlay = "LastDailyPuzzle";
constexpr const char* kChallengeDay = "LastPlayedChallenge";

int64_t nowSeconds() { return GameManager::span().ticks / engine::TimeSpan::kTicksPerSecond; }

// The wallet grows at once, but DataManager::Shown subtracts the amount until it is landed, so the
// counters do not jump ahead of the panels.
void credit(int gems) {
    if (DataManager* dm = DataManager::instance()) dm->CreditInFlight(ECurrency::gem, gems);
}

}  // namespace

int64_t DailyResult::LastCheck() {
    const int64_t today = GameManager::DayNumber();
    if (Prefs::GetString(kLastCheck).empty()) return today;
    // After the clock is set back the stored day lies ahead; capping it keeps the day difference
    // in RollCalendar from going negative.
    return std::min(GameManager::readStamp(kLastCheck), today);
}
void DailyResult::SetLastCheck(int64_t day) { GameManager::writeStamp(kLastCheck, day); }

int DailyResult::PlayedDays() { return std::clamp(Prefs::GetInt(kPlayedDays, 0), 0, kDays); }
void DailyResult::SetPlayedDays(int days) { Prefs::SetInt(kPlayedDays, std::clamp(days, 0, kDays)); }

bool DailyResult::PlayToday() { return Prefs::GetInt(kPlayToday, 0) == kStoredTrue; }
void DailyResult::SetPlayToday(bool value) { Prefs::SetInt(kPlayToday, value ? kStoredTrue : 0); }

// Running it again on the same day changes nothing, because the last check is then today and the
// difference is 0.
void DailyResult::RollCalendar() {
    const int64_t today = GameManager::DayNumber();
    int64_t d = today - LastCheck();
    d = std::min<int64_t>(d, std::numeric_limits<int32_t>::max());
    if (d >= 2) {
        // A gap of d days means d - 1 missed ones: with 5 days filled and a gap of 3, 5 - 3 + 1
        // leaves 3. It stops at 0.
        SetPlayedDays(static_cast<int>(std::max<int64_t>(PlayedDays() - d + 1, 0)));
        SetPlayToday(false);
    } else if (d == 1) {
        if (PlayedDays() == kDays) SetPlayedDays(0);
        SetPlayToday(false);
    }
    SetLastCheck(today);
}

// The calendar is rolled before PlayToday is read; otherwise yesterday's flag would make today's
// first win look like a second one. The result is stored last, when all its fields are decided.
DailyResult DailyResult::Commit(EGameMode mode) {
    DailyResult result;
    result.mode = mode;
    if (mode == EGameMode::daily_challenge) {
        result.gems = engine::Random::Range(kChallengeGemsLow, kChallengeGemsEnd);
        GameManager::writeStamp(kChallengeDay, GameManager::DayNumber());
    } else {
        result.mode = EGameMode::daily_puzzle;
        result.gems = engine::Random::Range(kPuzzleGemsLow, kPuzzleGemsEnd);
        // Only the first win of a day fills the calendar and starts the wait.
        RollCalendar();
        if (!PlayToday()) {
            GameManager::writeStamp(kNextFreePlay, nowSeconds() + kWaitAfterWin);
            if (PlayedDays() < kDays) {
                SetPlayToday(true);
                SetPlayedDays(PlayedDays() + 1);
                result.filled = true;
                // Read after the increment, so going from 6 to 7 filled days completes the week.
                result.week = PlayedDays() == kDays;
            }
        }
    }
    credit(result.gems);
    if (result.week) credit(kWeekGems);
    result.Store();
    return result;
}

std::string DailyResult::Text() const {
    nlohmann::ordered_json j;
    // The mode is stored as its number, so renumbering EGameMode would change the meaning of
    // stored results; Parse takes only 1 and 2.
    j["mode"] = static_cast<int>(mode);
    j["gems"] = gems;
    j["filled"] = filled;
    j["week"] = week;
    j["gems_shown"] = gemsShown;
    j["map_shown"] = mapShown;
    return j.dump();
}

void DailyResult::Store() const { Prefs::SetString(kKey, Text()); }

// Malformed JSON does not throw here but yields a value that is not an object, and so no result.
// Mode and gems are required; the flags are optional.
std::optional<DailyResult> DailyResult::Parse(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto integer = [&j](const char* key) -> std::optional<long long> {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return std::nullopt;
        return it->get<long long>();
    };
    // A missing or mistyped flag reads as false, so in doubt a screen shows its part again.
    auto flag = [&j](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_boolean() && it->get<bool>();
    };
    const auto mode = integer("mode");
    const auto gems = integer("gems");
    if (!mode || !gems || (*mode != 1 && *mode != 2)) return std::nullopt;
    DailyResult result;
    result.mode = static_cast<EGameMode>(*mode);
    // A panel shows no more than a win can draw.
    const int most = (result.mode == EGameMode::daily_puzzle ? kPuzzleGemsEnd : kChallengeGemsEnd) - 1;
    // The limit is 9 for the puzzle and 12 for the challenge: a stored 500 for the puzzle becomes
    // 9.
    result.gems = static_cast<int>(std::clamp<long long>(*gems, 0, most));
    result.filled = flag("filled");
    // A week cannot be complete unless this win filled a day, so a contradictory text loses the
    // week.
    result.week = result.filled && flag("week");
    result.gemsShown = flag("gems_shown");
    result.mapShown = flag("map_shown");
    return result;
}

std::optional<DailyResult> DailyResult::Load() {
    if (!Prefs::HasKey(kKey)) return std::nullopt;
    return Parse(Prefs::GetString(kKey));
}

// Loads afresh, so a map flag stored in the meantime is kept, and writes nothing when the flag is
// already set or no result exists.
void DailyResult::MarkGemsShown() {
    if (auto result = Load(); result && !result->gemsShown) {
        result->gemsShown = true;
        result->Store();
    }
}

void DailyResult::MarkMapShown() {
    if (auto result = Load(); result && !result->mapShown) {
        result->mapShown = true;
        result->Store();
    }
}
