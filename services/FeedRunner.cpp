/*
 * Owns a content feed with its downloader and turns the frame clock into feed checks. The
 * constructor decides once whether the settings can be used and registers the feed with
 * DeliveredContent. Step then polls the downloader, starts a check once nextCheck_ is reached, and
 * returns the time of its next call. A check ends in checked(), which sets the next time and
 * announces an install. now_ and local_ carry the latest Step's clock into the callbacks.
 */
#include "services/FeedRunner.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/platform/WebStorage.h"
#include "engine/storage/Prefs.h"
#include "services/DeliveredContent.h"

namespace Quarvel::Content {
namespace {

constexpr const char* kJitterKey = "FeedJitter";

std::string dateOf(const engine::DateTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.Year(), t.Month(), t.Day());
    return text;
}

// A time of 13:30:15 gives 46800 + 1800 + 15 = 48615.
double secondsSinceMidnight(const engine::DateTime& t) { return t.Hour() * 3600.0 + t.Minute() * 60.0 + t.Second(); }

}  // namespace

FeedRunner::FeedRunner(ContentFeed::Settings settings, std::filesystem::path dataFolder,
                       std::unique_ptr<engine::Downloader> downloader, double jitter)
    : downloader_(std::move(downloader)), jitter_(std::clamp(jitter, 0.0, 1.0)) {
    const bool configured = !settings.url.empty() || !settings.publicKey.empty();
    std::string why;
    active_ = configured && downloader_ && ContentFeed::Usable(settings, &why);
    if (configured && !active_)
        engine::Log::Error("content feed: " + (why.empty() ? std::string("no downloads in this build") : why) +
                           "; no content is fetched (what was installed before stays)");
    // Made even when inactive, since Checking and Feed dereference feed_ without a test. This must
    // follow the Usable call above, because settings is moved away here.
    feed_ = std::make_unique<ContentFeed>(std::move(settings), std::move(dataFolder), downloader_.get());
    feed_->today = [this] { return dateOf(local_); };
    DeliveredContent::Use(feed_.get());
}

FeedRunner::~FeedRunner() {
    // A runner made later may have registered its own feed, which must then stay in use.
    if (DeliveredContent::Current() == feed_.get()) DeliveredContent::Use(nullptr);
    // The feed goes first because it was given a raw pointer to the downloader.
    feed_.reset();
    downloader_.reset();
}

double FeedRunner::Step(double now, engine::DateTime local) {
    now_ = now;
    local_ = local;
    if (!active_) return std::numeric_limits<double>::infinity();
    downloader_->Poll();
    if (!feed_->Busy() && now >= nextCheck_) {
        // Never twice in one moment: the next check is set when this one has settled.
        nextCheck_ = std::numeric_limits<double>::infinity();
        // nextCheck_ is set to infinity before this call, so a check that settles inside it keeps
        // the time checked() sets.
        feed_->Check([this](ContentFeed::EResult result) { checked(result); });
    }
    return feed_->Busy() ? now + kPollSeconds : nextCheck_;
}

void FeedRunner::checked(ContentFeed::EResult result) {
    ++checksDone_;
    nextCheck_ = now_ + ContentFeed::SecondsUntilNextCheck(secondsSinceMidnight(local_), 0, jitter_);
    if (result == ContentFeed::EResult::installed) {
        // In the browser the data folder reaches the page's lasting storage only when asked.
        engine::WebStorage::RequestSync();
        DeliveredContent::InstalledEvt().Invoke();
    }
}

double FeedRunner::StoredJitter() {
    // A stored value outside the range is clamped, for example 1.7 to 1.
    if (engine::Prefs::HasKey(kJitterKey)) return std::clamp<double>(engine::Prefs::GetFloat(kJitterKey, 0), 0.0, 1.0);
    const float drawn = engine::Random::Value();
    engine::Prefs::SetFloat(kJitterKey, drawn);
    return drawn;
}

std::unique_ptr<FeedRunner> FeedRunner::ForDeployment(const std::string& url, const std::string& publicKey,
                                                      std::filesystem::path dataFolder) {
    ContentFeed::Settings settings;
    settings.url = url;
    settings.publicKey = publicKey;
    // One setting alone counts as configured, so the constructor gets to judge it.
    const bool configured = !url.empty() || !publicKey.empty();
    // The install's offset is drawn only where a feed runs, so a game without one draws nothing.
    const double jitter = configured ? StoredJitter() : 0;
    return std::make_unique<FeedRunner>(std::move(settings), std::move(dataFolder),
                                        configured ? engine::Downloader::Create() : nullptr, jitter);
}

}  // namespace Quarvel::Content
