// The language the game speaks: at start the one asked for on the command line, else the one the
// player chose in the settings (kept in the store), else the first of the system's languages the game
// has a catalogue for, else English. A choice in the settings shows at once and survives a restart.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class GameLanguage {
public:
    static constexpr const char* kPrefsKey = "language";

    // Makes the language current by the order above, among the catalogues read (i18n::LoadCatalogues);
    // a `runLanguage` (--lang) holds for this run only and is not stored. Returns the code now current.
    static std::string Start(const std::string& runLanguage, const std::vector<std::string>& systemLanguages);
    // The player's choice in the settings: shown at once everywhere and stored.
    static void Choose(const std::string& code);
    // Whether `code` has the form of a language code ("de", "pt-BR", "sr-Latn-RS").
    static bool LooksLikeCode(const std::string& code);
};
