// The player's texts in the player's language. Every text a player sees is written in the code in
// English and passes through here on its way to the screen; a text with numbers or names in it is a
// pattern with numbered places ("Level {0}") filled after it is translated, so a translator can move
// the places where the language needs them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine::i18n {

// The text for English `english` in the current language (`english` itself where there is none).
std::string T(std::string_view english);

// Translates `englishPattern` and puts `args` in its places {0}, {1}, ...; a place with no argument
// is left as it stands.
std::string Format(std::string_view englishPattern, std::initializer_list<std::string_view> args);

// `value` written the way the current language writes numbers (thousands separators).
std::string Number(int64_t value);

}  // namespace engine::i18n
