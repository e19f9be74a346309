// The catalogue of the content feed: the signed list of what a studio publishes for the game to
// install over the network — collections with their files, and dated daily levels. The publishing
// tool writes it and the game reads it; every name and number in it is checked on reading, and
// nothing in it is ever used as a path or an address: files are named by their digests, folders by
// the game.
//
// catalogue.json (UTF-8 JSON, at most kMaxBytes):
//   {"format": 1, "release": R,
//    "collections": [{"id": ID, "name": TEXT, "stars": S, "order": O, "levels": N, "files": [FILE...]}],
//    "days": [{"date": "YYYY-MM-DD", "puzzle": [FILE...], "challenge": [FILE...]}]}
//   FILE: {"role": "header" | "icon" | "level" | "picture", "level": L (level and picture only),
//          "type": "txt" | "png" | "jpg", "size": BYTES, "sha256": HEX}
// A file is served as files/HEX.TYPE beside the catalogue; catalogue.sig holds the Ed25519 signature
// of catalogue.json's exact bytes (64 raw bytes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FeedCatalogue {
public:
    static constexpr int kFormat = 1;
    static constexpr std::size_t kMaxBytes = 1u << 20;       // the catalogue itself
    static constexpr std::int64_t kMaxFileBytes = 16 << 20;  // any one file
    static constexpr int kMaxLevels = 400;                   // in one collection
    static constexpr int kMaxCollections = 200;
    static constexpr int kMaxDays = 3660;

    enum class ERole { header, icon, level, picture };
    struct File {
        ERole role = ERole::header;
        int level = -1;          // level and picture: the level's index in its collection
        std::string type;        // "txt", "png" or "jpg"
        std::int64_t size = 0;
        std::string sha256;      // 64 lower-case hex digits
        // Where it is served, relative to the catalogue: "files/" + sha256 + "." + type.
        std::string ServedName() const { return "files/" + sha256 + "." + type; }
        bool operator==(const File&) const = default;
    };
    struct Collection {
        std::string id;    // stable across releases: 1-64 of a-z, 0-9 and '-'
        std::string name;  // shown to the player
        int stars = 0;     // stars needed to unlock it
        int order = 0;     // its place on the home screen, after the packaged collections
        int levels = 0;
        std::vector<File> files;
        bool operator==(const Collection&) const = default;
    };
    struct Day {
        std::string date;  // YYYY-MM-DD
        std::vector<File> puzzle, challenge;  // a level file and its picture each
        bool operator==(const Day&) const = default;
    };

    int format = kFormat;
    std::int64_t release = 0;
    std::vector<Collection> collections;
    std::vector<Day> days;

    // Reads and checks a catalogue: the whole of it is refused, with `whyNot` set, at the first
    // thing out of place (too long, not JSON, an unknown format, a bad id, digest, type, size or
    // date, a collection whose files do not make exactly its header, icon and levels).
    static std::optional<FeedCatalogue> Parse(std::string_view text, std::string* whyNot);
    // The catalogue's text as the publishing tool writes it: compact, members in a fixed order, so
    // the same catalogue always gives the same bytes.
    std::string Write() const;

    static bool ValidId(std::string_view id);
    // A collection's stable id: its header's "id" when that is a valid id, else made from its name
    // (lower-case letters and digits, other runs as one '-'), else "collection-" + its number. The
    // publisher and the game both name collections by it.
    static std::string StableId(const std::string& headerId, const std::string& category, int mapID);
    static bool ValidDate(std::string_view date);
    static bool ValidDigest(std::string_view hex);
    bool operator==(const FeedCatalogue&) const = default;
};
