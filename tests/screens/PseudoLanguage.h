// A made-up language for finding texts that do not fit: every English word 40 % longer and its
// letters accented ("Settings" → "Šéttíñgšëëë"), the places {0} and the line breaks kept, so that a
// label with too little room shows up before a translation does.
#pragma once

#include <cctype>
#include <cmath>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace pseudo {

inline std::string accented(char c) {
    static const std::map<char, const char*> marks = {
        {'a', "á"}, {'e', "é"}, {'i', "í"}, {'o', "ö"}, {'u', "ü"}, {'y', "ý"}, {'c', "ç"}, {'n', "ñ"}, {'s', "š"},
        {'A', "Á"}, {'E', "É"}, {'I', "Í"}, {'O', "Ö"}, {'U', "Ü"}, {'C', "Ç"}, {'N', "Ñ"}, {'S', "Š"}};
    auto it = marks.find(c);
    return it == marks.end() ? std::string(1, c) : it->second;
}

// One English text in the made-up language.
inline std::string Text(const std::string& english) {
    std::string out;
    for (std::size_t i = 0; i < english.size();) {
        const char c = english[i];
        if (c == ' ' || c == '\n') {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            const std::size_t close = english.find('}', i);
            if (close != std::string::npos) {
                out += english.substr(i, close - i + 1);
                i = close + 1;
                continue;
            }
        }
        std::size_t end = english.find_first_of(" \n{", i);
        if (end == std::string::npos) end = english.size();
        int letters = 0;
        for (std::size_t k = i; k < end; ++k) {
            if (std::isalpha(static_cast<unsigned char>(english[k]))) ++letters;
            out += accented(english[k]);
        }
        if (letters > 0)
            for (int k = 0, n = std::max(1, static_cast<int>(std::lround(letters * 0.4))); k < n; ++k) out += "ë";
        i = end;
    }
    return out;
}

// The made-up catalogue of every key of `english` (en.json's object).
inline nlohmann::json Catalogue(const nlohmann::json& english) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : english.items()) out[key] = Text(key);
    return out;
}

}  // namespace pseudo
