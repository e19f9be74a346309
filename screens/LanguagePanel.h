// The language row of the settings dialog and the list it opens: the row shows the current language
// in its own name; the list offers every language the game has a catalogue for, each in its own name,
// the current one ticked. A tap on one speaks it at once and keeps it for the next start.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

class LanguagePanel : public engine::Component {
public:
    struct Choice {
        std::string code;
        engine::Ref<engine::Node> button;
        engine::Ref<engine::Node> tick;  // shown on the current language's button
    };

    // ---- scene content
    engine::Ref<engine::Text> currentName;  // the row's value
    engine::Ref<engine::Node> list;         // the list, hidden until the row is tapped
    std::vector<Choice> choices;

    void OnEnable() override;
    // The settings closing closes the list with them.
    void OnDisable() override;

    void _Open();
    void _Close();
    // The player picked `code`: the game speaks it now, and it is stored.
    void _Choose(const std::string& code);

private:
    void refresh();
};
