/*
 * Every path that can change what the row and the list show ends in refresh, which reads the
 * language back from the translation system.
 */
#include "screens/LanguagePanel.h"

#include "engine/text/Translate.h"
#include "progress/GameLanguage.h"

void LanguagePanel::OnEnable() { refresh(); }
void LanguagePanel::OnDisable() { _Close(); }

void LanguagePanel::refresh() {
    const std::string now = engine::i18n::Language();
    if (currentName) currentName->SetText(engine::i18n::NativeName(now));
    for (Choice& c : choices)
        if (c.tick) c.tick->SetActive(c.code == now);
}

void LanguagePanel::_Open() {
    refresh();
    if (list) list->SetActive(true);
}

void LanguagePanel::_Close() {
    if (list) list->SetActive(false);
}

void LanguagePanel::_Choose(const std::string& code) {
    GameLanguage::Choose(code);
    // Runs after Choose, because refresh ticks the language now in force.
    refresh();
    _Close();
}
