/*
 * Brings the installed content up to date with a signed catalogue. Check asks for the catalogue,
 * onCatalogue for its signature, and onSignature verifies, parses and hands over to start, which
 * makes one job per new or changed collection or day. pump keeps downloads going, onFile checks
 * each result, settle installs a finished job, and the last pump tidies up and calls finish. The
 * steps share plan_, which lives from start to finish, and busy_, which allows one check at a
 * time. The record is saved after each installed job, so finished parts survive a failure
 * elsewhere.
 */
#include "services/ContentFeed.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/security/Crypto.h"
#include "engine/time/DateTime.h"

namespace fs = std::filesystem;

namespace Quarvel::Content {
namespace {

using File = FeedCatalogue::File;
using ERole = FeedCatalogue::ERole;

constexpr std::size_t kMaxInstalledBytes = 4u << 20;
constexpr const char* kInstalled = "installed.json";
constexpr const char* kStaging = "staging";

void logError(const std::string& line) { engine::Log::Error("content feed: " + line); }

std::string three(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

// Where a file of a collection or a day goes inside its folder: chosen by the game from the role,
// the level number and a type the catalogue was checked to hold.
fs::path placeOf(const File& f, const std::string& within) {
    // A collection passes an empty `within` and gets a folder per level; a day passes "puzzle" or
    // "challenge" and has no level folder. A jpg picture of level 7 becomes "Level
    // 007/picture.jpg" in a collection and "puzzle/picture.jpg" in a day.
    fs::path base = within.empty() ? fs::path() : fs::path(within);
    switch (f.role) {
        case ERole::header: return base / "Map Content.txt";
        case ERole::icon: return base / ("map icon." + f.type);
        case ERole::level: return within.empty() ? base / ("Level " + three(f.level)) / "level content.txt" : base / "level content.txt";
        case ERole::picture: return within.empty() ? base / ("Level " + three(f.level)) / ("picture." + f.type) : base / ("picture." + f.type);
    }
    return base;
}

// Gives nothing for a missing file, a folder, a file over maxBytes or a short read. symlink_status
// looks at the link itself, so a link to a regular file is turned down too.
std::optional<std::string> readRegular(const fs::path& path, std::size_t maxBytes) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

bool writeFile(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A write may fail only when the buffer goes out, so the flush has to come before the stream
    // is tested.
    out.flush();
    return static_cast<bool>(out);
}

// Sixteen hex digits is the length folderPattern expects after "c-"; change one without the other
// and loadInstalled no longer accepts the folders.
std::string folderHash(const std::string& id) { return engine::Crypto::Sha256Hex(id).substr(0, 16); }

// Reads YYYY-MM-DD by fixed positions and adds whole days in ticks, so month ends and leap years
// are carried: "2024-02-27" plus 7 gives "2024-03-05".
std::string addDays(const std::string& date, int days) {
    auto d = engine::DateTime::FromCivil(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)), std::stoi(date.substr(8, 2)));
    d.ticks += days * engine::TimeSpan::kTicksPerDay;
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.Year(), d.Month(), d.Day());
    return text;
}

// The form a folder name must have to be taken from the record or swept from disk. It has no room
// for a slash or a dot, so a matching name lies directly under root_.
const std::regex& folderPattern() {
    static const std::regex pattern("^(c-[0-9a-f]{16}|d-[0-9]{8})-r[0-9]{1,16}$");
    return pattern;
}

}  // namespace

// One collection or one day on its way in. Its files gather in staging under `folder`, and it is
// settled as a whole once doneCount reaches the number of items. Download callbacks share
// ownership, so the job stays alive while a response is handled.
struct ContentFeed::Job {
    bool day = false;
    std::string key;  // the collection's id, or "day:" + date
    FeedCatalogue::Collection collection;
    FeedCatalogue::Day dayEntry;
    std::string folder;
    struct Item {
        File file;
        fs::path target;
        bool done = false;
    };
    std::vector<Item> items;
    std::size_t next = 0;
    std::size_t doneCount = 0;
    int inFlight = 0;
    bool failed = false;
    bool settled = false;
};

// What one check works with. The validators wait here and reach the record only when no part has
// failed.
struct ContentFeed::Plan {
    FeedCatalogue next;
    std::string etag, lastModified;
    std::vector<std::shared_ptr<Job>> jobs;
    int inFlight = 0;
    bool anyFailed = false, anyInstalled = false;
};

bool ContentFeed::Usable(const Settings& s, std::string* whyNot) {
    auto no = [&](const std::string& why) {
        if (whyNot) *whyNot = why;
        return false;
    };
    if (s.url.rfind("http://", 0) != 0 && s.url.rfind("https://", 0) != 0) return no("content_url must be an http:// or https:// address");
    if (!engine::Crypto::Available()) return no("this build cannot check signatures");
    auto key = engine::Crypto::FromBase64(s.publicKey);
    if (!key || key->size() != engine::Crypto::kPublicKeyBytes) return no("content_public_key is not a public key (base64 of 32 bytes)");
    return true;
}

ContentFeed::ContentFeed(Settings settings, fs::path dataFolder, engine::Downloader* downloader)
    : settings_(std::move(settings)), root_(std::move(dataFolder) / "feed"), downloader_(downloader),
      alive_(std::make_shared<bool>(true)) {
    if (!settings_.url.empty() && settings_.url.back() != '/') settings_.url += '/';
    // With 0, pump would start nothing and take the idle plan for a finished one.
    settings_.parallel = std::clamp(settings_.parallel, 1, 8);
    // The order matters: clearLeftovers deletes the feed folders that folders_ does not name, so
    // running it first would delete all installed content.
    loadInstalled();
    clearLeftovers();
}

ContentFeed::~ContentFeed() { *alive_ = false; }

fs::path ContentFeed::CollectionFolder(const std::string& id) const {
    auto it = folders_.find(id);
    return it == folders_.end() ? fs::path() : root_ / it->second;
}

fs::path ContentFeed::DayFolder(const std::string& date) const {
    auto it = folders_.find("day:" + date);
    return it == folders_.end() ? fs::path() : root_ / it->second;
}

void ContentFeed::loadInstalled() {
    std::optional<std::string> text = readRegular(root_ / kInstalled, kMaxInstalledBytes);
    if (!text) return;
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    std::optional<FeedCatalogue> catalogue;
    if (doc.is_object() && doc.value("catalogue", nlohmann::json()).is_string())
        catalogue = FeedCatalogue::Parse(doc["catalogue"].get<std::string>(), nullptr);
    // The catalogue is tested first because it is set only when doc is an object; value() throws
    // on anything else. After this return folders_ is empty, so the constructor's sweep removes
    // the old folders.
    if (!catalogue || !doc.value("folders", nlohmann::json()).is_object() || !doc.value("release", nlohmann::json()).is_number_integer()) {
        logError((root_ / kInstalled).string() + " is damaged: the delivered content is fetched again");
        return;
    }
    installed_ = std::move(*catalogue);
    // The number comes from the record's own field, since saveInstalled may have raised the one
    // inside the catalogue text to 1. At 0, Check sends an unconditional request.
    installed_.release = std::max<std::int64_t>(0, doc["release"].get<std::int64_t>());
    if (doc.value("etag", nlohmann::json()).is_string()) etag_ = doc["etag"].get<std::string>();
    if (doc.value("lastModified", nlohmann::json()).is_string()) lastModified_ = doc["lastModified"].get<std::string>();
    auto folderOf = [&](const std::string& key) -> std::string {
        auto it = doc["folders"].find(key);
        if (it == doc["folders"].end() || !it->is_string()) return {};
        const std::string name = it->get<std::string>();
        std::error_code ec;
        if (!std::regex_match(name, folderPattern()) || !fs::is_directory(fs::symlink_status(root_ / name, ec))) return {};
        return name;
    };
    // An entry whose folder is not there any more is forgotten, and fetched again.
    std::erase_if(installed_.collections, [&](const FeedCatalogue::Collection& c) {
        // The predicate also fills folders_, so each entry that is kept has a folder name there.
        std::string folder = folderOf(c.id);
        if (!folder.empty()) folders_[c.id] = folder;
        return folder.empty();
    });
    std::erase_if(installed_.days, [&](const FeedCatalogue::Day& d) {
        std::string folder = folderOf("day:" + d.date);
        if (!folder.empty()) folders_["day:" + d.date] = folder;
        return folder.empty();
    });
}

bool ContentFeed::saveInstalled() const {
    FeedCatalogue written = installed_;
    // The two numbers can differ: with 0 installed, the record's field says 0 while the catalogue
    // text inside it says 1.
    written.release = std::max<std::int64_t>(1, installed_.release);
    nlohmann::json doc;
    doc["release"] = installed_.release;
    doc["etag"] = etag_;
    doc["lastModified"] = lastModified_;
    doc["catalogue"] = written.Write();
    doc["folders"] = folders_;
    const fs::path temporary = root_ / "installed.json.part";
    // Bytes that are not valid UTF-8, which a server's header values may hold, are replaced; the
    // default handler would throw.
    if (!writeFile(temporary, doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) {
        logError("cannot write " + temporary.string());
        return false;
    }
    std::error_code ec;
    fs::rename(temporary, root_ / kInstalled, ec);
    if (ec) logError("cannot write " + (root_ / kInstalled).string() + ": " + ec.message());
    return !ec;
}

void ContentFeed::clearLeftovers() const {
    std::error_code ec;
    fs::remove_all(root_ / kStaging, ec);
    fs::remove(root_ / "installed.json.part", ec);
    if (!fs::is_directory(root_, ec)) return;
    std::set<std::string> used;
    for (const auto& [key, folder] : folders_) used.insert(folder);
    for (const auto& entry : fs::directory_iterator(root_, ec)) {
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, folderPattern()) && !used.count(name)) fs::remove_all(entry.path(), ec);
    }
}

// Returns the sooner of two waits. At 80000 s after midnight, 3600 s after the last check, with
// jitter 0.5 and 4 hours, the interval leaves 14400 - 3600 = 10800 and the midnight check 86400 -
// 80000 + 1800 = 8200, so the result is 8200. An overdue interval gives 0.
double ContentFeed::SecondsUntilNextCheck(double sinceMidnight, double sinceLast, double jitter, double intervalHours) {
    const double untilInterval = std::max(0.0, intervalHours * 3600 - sinceLast);
    // The day's first check: at the offset past the coming midnight (or this one's, not yet reached).
    const double offset = std::clamp(jitter, 0.0, 1.0) * 3600;
    const double untilMidnight = sinceMidnight < offset ? offset - sinceMidnight : 86400 - sinceMidnight + offset;
    return std::min(untilInterval, untilMidnight);
}

void ContentFeed::Check(std::function<void(EResult)> done) {
    if (busy_) {
        if (done) done(EResult::unchanged);
        return;
    }
    std::string why;
    if (!Usable(settings_, &why)) {
        logError(why);
        if (done) done(EResult::failed);
        return;
    }
    busy_ = true;
    done_ = std::move(done);
    engine::HttpRequest request;
    request.url = settings_.url + "catalogue.json";
    request.timeoutSeconds = settings_.timeoutSeconds;
    request.maxBytes = FeedCatalogue::kMaxBytes;
    request.redirectsKeepScheme = true;
    // A 304 brings no catalogue to work from, so validators are sent only when a release is on
    // record. A stored value with a line break is left out, as it would split the header.
    if (installed_.release > 0) {
        auto clean = [](const std::string& v) { return v.find_first_of("\r\n") == std::string::npos; };
        if (!etag_.empty() && clean(etag_)) request.headers.push_back("If-None-Match: " + etag_);
        if (!lastModified_.empty() && clean(lastModified_)) request.headers.push_back("If-Modified-Since: " + lastModified_);
    }
    // The callback holds only a weak pointer. alive_ goes with the feed, so a response that
    // arrives later finds it expired and never touches `this`.
    std::weak_ptr<bool> alive = alive_;
    downloader_->Submit(std::move(request), [this, alive](engine::HttpResponse r) {
        if (alive.lock()) onCatalogue(std::move(r));
    });
}

void ContentFeed::onCatalogue(engine::HttpResponse r) {
    if (r.completed && r.status == 304) return finish(EResult::unchanged);
    if (!r.Success()) {
        logError("the catalogue could not be fetched: " + (r.completed ? "status " + std::to_string(r.status) : r.error));
        return finish(EResult::failed);
    }
    engine::HttpRequest request;
    request.url = settings_.url + "catalogue.sig";
    request.timeoutSeconds = settings_.timeoutSeconds;
    request.maxBytes = 1024;
    request.redirectsKeepScheme = true;
    std::weak_ptr<bool> alive = alive_;
    std::string etag = r.etag + "\n" + r.lastModified;
    downloader_->Submit(std::move(request), [this, alive, text = std::move(r.body), etag](engine::HttpResponse s) mutable {
        if (alive.lock()) onSignature(std::move(text), std::move(etag), std::move(s));
    });
}

void ContentFeed::onSignature(std::string text, std::string validators, engine::HttpResponse r) {
    if (!r.Success()) {
        logError("the catalogue's signature could not be fetched: " + (r.completed ? "status " + std::to_string(r.status) : r.error));
        return finish(EResult::failed);
    }
    auto key = engine::Crypto::FromBase64(settings_.publicKey);
    // The signature is checked over the text as received and before parsing, so the parser below
    // sees only text that has passed.
    if (!key || !engine::Crypto::Verify(text, r.body, *key)) {
        logError("the catalogue's signature does not match content_public_key: nothing is installed");
        return finish(EResult::refused);
    }
    std::string why;
    std::optional<FeedCatalogue> next = FeedCatalogue::Parse(text, &why);
    if (!next) {
        logError("the signed catalogue is refused: " + why);
        return finish(EResult::refused);
    }
    // An equal release goes on: with 7 installed, 6 is refused, while 7 is compared entry by entry
    // and equal entries make no job.
    if (next->release < installed_.release) {
        logError("the catalogue's release " + std::to_string(next->release) + " is older than the installed " +
                 std::to_string(installed_.release) + ": it is refused");
        return finish(EResult::refused);
    }
    start(std::move(*next), std::move(validators));
}

void ContentFeed::start(FeedCatalogue next, std::string validators) {
    plan_ = std::make_unique<Plan>();
    const auto cut = validators.find('\n');
    plan_->etag = validators.substr(0, cut);
    plan_->lastModified = cut == std::string::npos ? "" : validators.substr(cut + 1);
    // Files the game holds already, by digest: a changed collection fetches only what changed.
    std::map<std::string, fs::path> local;
    for (const auto& c : installed_.collections)
        for (const File& f : c.files) local[f.sha256] = CollectionFolder(c.id) / placeOf(f, "");
    for (const auto& d : installed_.days) {
        for (const File& f : d.puzzle) local[f.sha256] = DayFolder(d.date) / placeOf(f, "puzzle");
        for (const File& f : d.challenge) local[f.sha256] = DayFolder(d.date) / placeOf(f, "challenge");
    }
    // The release in the name keeps a new version apart from the one in use: a folder ending in
    // "-r9" stays in place while the one ending in "-r12" is filled.
    const std::string release = "-r" + std::to_string(next.release);
    auto newJob = [&](bool day, const std::string& key, const std::string& folder) {
        auto job = std::make_shared<Job>();
        job->day = day;
        job->key = key;
        job->folder = folder;
        return job;
    };
    auto addItems = [&](Job& job, const std::vector<File>& files, const std::string& within) {
        for (const File& f : files) {
            Job::Item item{f, root_ / kStaging / job.folder / placeOf(f, within)};
            auto here = local.find(f.sha256);
            // The held copy is hashed again, because the file may have changed since it was
            // installed. If reading, checking or writing fails, the item stays open and pump
            // downloads it.
            if (here != local.end()) {
                std::optional<std::string> bytes = readRegular(here->second, static_cast<std::size_t>(f.size));
                if (bytes && static_cast<std::int64_t>(bytes->size()) == f.size && engine::Crypto::Sha256Hex(*bytes) == f.sha256 &&
                    writeFile(item.target, *bytes)) {
                    item.done = true;
                    ++job.doneCount;
                }
            }
            job.items.push_back(std::move(item));
        }
    };
    for (const auto& c : next.collections) {
        // An entry that is equal in full keeps its folder, so a folder may carry an older release
        // number than the catalogue.
        auto same = std::find_if(installed_.collections.begin(), installed_.collections.end(),
                                 [&](const auto& old) { return old == c; });
        if (same != installed_.collections.end()) continue;
        auto job = newJob(false, c.id, "c-" + folderHash(c.id) + release);
        job->collection = c;
        addItems(*job, c.files, "");
        plan_->jobs.push_back(job);
    }
    const std::string first = today ? today() : "";
    // Both ends count, and dates of fixed width sort correctly as strings: today 2024-02-27 with 7
    // days ahead takes 2024-02-27 to 2024-03-05.
    const std::string last = first.empty() ? "" : addDays(first, settings_.daysAhead);
    for (const auto& d : next.days) {
        if (!first.empty() && (d.date < first || d.date > last)) continue;
        auto same = std::find_if(installed_.days.begin(), installed_.days.end(), [&](const auto& old) { return old == d; });
        if (same != installed_.days.end()) continue;
        std::string digits = d.date;
        std::erase(digits, '-');
        auto job = newJob(true, "day:" + d.date, "d-" + digits + release);
        job->dayEntry = d;
        addItems(*job, d.puzzle, "puzzle");
        addItems(*job, d.challenge, "challenge");
        plan_->jobs.push_back(job);
    }
    plan_->next = std::move(next);
    // Jobs filled wholly from local files get no response that would settle them, so it happens
    // here. settle reads plan_->next, so the move above must come first. The pump after it is
    // needed even without jobs, since it ends the check.
    for (auto& job : plan_->jobs)
        if (job->doneCount == job->items.size()) settle(*job);
    pump();
}

void ContentFeed::pump() {
    if (!plan_) return;
    for (auto& job : plan_->jobs) {
        // With five items, the first copied locally and three downloads allowed, this requests
        // items 1, 2 and 3; item 4 waits until onFile has lowered the count and calls pump again.
        while (!job->failed && job->next < job->items.size() && plan_->inFlight < settings_.parallel) {
            const std::size_t index = job->next++;
            if (job->items[index].done) continue;
            const File& f = job->items[index].file;
            engine::HttpRequest request;
            request.url = settings_.url + f.ServedName();
            request.timeoutSeconds = settings_.timeoutSeconds;
            request.maxBytes = static_cast<std::size_t>(f.size);
            request.redirectsKeepScheme = true;
            ++plan_->inFlight;
            ++job->inFlight;
            std::weak_ptr<bool> alive = alive_;
            downloader_->Submit(std::move(request), [this, alive, job, index](engine::HttpResponse r) {
                if (alive.lock()) onFile(job, index, std::move(r));
            });
        }
    }
    // At least one download is allowed, so none in flight after the loop means that no open item
    // is left outside failed jobs. Requests of failed jobs count too, so the plan is not dropped
    // while they run.
    if (plan_->inFlight > 0) return;
    // Everything has settled: the release counts as installed only when every part of it is.
    FeedCatalogue& next = plan_->next;
    // After a failure the old release and validators stay, so the next check asks with those of
    // the last complete release and not of one that is only partly in.
    if (!plan_->anyFailed) {
        std::set<std::string> listed;
        for (const auto& c : next.collections) listed.insert(c.id);
        std::erase_if(installed_.collections, [&](const FeedCatalogue::Collection& c) {
            const bool keep = listed.count(c.id) || !started || started(c.id);
            if (!keep) folders_.erase(c.id);
            return !keep;
        });
        installed_.release = next.release;
        etag_ = plan_->etag;
        lastModified_ = plan_->lastModified;
    }
    const std::string first = today ? today() : "";
    // Runs after failures too. Today's entry stays, and a day the catalogue no longer lists stays
    // until its date has passed.
    std::erase_if(installed_.days, [&](const FeedCatalogue::Day& d) {
        const bool old = !first.empty() && d.date < first;
        if (old) folders_.erase("day:" + d.date);
        return old;
    });
    // Collections in the catalogue's order, those it dropped (and the player keeps) after them.
    std::stable_sort(installed_.collections.begin(), installed_.collections.end(), [&](const auto& a, const auto& b) {
        // Ids missing from the catalogue share the last rank, and the stable sort keeps their
        // order: with a, b, c listed, installed c, x, a have ranks 2, 3, 0 and become a, c, x.
        auto rank = [&](const std::string& id) {
            for (std::size_t i = 0; i < next.collections.size(); ++i)
                if (next.collections[i].id == id) return i;
            return next.collections.size();
        };
        return rank(a.id) < rank(b.id);
    });
    std::sort(installed_.days.begin(), installed_.days.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
    saveInstalled();
    // Entries dropped above have only left folders_ so far; this deletes their folders, and the
    // staged files of failed jobs.
    clearLeftovers();
    // Failure outranks success: with two jobs installed and one lost the result is failed, though
    // the two stay in use.
    const EResult result = plan_->anyFailed ? EResult::failed : plan_->anyInstalled ? EResult::installed : EResult::unchanged;
    finish(result);
}

void ContentFeed::onFile(std::shared_ptr<Job> job, std::size_t index, engine::HttpResponse r) {
    if (!plan_) return;
    // Lowered even when the job has already failed, or pump would wait forever for this request.
    --plan_->inFlight;
    --job->inFlight;
    Job::Item& item = job->items[index];
    if (!job->failed) {
        std::string why;
        if (!r.Success()) why = r.completed ? "status " + std::to_string(r.status) : r.error;
        else if (static_cast<std::int64_t>(r.body.size()) != item.file.size) why = "its size is not the catalogue's";
        else if (engine::Crypto::Sha256Hex(r.body) != item.file.sha256) why = "its digest is not the catalogue's";
        else if (!writeFile(item.target, r.body)) why = "it cannot be written";
        if (!why.empty()) {
            // One lost file ends the whole job: pump requests no more of its files and later
            // responses for it are ignored. Other jobs go on.
            job->failed = plan_->anyFailed = true;
            logError(item.file.ServedName() + " for " + job->key + " is not used (" + why + "): " + job->key +
                     " is not installed this time");
        } else {
            item.done = true;
            if (++job->doneCount == job->items.size()) settle(*job);
        }
    }
    pump();
}

void ContentFeed::settle(Job& job) {
    if (job.settled) return;
    job.settled = true;
    std::error_code ec;
    const fs::path target = root_ / job.folder;
    // A rename cannot replace a folder that has files in it, so one already under this name has to
    // go first.
    fs::remove_all(target, ec);
    fs::rename(root_ / kStaging / job.folder, target, ec);
    if (ec) {
        logError("cannot install " + job.key + ": " + ec.message());
        plan_->anyFailed = true;
        return;
    }
    // The record switches in one rename: before it the old folder is the one in use, after it the new.
    const std::string oldFolder = folders_.count(job.key) ? folders_[job.key] : "";
    folders_[job.key] = job.folder;
    if (job.day) {
        std::erase_if(installed_.days, [&](const auto& d) { return d.date == job.dayEntry.date; });
        installed_.days.push_back(job.dayEntry);
    } else {
        auto it = std::find_if(installed_.collections.begin(), installed_.collections.end(),
                               [&](const auto& c) { return c.id == job.collection.id; });
        if (it != installed_.collections.end()) *it = job.collection;
        else installed_.collections.push_back(job.collection);
    }
    if (!saveInstalled()) {
        plan_->anyFailed = true;
        return;
    }
    // Done after the save, when the record no longer names the old folder. The names are equal
    // when an entry changed under the same release number; then the folder just installed must
    // stay.
    if (!oldFolder.empty() && oldFolder != job.folder) fs::remove_all(root_ / oldFolder, ec);
    plan_->anyInstalled = true;
    engine::Log::Info("content feed: installed " + job.key + " (release " + std::to_string(plan_->next.release) + ")");
}

void ContentFeed::finish(EResult result) {
    // The state is cleared before `done` runs, so `done` may call Check again at once. References
    // into the plan end here, which is why pump works out its result first.
    busy_ = false;
    plan_.reset();
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(result);
}

}  // namespace Quarvel::Content
