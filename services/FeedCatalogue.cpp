/*
 * Turns the catalogue's text into a FeedCatalogue and back. Parse checks size, JSON, format and
 * release, then walks the two lists; each entry goes through a Reader, whose steps return false up
 * the call chain at the first fault, so a caller gets a whole catalogue or a reason. Duplicates
 * are caught by sets shared over a list, and a file list is then compared with the exact set of
 * roles and levels it must hold. Write emits the same members from the structs without checking
 * them. StableId makes ids that fit the rule Parse applies to them.
 */
#include "services/FeedCatalogue.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

// The order must match ERole: file() casts a position in this table to the enum, and write()
// indexes the table by the enum.
constexpr const char* kRoles[] = {"header", "icon", "level", "picture"};

// Reading stops at the first fault: each step returns false with the reason set.
struct Reader {
    // May be null, when the caller wants no reason. A later fail() overwrites an earlier one, so
    // an outer step can replace a detailed reason with its own.
    std::string* why;
    bool fail(const std::string& reason) {
        if (why) *why = reason;
        return false;
    }
    // `hi` must not be negative, as it is cast to unsigned for the first comparison. With hi =
    // 399, the value 18446744073709551615 fails there, where a cast to signed first would have
    // made it -1. `out` is written only on success.
    bool integer(const ordered_json& o, const char* key, std::int64_t lo, std::int64_t hi, std::int64_t& out,
                 const std::string& where) {
        auto it = o.find(key);
        if (it == o.end() || !it->is_number_integer()) return fail(where + ": \"" + key + "\" is not a whole number");
        // JSON reads a number without a sign as unsigned: it is compared as one first.
        const bool inRange = it->is_number_unsigned()
                                 ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(hi) &&
                                       static_cast<std::int64_t>(it->get<std::uint64_t>()) >= lo
                                 : it->get<std::int64_t>() >= lo && it->get<std::int64_t>() <= hi;
        if (!inRange)
            return fail(where + ": \"" + key + "\" is out of range");
        out = it->get<std::int64_t>();
        return true;
    }
    // Narrowing cannot lose anything, because both bounds are ints and the value has already been
    // held between them.
    bool integer(const ordered_json& o, const char* key, int lo, int hi, int& out, const std::string& where) {
        std::int64_t v = 0;
        if (!integer(o, key, std::int64_t{lo}, std::int64_t{hi}, v, where)) return false;
        out = static_cast<int>(v);
        return true;
    }
    // The length counts bytes, not characters: a limit of 120 admits 60 two-byte letters. `out`
    // already holds the value when a check refuses it, so it may be used only after true. The
    // loop's unsigned char keeps UTF-8 bytes above 0x7f from comparing as negative, and so as
    // control characters.
    bool text(const ordered_json& o, const char* key, std::size_t maxLength, std::string& out, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end() || !it->is_string()) return fail(where + ": \"" + key + "\" is not a text");
        out = it->get<std::string>();
        if (out.empty() || out.size() > maxLength) return fail(where + ": \"" + key + "\" is empty or too long");
        for (unsigned char c : out)
            if (c < 0x20 || c == 0x7f) return fail(where + ": \"" + key + "\" holds a control character");
        return true;
    }
    // The role is read first because it decides whether a level is required and which types are
    // allowed. For a header or icon the level stays at its default of -1, the value complete()
    // looks for.
    bool file(const ordered_json& o, FeedCatalogue::File& f, const std::string& where) {
        if (!o.is_object()) return fail(where + ": a file is not an object");
        std::string role;
        if (!text(o, "role", 16, role, where)) return false;
        auto known = std::find(std::begin(kRoles), std::end(kRoles), role);
        if (known == std::end(kRoles)) return fail(where + ": unknown role");
        f.role = static_cast<FeedCatalogue::ERole>(known - std::begin(kRoles));
        const bool perLevel = f.role == FeedCatalogue::ERole::level || f.role == FeedCatalogue::ERole::picture;
        if (perLevel && !integer(o, "level", 0, FeedCatalogue::kMaxLevels - 1, f.level, where)) return false;
        if (!perLevel && o.contains("level")) return fail(where + ": a " + role + " has no level");
        if (!text(o, "type", 3, f.type, where)) return false;
        const bool picture = f.role == FeedCatalogue::ERole::icon || f.role == FeedCatalogue::ERole::picture;
        if (picture ? (f.type != "png" && f.type != "jpg") : f.type != "txt")
            return fail(where + ": a " + role + " cannot be of type " + f.type);
        if (!integer(o, "size", std::int64_t{1}, FeedCatalogue::kMaxFileBytes, f.size, where)) return false;
        // ValidDigest adds what text() does not check: exactly 64 characters, all lower-case hex.
        if (!text(o, "sha256", 64, f.sha256, where) || !FeedCatalogue::ValidDigest(f.sha256))
            return fail(where + ": \"sha256\" is not a digest");
        return true;
    }
    bool files(const ordered_json& o, const char* key, std::vector<FeedCatalogue::File>& out, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end() || !it->is_array()) return fail(where + ": \"" + key + "\" is not a list");
        // At most 2 + 2 * 400 = 802 entries, the header, the icon and two files a level for the
        // largest collection, tested before any entry is read.
        if (it->size() > 2 + 2 * static_cast<std::size_t>(FeedCatalogue::kMaxLevels)) return fail(where + ": too many files");
        for (const auto& entry : *it) {
            FeedCatalogue::File f;
            if (!file(entry, f, where)) return false;
            out.push_back(std::move(f));
        }
        return true;
    }
};

// Exactly one header and one icon (when `collection`), and for each level 0..levels-1 one level
// file and one picture.
bool complete(const std::vector<FeedCatalogue::File>& files, int levels, bool collection) {
    // Each pair may occur once, so a second picture for the same level is refused even if its
    // digest differs.
    std::set<std::pair<int, int>> seen;  // (role, level)
    for (const auto& f : files)
        if (!seen.insert({static_cast<int>(f.role), f.level}).second) return false;
    // Works both ways: a collection must have the header, and a daily level must not.
    if (collection != (seen.count({static_cast<int>(FeedCatalogue::ERole::header), -1}) == 1)) return false;
    if (collection != (seen.count({static_cast<int>(FeedCatalogue::ERole::icon), -1}) == 1)) return false;
    for (int l = 0; l < levels; ++l)
        if (!seen.count({static_cast<int>(FeedCatalogue::ERole::level), l}) ||
            !seen.count({static_cast<int>(FeedCatalogue::ERole::picture), l}))
            return false;
    // The loop proves that the needed pairs are there; the count proves that nothing else is. A
    // collection of 2 levels must give 2 * 2 + 2 = 6 pairs, so a stray file for level 2 makes 7
    // and is refused.
    return seen.size() == static_cast<std::size_t>(2 * levels + (collection ? 2 : 0));
}

ordered_json write(const FeedCatalogue::File& f) {
    ordered_json o;
    o["role"] = kRoles[static_cast<int>(f.role)];
    // Left out for a header or icon, since file() refuses a "level" member on those.
    if (f.level >= 0) o["level"] = f.level;
    o["type"] = f.type;
    o["size"] = f.size;
    o["sha256"] = f.sha256;
    return o;
}

ordered_json write(const std::vector<FeedCatalogue::File>& files) {
    ordered_json list = ordered_json::array();
    for (const auto& f : files) list.push_back(write(f));
    return list;
}

}  // namespace

bool FeedCatalogue::ValidId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

bool FeedCatalogue::ValidDigest(std::string_view hex) {
    return hex.size() == 64 && std::all_of(hex.begin(), hex.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The digits are checked before std::stoi, which would throw on other text. 2024-02-29 passes, as
// a leap year gives 28 + 1 days; 2100-02-29 does not, as 2100 divides by 100 but not by 400.
bool FeedCatalogue::ValidDate(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (date[i] < '0' || date[i] > '9') return false;
    const int year = std::stoi(std::string(date.substr(0, 4)));
    const int month = std::stoi(std::string(date.substr(5, 2)));
    const int day = std::stoi(std::string(date.substr(8, 2)));
    if (year < 2000 || month < 1 || month > 12 || day < 1) return false;
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= lengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

namespace {

// `ids` is shared by the calls for one catalogue. The id is checked before it goes into `where`,
// so later reasons can name the collection by it.
bool readCollection(Reader& r, const ordered_json& entry, std::set<std::string>& ids, FeedCatalogue::Collection& m) {
    if (!entry.is_object()) return r.fail("catalogue: a collection is not an object");
    if (!r.text(entry, "id", 64, m.id, "collection") || !FeedCatalogue::ValidId(m.id))
        return r.fail("collection: \"id\" must be 1 to 64 of a-z, 0-9 and -");
    const std::string where = "collection " + m.id;
    if (!ids.insert(m.id).second) return r.fail(where + ": listed twice");
    if (!r.text(entry, "name", 120, m.name, where) || !r.integer(entry, "stars", 0, 100000, m.stars, where) ||
        !r.integer(entry, "order", 0, 100000, m.order, where) ||
        !r.integer(entry, "levels", 1, FeedCatalogue::kMaxLevels, m.levels, where) || !r.files(entry, "files", m.files, where))
        return false;
    // file() only holds a level below kMaxLevels; this is where it is held to the collection's own
    // count.
    if (!complete(m.files, m.levels, true))
        return r.fail(where + ": its files are not exactly a header, an icon and each level with its picture");
    return true;
}

bool readDay(Reader& r, const ordered_json& entry, std::set<std::string>& dates, FeedCatalogue::Day& d) {
    if (!entry.is_object() || !r.text(entry, "date", 10, d.date, "day") || !FeedCatalogue::ValidDate(d.date))
        return r.fail("day: \"date\" is not a date YYYY-MM-DD");
    const std::string where = "day " + d.date;
    if (!dates.insert(d.date).second) return r.fail(where + ": listed twice");
    if (!r.files(entry, "puzzle", d.puzzle, where) || !r.files(entry, "challenge", d.challenge, where)) return false;
    for (auto* set : {&d.puzzle, &d.challenge}) {
        // Also catches a header or icon, whose level is -1. What is left for complete() is a
        // missing or repeated file.
        for (const FeedCatalogue::File& f : *set)
            if (f.level != 0) return r.fail(where + ": a daily level's files are its level 0");
        if (!complete(*set, 1, false)) return r.fail(where + ": each daily level is exactly a level file and its picture");
    }
    return true;
}

// The list `key` of the document, when it is one of at most `most` entries.
const ordered_json* list(Reader& r, const ordered_json& doc, const char* key, std::size_t most) {
    // The result points into `doc`, which must stay alive and unchanged while it is used.
    auto it = doc.find(key);
    if (it != doc.end() && it->is_array() && it->size() <= most) return &*it;
    r.fail(std::string("catalogue: \"") + key + "\" is not a list of at most " + std::to_string(most));
    return nullptr;
}

}  // namespace

std::optional<FeedCatalogue> FeedCatalogue::Parse(std::string_view text, std::string* whyNot) {
    Reader r{whyNot};
    if (text.size() > kMaxBytes) {
        r.fail("the catalogue is larger than 1 MB");
        return std::nullopt;
    }
    // With exceptions off, malformed text gives a discarded value instead of a throw.
    ordered_json doc = ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        r.fail("the catalogue is not a JSON object");
        return std::nullopt;
    }
    FeedCatalogue c;
    // The format is settled before the rest is read, so a catalogue of format 2 is reported as
    // unknown rather than by some member that differs.
    if (!r.integer(doc, "format", 1, 1000, c.format, "catalogue")) return std::nullopt;
    if (c.format != kFormat) {
        r.fail("catalogue format " + std::to_string(c.format) + " is not known to this game");
        return std::nullopt;
    }
    if (!r.integer(doc, "release", std::int64_t{1}, std::int64_t{1} << 53, c.release, "catalogue")) return std::nullopt;
    const ordered_json* collections = list(r, doc, "collections", kMaxCollections);
    // Skipped when the collections failed, so their reason is not overwritten; a null `days` then
    // stands for either failure.
    const ordered_json* days = collections ? list(r, doc, "days", kMaxDays) : nullptr;
    if (!days) return std::nullopt;
    std::set<std::string> seen;
    for (const auto& entry : *collections)
        if (!readCollection(r, entry, seen, c.collections.emplace_back())) return std::nullopt;
    // A date is also a valid id, so without this a collection named 2024-01-01 would make that day
    // count as listed twice.
    seen.clear();
    for (const auto& entry : *days)
        if (!readDay(r, entry, seen, c.days.emplace_back())) return std::nullopt;
    return c;
}

// The members come out in the order they are assigned here, so moving a line changes the bytes
// that a signature covers. Collections, days and files keep their vector order.
std::string FeedCatalogue::Write() const {
    ordered_json doc;
    doc["format"] = format;
    doc["release"] = release;
    ordered_json list = ordered_json::array();
    for (const Collection& m : collections) {
        ordered_json o;
        o["id"] = m.id;
        o["name"] = m.name;
        o["stars"] = m.stars;
        o["order"] = m.order;
        o["levels"] = m.levels;
        o["files"] = write(m.files);
        list.push_back(std::move(o));
    }
    doc["collections"] = std::move(list);
    ordered_json dayList = ordered_json::array();
    for (const Day& d : days) {
        ordered_json o;
        o["date"] = d.date;
        o["puzzle"] = write(d.puzzle);
        o["challenge"] = write(d.challenge);
        dayList.push_back(std::move(o));
    }
    doc["days"] = std::move(dayList);
    // Invalid UTF-8 is replaced by U+FFFD rather than throwing. The final newline is part of the
    // text.
    return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// "Wild Cats & Dogs!" becomes "wild-cats-dogs": the first character of a run of others adds one
// '-', and the trailing one is trimmed. Non-ASCII letters count as others, byte by byte. Different
// names can give the same id, as "A B" and "A-B" do, and Parse refuses a repeated id.
std::string FeedCatalogue::StableId(const std::string& headerId, const std::string& category, int mapID) {
    if (FeedCatalogue::ValidId(headerId)) return headerId;
    std::string id;
    for (char c : category) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        const bool keep = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9');
        if (keep) id += lower;
        else if (!id.empty() && id.back() != '-') id += '-';
    }
    while (!id.empty() && id.back() == '-') id.pop_back();
    // The cut can land just after a '-', hence the second trim.
    if (id.size() > 64) id.resize(64);
    while (!id.empty() && id.back() == '-') id.pop_back();
    // Reached with nothing left when the name has no ASCII letter or digit.
    return id.empty() ? "collection-" + std::to_string(mapID) : id;
}

