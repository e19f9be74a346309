/*
 * Turns the state of a play into compact JSON text and back, and digests a level's cells into one
 * 64-bit number. Text writes the members as they stand, while Parse rebuilds them one after
 * another and gives up at the first it cannot accept, handing back a reason rather than a
 * half-filled state. Parse restores the fingerprint without comparing it to a level, so that
 * comparison is left to the caller. The key names in Text and Parse must stay the same.
 */
#include "board/LevelInPlay.h"

#include <nlohmann/json.hpp>

namespace {

// The stored text comes back from a file anyone can edit: every member is checked for its kind and
// its range before it is believed.
bool readInt(const nlohmann::json& j, const char* key, int low, int high, int& out) {
    auto it = j.find(key);
    // The kind is tested first because get<long long>() would quietly cut 2.5 down to 2.
    if (it == j.end() || !it->is_number_integer()) return false;
    // The range is tested at 64 bits, before narrowing: 4294967297 cast straight to a 32-bit int
    // would become 1 and pass.
    const auto value = it->get<long long>();
    if (value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// 1073741824: it and its negative both fit in an int, so readInt's final cast loses nothing.
constexpr int kLargest = 1 << 30;

}  // namespace

std::string LevelInPlay::Text() const {
    nlohmann::ordered_json j;
    j["map"] = mapID;
    j["level"] = levelID;
    j["mode"] = static_cast<int>(mode);
    if (mode == EGameMode::own_puzzle) j["puzzle"] = puzzle;
    j["rule"] = static_cast<int>(rule);
    j["max_move"] = maxMove;
    j["moves_remain"] = movesRemain;
    j["max_time"] = maxTime;
    j["time_remain"] = timeRemain;
    j["move_count"] = moveCount;
    j["first_move"] = firstMove;
    j["revive_chance"] = reviceChance;
    // Parse accepts the fingerprint only as a string of decimal digits; a bare JSON number would
    // be refused.
    j["fingerprint"] = std::to_string(fingerprint);
    j["pieces"] = pieces;
    // Parse refuses the text unless this list has exactly as many entries as pieces.
    j["cells"] = cells;
    return j.dump();
}

std::optional<LevelInPlay> LevelInPlay::Parse(std::string_view text, std::string& reason) {
    // With exceptions turned off, malformed text yields a discarded value, which the next test
    // catches.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        reason = "it is not a JSON object";
        return std::nullopt;
    }
    LevelInPlay state;
    int mode = 0, rule = 0;
    // The order matters: max_move and max_time are read before the remainders they bound. With
    // max_move 20, a moves_remain of 21 is refused.
    if (!readInt(j, "map", 0, kLargest, state.mapID) || !readInt(j, "level", 0, kLargest, state.levelID) ||
        !readInt(j, "mode", 0, 3, mode) || !readInt(j, "rule", 0, 2, rule) ||
        !readInt(j, "max_move", 0, kLargest, state.maxMove) ||
        !readInt(j, "moves_remain", 0, state.maxMove, state.movesRemain) ||
        !readInt(j, "max_time", 0, kLargest, state.maxTime) ||
        !readInt(j, "time_remain", 0, state.maxTime, state.timeRemain) ||
        !readInt(j, "move_count", 0, kLargest, state.moveCount) ||
        !readInt(j, "revive_chance", -kLargest, 1, state.reviceChance)) {
        reason = "a number is missing or out of range";
        return std::nullopt;
    }
    state.mode = static_cast<EGameMode>(mode);
    state.rule = static_cast<ERule>(rule);
    if (state.mode == EGameMode::own_puzzle) {
        // The id names a folder of the store: only the id's own form is believed.
        auto id = j.find("puzzle");
        const bool idForm = id != j.end() && id->is_string() && id->get<std::string>().size() == 16 &&
                            id->get<std::string>().find_first_not_of("0123456789abcdef") == std::string::npos;
        if (!idForm) {
            reason = "its own puzzle is not named by an id";
            return std::nullopt;
        }
        state.puzzle = id->get<std::string>();
    }
    auto first = j.find("first_move");
    auto print = j.find("fingerprint");
    auto pieces = j.find("pieces");
    if (first == j.end() || !first->is_boolean() || print == j.end() || !print->is_string() || pieces == j.end() ||
        !pieces->is_array() || pieces->size() > static_cast<size_t>(LevelData::kMaxCells)) {
        reason = "a member is missing or of the wrong kind";
        return std::nullopt;
    }
    state.firstMove = first->get<bool>();
    try {
        size_t used = 0;
        const std::string digits = print->get<std::string>();
        state.fingerprint = std::stoull(digits, &used);
        // stoull stops quietly at the first character that is no digit, so "12x" gives 12 with
        // used at 2 of 3. It also wraps a negative number into a huge one, hence the test for a
        // minus. Text with no digits, or too large a number, makes it throw by itself.
        if (used != digits.size() || digits.empty() || digits[0] == '-') throw std::invalid_argument("fingerprint");
    } catch (const std::exception&) {
        reason = "its fingerprint is not a number";
        return std::nullopt;
    }
    for (const auto& piece : *pieces) {
        // The kind must be tested first: get on a string would throw, and this loop is outside the
        // try.
        if (!piece.is_number_integer() || piece.get<long long>() < -1 || piece.get<long long>() >= LevelData::kMaxCells) {
            reason = "a piece's place is not a slot";
            return std::nullopt;
        }
        state.pieces.push_back(piece.get<int>());
    }
    if (auto cells = j.find("cells"); cells != j.end()) {
        if (!cells->is_array() || cells->size() != state.pieces.size()) {
            reason = "its cells do not match its pieces";
            return std::nullopt;
        }
        for (size_t g = 0; g < cells->size(); ++g) {
            const auto& slots = (*cells)[g];
            // A piece has no slots exactly when its place is -1. For pieces [5, -1], cells [[5,
            // 6], []] pass and [[5, 6], [7]] do not.
            if (!slots.is_array() || slots.size() > static_cast<size_t>(LevelData::kMaxCells) ||
                slots.empty() != (state.pieces[g] < 0)) {
                reason = "its cells do not match its pieces";
                return std::nullopt;
            }
            std::vector<int> piece;
            for (const auto& slot : slots) {
                if (!slot.is_number_integer() || slot.get<long long>() < 0 || slot.get<long long>() >= LevelData::kMaxCells) {
                    reason = "a cell's place is not a slot";
                    return std::nullopt;
                }
                piece.push_back(slot.get<int>());
            }
            // The two lists must agree on the first cell: place 5 with slots [6, 5] is refused.
            if (!piece.empty() && piece.front() != state.pieces[g]) {
                reason = "its cells do not match its pieces";
                return std::nullopt;
            }
            state.cells.push_back(std::move(piece));
        }
    }
    return state;
}

// Equal results need the same pieces and cells in the same order. Changing the constants or the
// mixing order makes every fingerprint already stored differ from a newly computed one.
uint64_t LevelInPlay::Fingerprint(const LevelData& level) {
    // FNV-1a over the piece boundaries and the cells' places.
    uint64_t hash = 1469598103934665603ULL;
    auto mix = [&hash](int64_t value) {
        // Taking the lowest byte first by shifting makes the result independent of the machine's
        // byte order.
        for (int byte = 0; byte < 8; ++byte) {
            hash ^= static_cast<uint64_t>(value >> (byte * 8)) & 0xff;
            hash *= 1099511628211ULL;
        }
    };
    for (const GroupData& group : level.groupDatas) {
        // The size goes in ahead of the cells so that the split counts: cells a, b, c as 2+1 and
        // as 1+2 mix different sequences.
        mix(static_cast<int64_t>(group.polygonDatas.size()));
        for (const PolygonData& cell : group.polygonDatas) {
            mix(cell.posID.x);
            mix(cell.posID.y);
        }
    }
    return hash;
}
