#include "engine/text/Translate.h"

namespace engine::i18n {

std::string T(std::string_view english) { return std::string(english); }

std::string Format(std::string_view englishPattern, std::initializer_list<std::string_view> args) {
    const std::string pattern = T(englishPattern);
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i);
            if (close != std::string::npos && close > i + 1 && close - i <= 3) {
                bool digits = true;
                std::size_t index = 0;
                for (std::size_t k = i + 1; k < close; ++k) {
                    if (pattern[k] < '0' || pattern[k] > '9') digits = false;
                    else index = index * 10 + static_cast<std::size_t>(pattern[k] - '0');
                }
                if (digits && index < args.size()) {
                    out += *(args.begin() + index);
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

std::string Number(int64_t value) { return std::to_string(value); }

}  // namespace engine::i18n
