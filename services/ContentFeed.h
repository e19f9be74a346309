// The content feed: fetches the studio's signed catalogue in the background, checks its signature
// against the deployment's public key, and installs the collections and the coming days' daily
// levels it lists into the data folder. A file is used only when its size and SHA-256 are those the
// catalogue gives; a collection is installed only when all its files are there, by one rename of a
// folder it was staged in and one rename of the record of what is installed, so a kill at any moment
// leaves the old content or the new, never a mix. Nothing from the catalogue becomes a path: every
// folder is named by the game (digests of ids, release numbers, dates' digits).
//
// DATA/feed/installed.json   what is installed: the entries as a catalogue, and each one's folder
// DATA/feed/c-HASH-rN/       an installed collection, laid out as a packaged one ("Map Content.txt",
//                            "map icon.jpg", "Level LLL/level content.txt", "Level LLL/picture.jpg")
// DATA/feed/d-YYYYMMDD-rN/   a dated day: "puzzle/..." and "challenge/..." (level content, picture)
// DATA/feed/staging/         what is being downloaded; anything left there by a kill is dropped
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/Downloader.h"
#include "services/FeedCatalogue.h"

namespace Quarvel::Content {

class ContentFeed {
public:
    enum class EResult { installed, unchanged, refused, failed };
    struct Settings {
        std::string url;        // the site's folder: http:// or https://, ending in "/"
        std::string publicKey;  // base64 of the studio's Ed25519 public key
        double timeoutSeconds = 60;
        int parallel = 3;       // downloads in flight at once
        int daysAhead = 7;      // dated days fetched beyond today
    };
    // Whether the settings can be used (an http or https address, a public key); `whyNot` says why not.
    static bool Usable(const Settings& settings, std::string* whyNot);

    // `downloader` must outlive the feed. Reads what is installed and clears what a kill left behind.
    ContentFeed(Settings settings, std::filesystem::path dataFolder, engine::Downloader* downloader);
    ~ContentFeed();
    ContentFeed(const ContentFeed&) = delete;
    ContentFeed& operator=(const ContentFeed&) = delete;

    // Fetches the catalogue (a conditional request when one was installed) and installs what is new
    // or changed; `done` runs on the main thread once everything has settled. A check asked for
    // while one runs is ignored (its `done` runs at once with `unchanged`).
    void Check(std::function<void(EResult)> done = {});
    bool Busy() const { return busy_; }

    // What is installed now, and where.
    const FeedCatalogue& Installed() const { return installed_; }
    // DATA/feed: the folder every installed folder lies in.
    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path CollectionFolder(const std::string& id) const;
    std::filesystem::path DayFolder(const std::string& date) const;

    // Tells whether the player has started collection `id`: a collection the catalogue drops stays
    // installed when the player has started it. Empty: every dropped collection stays.
    std::function<bool(const std::string& id)> started;
    // Today's date, YYYY-MM-DD (the game's local clock); days before it are dropped, and only the
    // next `daysAhead` after it are fetched. Empty: every listed day is fetched.
    std::function<std::string()> today;

    // Seconds from now to the next check: every `intervalHours` after the last one, and shortly after
    // local midnight (at `jitter` × one hour past it, so that players do not all ask at once).
    static double SecondsUntilNextCheck(double secondsSinceMidnight, double secondsSinceLastCheck, double jitter,
                                        double intervalHours = 4);

private:
    struct Job;
    struct Plan;
    void onCatalogue(engine::HttpResponse response);
    void onSignature(std::string catalogueText, std::string etag, engine::HttpResponse response);
    void start(FeedCatalogue next, std::string etag);
    void pump();
    void onFile(std::shared_ptr<Job> job, std::size_t index, engine::HttpResponse response);
    void settle(Job& job);
    void finish(EResult result);
    bool saveInstalled() const;
    void loadInstalled();
    void clearLeftovers() const;

    Settings settings_;
    std::filesystem::path root_;
    engine::Downloader* downloader_;
    FeedCatalogue installed_;
    std::map<std::string, std::string> folders_;  // collection id or "day:DATE" → folder name
    std::string etag_, lastModified_;
    bool busy_ = false;
    std::function<void(EResult)> done_;
    std::unique_ptr<Plan> plan_;
    std::shared_ptr<bool> alive_;
};

}  // namespace Quarvel::Content
