// Publishes content for the game to fetch over the network: a static site of the content feed's
// catalogue (catalogue.json), its Ed25519 signature (catalogue.sig) and every file under its digest
// (files/HEX.TYPE), to put on any web host or CDN. The campaign collections of a content folder
// are published as they stand; dated daily levels are cut from a recipe of pictures. The same input
// always gives the same bytes; a release number that only grows tells the game what is newer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "cutter/TrayPacker.h"
#include "services/FeedCatalogue.h"

class ContentPublisher {
public:
    // `maxPictureHeight`: the tallest picture the level screen takes, the daily levels' limit.
    ContentPublisher(TrayAreaFn trayArea, float maxPictureHeight)
        : trayArea(std::move(trayArea)), maxPictureHeight(maxPictureHeight) {}

    struct Request {
        std::filesystem::path content;  // the folder that holds Maps/
        std::filesystem::path out;      // the site's folder (made when missing)
        std::filesystem::path key;      // the secret key file keygen wrote
        std::filesystem::path days;     // optional: the daily levels' recipe
        std::int64_t release = 0;       // 0: the site's last release, one more when anything changed
    };
    // Writes the site; false with every reason logged. Files already there are kept when their
    // bytes are the same, so publishing again changes only what changed.
    bool Publish(const Request& request) const;

    // Writes KEYBASE.key (the secret key, base64, readable by its owner only) and KEYBASE.pub (the
    // public key, base64: the value of the deployment setting "content_public_key").
    static bool Keygen(const std::filesystem::path& keyBase);

    // A collection's stable id: its header's "id" when it is one, else made from its name.
    static std::string IdFor(const std::string& headerId, const std::string& category, int mapID);

    // Daily recipe (JSON): {"base": folder of the pictures relative to the recipe, "seed": N,
    //   "days": [{"date": "YYYY-MM-DD", "puzzle": LEVEL, "challenge": LEVEL}]}, LEVEL as in the
    //   content recipe ({"picture", "columns", "rows", "pieces", "focus", "zoom", ...}).
    std::optional<std::vector<FeedCatalogue::Day>> CutDays(const std::filesystem::path& recipe,
                                                          const std::filesystem::path& out,
                                                          const std::filesystem::path& scratch) const;

private:
    TrayAreaFn trayArea;
    float maxPictureHeight;
};
