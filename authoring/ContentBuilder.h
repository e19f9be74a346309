// Builds the whole packaged content from a recipe: every level through the cutter and the level
// editor's export, a map icon per collection, the fallback settings document and the picture credits.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "authoring/ContentRecipe.h"
#include "cutter/TrayPacker.h"

class ContentBuilder {
public:
    explicit ContentBuilder(TrayAreaFn trayArea) : trayArea(std::move(trayArea)) {}

    // Writes under D/Resources: Maps/Map MMM/… (levels, headers, "map icon.jpg"), jsonData.json and
    // CREDITS.md. D/Resources/Maps must be empty or absent unless `clean`, which removes it first.
    // A level whose pieces or tray cannot be laid out with its seed is tried with the next few seeds.
    // False, with every reason logged, when anything could not be built; what was built stays.
    bool Build(const ContentRecipe& recipe, const std::filesystem::path& dataFolder, bool clean) const;

    // The fallback settings document: every field of the settings record with its default (adverts at
    // most every 45 s, no cross-promotion), then `overrides` member by member.
    static nlohmann::ordered_json FallbackSettings(const nlohmann::ordered_json& overrides);

    static constexpr int kSeedTries = 4;

private:
    TrayAreaFn trayArea;
};
