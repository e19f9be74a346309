/*
 * Turns a content folder and an optional daily recipe into the served site, with Publish driving
 * everything. Each header, icon, level file and picture goes through addFile, which stores the
 * bytes under their digest and returns the File entry that the catalogue lists. CutDays rewrites
 * the daily recipe as an ordinary content recipe, has ContentBuilder cut it in a scratch folder,
 * and sends the results down the same path. Only once the content files are in place is the
 * catalogue numbered, parsed back as a check, signed and written. The helpers log the reason for a
 * failure and return false or nullopt, which ends the run.
 */
#include "authoring/ContentPublisher.h"

#include <sys/stat.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "authoring/ContentBuilder.h"
#include "cutter/ContentPaths.h"
#include "authoring/ContentRecipe.h"
#include "cutter/ToolFiles.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/security/Crypto.h"

namespace fs = std::filesystem;
using File = FeedCatalogue::File;
using ERole = FeedCatalogue::ERole;

namespace {

// CutDays gives this category to the collection it builds, and Publish skips a packaged collection
// that carries it. Both sides must use the same text, or daily levels would go out as a campaign
// collection.
constexpr const char* kDailyCategory = "Daily Puzzle";

// Returns false so that a bool function can log and leave in one statement. Functions that return
// an optional call it for the log line and then return nullopt themselves.
bool fail(const std::string& line) {
    engine::Log::Error("publish: " + line);
    return false;
}

// Yields the whole file or nothing: a missing, empty or oversized file and a short read all give
// nullopt. Callers can therefore treat any value they get as non-empty and within kMaxFileBytes.
std::optional<std::string> readFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec || size == 0 || size > static_cast<std::uintmax_t>(FeedCatalogue::kMaxFileBytes)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

// The file with one of `types` as its extension, as the content folder holds it.
std::optional<std::pair<fs::path, std::string>> findFile(const fs::path& stem, std::initializer_list<const char*> types) {
    // The order of the types is the order of preference: with {"jpg", "png"} a folder that holds
    // both gives the jpg, and the png is ignored.
    for (const char* type : types) {
        fs::path p = stem;
        // Appends to the last name instead of replacing an extension, so a stem that already
        // contains a dot keeps all of its name.
        p += std::string(".") + type;
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return std::make_pair(p, std::string(type));
    }
    return std::nullopt;
}

// Writes bytes through a temporary name and a rename, so the site never serves half a file.
bool writeAtomically(const fs::path& path, std::string_view bytes) {
    fs::path temporary = path;
    // The temporary file stands beside its target, so the rename stays within one folder and does
    // not have to cross file systems.
    temporary += ".part";
    {
        // The inner block closes the stream, which flushes its buffer, before the rename. Renaming
        // while it was still open could publish a file whose last bytes were not yet written.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return fail("cannot write " + temporary.string());
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) return fail("cannot write " + path.string() + ": " + ec.message());
    return true;
}

// Adds `source` to the site under its digest and describes it.
std::optional<File> addFile(const fs::path& source, const std::string& type, ERole role, int level, const fs::path& out) {
    std::optional<std::string> bytes = readFile(source);
    if (!bytes) {
        fail(source.string() + " cannot be read (missing, empty or over 16 MB)");
        return std::nullopt;
    }
    // Size and digest both come from the bytes held in memory, the same ones written below, so the
    // entry describes what is served even if the source changes meanwhile.
    File f{role, level, type, static_cast<std::int64_t>(bytes->size()), engine::Crypto::Sha256Hex(*bytes)};
    const fs::path served = out / f.ServedName();
    // The name alone is not taken as proof: a served file whose bytes differ from the source is
    // written again, while an equal one is left untouched. Sources with the same bytes and type
    // share one served file.
    if (std::optional<std::string> there = readFile(served); !there || *there != *bytes) {
        if (!writeAtomically(served, *bytes)) return std::nullopt;
    }
    return f;
}

// Gives the two files of one level, the level file first and then the picture, both tagged with
// `level`. It is all or nothing: if either is missing or cannot be added, the caller gets nullopt,
// though a file already added stays in the site.
std::optional<std::vector<File>> levelFiles(const fs::path& levelStem, const fs::path& pictureStem, int level,
                                            const fs::path& out) {
    auto text = findFile(levelStem, {"txt"});
    auto picture = findFile(pictureStem, {"jpg", "png"});
    if (!text || !picture) {
        fail("level " + levelStem.parent_path().string() + " lacks its level file or its picture");
        return std::nullopt;
    }
    std::vector<File> files;
    for (auto [path, type, role] : {std::tuple{text->first, text->second, ERole::level},
                                    std::tuple{picture->first, picture->second, ERole::picture}}) {
        std::optional<File> f = addFile(path, type, role, level, out);
        if (!f) return std::nullopt;
        files.push_back(*f);
    }
    return files;
}

// Builds the catalogue entry of one collection and adds its files to the site. The caller has
// already parsed `header`; the header file is still looked up here because it is itself one of the
// published files.
std::optional<FeedCatalogue::Collection> publishCollection(const fs::path& root, int mapID, const engine::Json& header,
                                                           const fs::path& out) {
    FeedCatalogue::Collection c;
    c.name = header.GetString("category");
    // The folder number is passed along with the header's id and the name, but the resulting id,
    // not the number, is what Publish requires to be unique.
    c.id = ContentPublisher::IdFor(header.GetString("id"), c.name, mapID);
    c.stars = std::max(0, header.GetInt("star_requirement"));
    c.order = mapID;
    const fs::path folder = root / ContentPaths::MapResource(mapID);
    auto headerFile = findFile(root / ContentPaths::HeaderResource(mapID), {"txt"});
    auto icon = findFile(root / ContentPaths::IconResource(mapID), {"jpg", "png"});
    if (!headerFile || !icon) {
        fail(folder.string() + " lacks its header or its icon");
        return std::nullopt;
    }
    for (auto [path, type, role] : {std::tuple{headerFile->first, headerFile->second, ERole::header},
                                    std::tuple{icon->first, icon->second, ERole::icon}}) {
        // Level -1 marks a file that belongs to the collection as a whole; real levels count from
        // 0.
        std::optional<File> f = addFile(path, type, role, -1, out);
        if (!f) return std::nullopt;
        c.files.push_back(*f);
    }
    for (int level = 0; level < FeedCatalogue::kMaxLevels; ++level) {
        const fs::path stem = root / ContentPaths::LevelResource(mapID, level);
        // Numbering must have no gaps, because the first absent level file ends the collection:
        // with levels 0, 1 and 3 on disk, two are published. A level file without its picture is
        // an error instead, raised by levelFiles.
        if (!findFile(stem, {"txt"})) break;
        auto files = levelFiles(stem, root / ContentPaths::PictureResource(mapID, level), level, out);
        if (!files) return std::nullopt;
        c.files.insert(c.files.end(), files->begin(), files->end());
        c.levels = level + 1;
    }
    if (c.levels == 0) {
        fail(folder.string() + " has no level");
        return std::nullopt;
    }
    return c;
}

// Decodes the base64 key file and checks only its length, so a damaged key of the right length is
// not noticed here. The error names the file and never its contents.
std::optional<std::string> secretKey(const fs::path& file) {
    std::optional<std::string> text = readFile(file);
    std::optional<std::string> key = text ? engine::Crypto::FromBase64(*text) : std::nullopt;
    if (!key || key->size() != engine::Crypto::kSecretKeyBytes) {
        fail(file.string() + " is not a secret key written by keygen");
        return std::nullopt;
    }
    return key;
}

}  // namespace

std::string ContentPublisher::IdFor(const std::string& headerId, const std::string& category, int mapID) {
    return FeedCatalogue::StableId(headerId, category, mapID);
}

bool ContentPublisher::Keygen(const fs::path& keyBase) {
    // The pair is made in memory before the disk is touched, so a missing cryptography library
    // leaves no files behind.
    std::optional<engine::Crypto::KeyPair> pair = engine::Crypto::Generate();
    if (!pair) return fail("no cryptography library");
    fs::path secret = keyBase, pub = keyBase;
    secret += ".key";
    pub += ".pub";
    std::error_code ec;
    // Either file is enough to refuse. Replacing just one half would leave a pair that does not
    // match, and losing a secret key would end signing for its public key.
    if (fs::exists(secret, ec) || fs::exists(pub, ec))
        return fail(secret.string() + " or " + pub.string() + " exists already: keygen never replaces a key");
    if (!keyBase.parent_path().empty()) fs::create_directories(keyBase.parent_path(), ec);
    {
        // Made readable by its owner alone before the key goes in.
        std::ofstream out(secret, std::ios::binary);
        if (!out) return fail("cannot write " + secret.string());
    }
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    if (ec) return fail("cannot make " + secret.string() + " private: " + ec.message());
    // Truncating keeps the permissions set above; removing the file and creating it anew would
    // bring back the default ones.
    std::ofstream(secret, std::ios::binary | std::ios::trunc) << engine::Crypto::ToBase64(pair->secretKey) << "\n";
    std::ofstream(pub, std::ios::binary | std::ios::trunc) << engine::Crypto::ToBase64(pair->publicKey) << "\n";
    engine::Log::Info("keygen: wrote " + secret.string() + " (keep it secret) and " + pub.string() +
                      " (its one line is the deployment setting content_public_key)");
    return true;
}

// Cuts the levels in `scratch`, copies the results into the site at `out` and returns the days
// sorted by date. The caller removes `scratch`, on failure too.
std::optional<std::vector<FeedCatalogue::Day>> ContentPublisher::CutDays(const fs::path& recipeFile, const fs::path& out,
                                                                        const fs::path& scratch) const {
    std::optional<std::string> text = readFile(recipeFile);
    std::optional<engine::Json> root = text ? engine::Json::Parse(*text, recipeFile.string()) : std::nullopt;
    if (!root || !root->IsObject()) {
        fail(recipeFile.string() + " is not a JSON object");
        return std::nullopt;
    }
    // The days become one collection of a content recipe, puzzle then challenge for each date, so
    // they are cut exactly as packaged levels are.
    nlohmann::ordered_json recipe;
    // Made absolute because the rewritten recipe is saved in the scratch folder, and
    // ContentRecipe::Load resolves a relative base against the recipe's own folder.
    recipe["base"] = fs::absolute(recipeFile.parent_path() / root->GetString("base")).lexically_normal().string();
    recipe["seed"] = root->GetInt64("seed");
    if (root->Get("defaults").IsObject()) recipe["defaults"] = root->Get("defaults").Raw();
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    std::vector<std::string> dates;
    for (const engine::Json& day : root->GetArray("days")) {
        const std::string date = day.GetString("date");
        if (!FeedCatalogue::ValidDate(date)) {
            fail(recipeFile.string() + ": \"" + date + "\" is not a date YYYY-MM-DD");
            return std::nullopt;
        }
        dates.push_back(date);
        // The push order fixes the level numbers: the day at index i has its puzzle at level 2i
        // and its challenge at 2i + 1. The loop that collects the cut files relies on this.
        levels.push_back(day.GetObject("puzzle").Raw());
        levels.push_back(day.GetObject("challenge").Raw());
    }
    if (dates.empty()) {
        fail(recipeFile.string() + " names no day");
        return std::nullopt;
    }
    // Icon index 0 is valid because at least one day, and so two levels, exists by now.
    recipe["collections"] = nlohmann::ordered_json::array(
        {{{"category", kDailyCategory}, {"star_requirement", 0}, {"icon", {0}}, {"levels", levels}}});
    const fs::path recipeCopy = scratch / "days-recipe.json";
    if (!ToolFiles::WriteText(recipeCopy, recipe.dump(2))) return std::nullopt;
    std::string why;
    // The empty pictures root lets the base written above stand. Load also refuses a picture named
    // twice, so no two daily levels in one recipe can share one.
    std::optional<ContentRecipe> loaded = ContentRecipe::Load(recipeCopy, {}, maxPictureHeight, &why);
    if (!loaded) {
        fail(why);
        return std::nullopt;
    }
    ContentBuilder builder(trayArea);
    if (!builder.Build(*loaded, scratch, true)) {
        fail("the daily levels could not all be cut");
        return std::nullopt;
    }
    const fs::path cut = ContentPaths::ResourcesFolder(scratch);
    std::vector<FeedCatalogue::Day> days;
    for (std::size_t i = 0; i < dates.size(); ++i) {
        FeedCatalogue::Day d;
        d.date = dates[i];
        for (int half = 0; half < 2; ++half) {
            // For the fourth date, i is 3, so its puzzle is level 6 and its challenge level 7.
            const int level = static_cast<int>(2 * i) + half;
            // The map is 0 because the rewritten recipe has a single collection. The files are
            // tagged level 0 because each half of a day is a list holding one level.
            auto files = levelFiles(cut / ContentPaths::LevelResource(0, level), cut / ContentPaths::PictureResource(0, level),
                                    0, out);
            if (!files) return std::nullopt;
            (half == 0 ? d.puzzle : d.challenge) = *files;
        }
        days.push_back(std::move(d));
    }
    // Sorting waits until the files are matched, since level numbers follow the recipe's order.
    // Comparing dates as text gives calendar order because YYYY-MM-DD puts the largest unit first.
    std::sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
    return days;
}

bool ContentPublisher::Publish(const Request& r) const {
    if (!engine::Crypto::Available()) return fail("no cryptography library");
    // The key is read before anything is written, so a wrong key file leaves the site as it was.
    std::optional<std::string> key = secretKey(r.key);
    if (!key) return false;
    std::error_code ec;
    fs::create_directories(r.out / "files", ec);
    if (ec) return fail("cannot make " + (r.out / "files").string() + ": " + ec.message());

    FeedCatalogue catalogue;
    std::set<std::string> ids;
    for (int mapID = 0;; ++mapID) {
        auto headerFile = findFile(r.content / ContentPaths::HeaderResource(mapID), {"txt"});
        // Maps are numbered from 0 without gaps; the first number that has no header ends the
        // search.
        if (!headerFile) break;
        std::optional<std::string> text = readFile(headerFile->first);
        std::optional<engine::Json> header = text ? engine::Json::Parse(*text, headerFile->first.string()) : std::nullopt;
        if (!header || !header->IsObject()) return fail(headerFile->first.string() + " is not a collection header");
        // The skipped map still uses up its number, so later collections keep their folder number
        // as their order.
        if (header->GetString("category") == kDailyCategory) continue;  // the daily levels go out by date
        std::optional<FeedCatalogue::Collection> c = publishCollection(r.content, mapID, *header, r.out);
        if (!c) return false;
        if (!ids.insert(c->id).second) return fail("two collections have the id " + c->id + ": give one an \"id\" in its header");
        catalogue.collections.push_back(std::move(*c));
    }
    if (!r.days.empty()) {
        const fs::path scratch = r.out / ".days-scratch";
        std::optional<std::vector<FeedCatalogue::Day>> days = CutDays(r.days, r.out, scratch);
        // Runs before the result is tested, so a failed cut leaves no scratch folder in the site
        // either.
        fs::remove_all(scratch, ec);
        if (!days) return false;
        catalogue.days = std::move(*days);
    }
    if (catalogue.collections.empty() && catalogue.days.empty()) return fail(r.content.string() + " holds nothing to publish");

    // The release only grows: the site's last one is kept when nothing changed, else one more.
    std::int64_t last = 0;
    if (std::optional<std::string> before = readFile(r.out / "catalogue.json")) {
        if (std::optional<FeedCatalogue> old = FeedCatalogue::Parse(*before, nullptr)) {
            last = old->release;
            FeedCatalogue same = catalogue;
            // The release is part of the comparison, so it is copied first; otherwise unchanged
            // content would never compare equal.
            same.release = old->release;
            if (r.release == 0 && same == *old) catalogue.release = old->release;
        }
    }
    if (r.release > 0 && r.release < last)
        return fail("release " + std::to_string(r.release) + " is older than the site's " + std::to_string(last));
    // If the site is at 7, unchanged content keeps 7 and changed content gets 8; a site without a
    // catalogue starts at 1. A requested number is used as given once it has passed the check
    // above.
    if (catalogue.release == 0) catalogue.release = r.release > 0 ? r.release : last + 1;

    const std::string text = catalogue.Write();
    std::string why;
    // Parsing the finished text with the catalogue's own reader, before signing, stops a release
    // that breaks its rules while the old one is still being served.
    if (text.size() > FeedCatalogue::kMaxBytes || !FeedCatalogue::Parse(text, &why))
        return fail("the catalogue would not be accepted by the game: " + why);
    // The signature covers these exact bytes, so `text` must be written unchanged; even a
    // different line ending would make it invalid.
    const std::string signature = engine::Crypto::Sign(text, *key);
    if (signature.empty()) return fail(r.key.string() + " cannot sign");
    // The files the catalogue names are already in the site by now. If the signature cannot be
    // written, the catalogue is not attempted and the previous pair stays in place.
    if (!writeAtomically(r.out / "catalogue.sig", signature) || !writeAtomically(r.out / "catalogue.json", text)) return false;
    engine::Log::Info("publish: release " + std::to_string(catalogue.release) + ", " +
                      std::to_string(catalogue.collections.size()) + " collections, " +
                      std::to_string(catalogue.days.size()) + " days, " + std::to_string(text.size()) +
                      " bytes of catalogue in " + r.out.string());
    return true;
}
