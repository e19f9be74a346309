/*
 * Settles on one language code and makes it current, storing only what the player picks. What
 * SetLanguage returns, not the code asked for, is what gets logged, returned or stored.
 */
#include "progress/GameLanguage.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/text/Translate.h"

std::string GameLanguage::Start(const std::string& runLanguage, const std::vector<std::string>& systemLanguages) {
    std::string wanted;
    if (!runLanguage.empty()) wanted = runLanguage;
    else if (engine::Prefs::HasKey(kPrefsKey)) wanted = engine::Prefs::GetString(kPrefsKey);
    else wanted = engine::i18n::FromPreferred(systemLanguages);
    const std::string now = engine::i18n::SetLanguage(wanted);
    std::string offered;
    for (const std::string& code : engine::i18n::Available()) offered += (offered.empty() ? "" : " ") + code;
    engine::Log::Info("Language " + now + " (offered: " + offered + ")");
    return now;
}

void GameLanguage::Choose(const std::string& code) {
    const std::string now = engine::i18n::SetLanguage(code);
    engine::Prefs::SetString(kPrefsKey, now);
}

bool GameLanguage::LooksLikeCode(const std::string& code) {
    if (code.empty() || code.size() > 35) return false;
    for (char c : code)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    // The first character must be a letter, so "pt-BR" passes and "-de" fails; the empty check
    // above makes front() valid.
    return std::isalpha(static_cast<unsigned char>(code.front())) != 0;
}
