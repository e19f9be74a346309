// The languages the player's system asks for, most wanted first ("de-AT", "en-US"): the desktop's
// locale settings through SDL, the browser's navigator.languages in the web build. The game speaks the
// first of them it has a catalogue for.
#pragma once

#include <string>
#include <vector>

namespace engine {

class SystemLanguages {
public:
    // Codes in the form "language" or "language-REGION"; empty when the system names none.
    static std::vector<std::string> Preferred();
};

}  // namespace engine
