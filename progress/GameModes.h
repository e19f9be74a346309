// The mode of the level being played and the rule it is played under. The daily challenge plays
// limit_move or limit_time, stored for the day by name; everything else plays normal. An own puzzle
// is one of the player's own pictures: no stars, no coins, no limits.
#pragma once

#include <optional>
#include <string_view>

enum class EGameMode { campaign = 0, daily_puzzle = 1, daily_challenge = 2, own_puzzle = 3 };

enum class ERule { normal = 0, limit_move = 1, limit_time = 2 };

constexpr std::string_view RuleName(ERule rule) {
    switch (rule) {
        case ERule::limit_move: return "limit_move";
        case ERule::limit_time: return "limit_time";
        case ERule::normal: break;
    }
    return "normal";
}

constexpr std::optional<ERule> RuleFromName(std::string_view name) {
    for (ERule r : {ERule::normal, ERule::limit_move, ERule::limit_time})
        if (RuleName(r) == name) return r;
    return std::nullopt;
}

// Stored booleans of the game: true is 2020, false 0.
inline constexpr int kStoredTrue = 2020;
