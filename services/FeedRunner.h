// Runs the content feed in the game: one check in the background as the game starts, then on the
// feed's schedule (every few hours, and once shortly after local midnight at an offset of up to an
// hour drawn once per install), never holding up a frame. The game steps it once a frame and asks
// for a frame at the moment it returns, so an idle game is woken only when the feed needs it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/net/Downloader.h"
#include "engine/time/DateTime.h"
#include "services/ContentFeed.h"

namespace Quarvel::Content {

class FeedRunner {
public:
    // `downloader` serves the feed alone. Settings the feed cannot use are one log line and no
    // check ever; what was installed before stays in use either way. Both empty: a deployment
    // without a content site, said by no line. `jitter` (0..1) places the day's first check.
    FeedRunner(ContentFeed::Settings settings, std::filesystem::path dataFolder,
               std::unique_ptr<engine::Downloader> downloader, double jitter);
    ~FeedRunner();
    FeedRunner(const FeedRunner&) = delete;
    FeedRunner& operator=(const FeedRunner&) = delete;

    // Once a frame on the main thread: `now` in unscaled seconds, `local` the player's local time.
    // Runs the completions of the feed's downloads and starts a check that is due. Returns the
    // unscaled time at which it next wants a frame (infinity when never).
    double Step(double now, engine::DateTime local);

    bool Active() const { return active_; }
    bool Checking() const { return feed_->Busy(); }
    // The unscaled time of the next check.
    double NextCheck() const { return nextCheck_; }
    ContentFeed& Feed() { return *feed_; }
    int ChecksDone() const { return checksDone_; }

    // The offset of the day's first check for this install: drawn once from the game's random
    // source and kept in the store ("FeedJitter"). Main thread, with a store in use.
    static double StoredJitter();
    // The runner for the deployment's settings, with the platform's downloader.
    static std::unique_ptr<FeedRunner> ForDeployment(const std::string& url, const std::string& publicKey,
                                                     std::filesystem::path dataFolder);

    // While a check runs the downloads are looked at this often (seconds) when nothing else wakes the game.
    static constexpr double kPollSeconds = 0.25;

private:
    void checked(ContentFeed::EResult result);

    std::unique_ptr<engine::Downloader> downloader_;  // outlives the feed
    std::unique_ptr<ContentFeed> feed_;
    bool active_ = false;
    double jitter_ = 0;
    double now_ = 0;
    engine::DateTime local_;
    double nextCheck_ = 0;
    int checksDone_ = 0;
};

}  // namespace Quarvel::Content
