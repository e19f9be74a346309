/*
 * Keeps two sets of named settings: the last fetched answer and the active one that GetString
 * reads. FetchAsync first tries to answer without the network, then submits a request whose
 * response ends in finish(). A good answer replaces the fetched set, and ActivateAsync copies it
 * over the active one, so values in use change at a moment the caller picks. Both sets, the fetch
 * time and a running throttle are kept in a file that the constructor loads, so they survive a
 * restart.
 */
#include "services/RemoteConfigClient.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/time/LocalClock.h"

namespace QuarvelMobileAds {
namespace {

using nlohmann::json;

json toJson(const std::map<std::string, std::string>& values) {
    json o = json::object();
    for (const auto& [k, v] : values) o[k] = v;
    return o;
}

// Entries that are not strings are skipped, and anything but an object gives an empty map, so a
// partly odd file still yields what can be read.
std::map<std::string, std::string> fromJson(const json& o) {
    std::map<std::string, std::string> values;
    if (!o.is_object()) return values;
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it->is_string()) values[it.key()] = it->get<std::string>();
    return values;
}

}  // namespace

RemoteConfigClient::RemoteConfigClient(std::string url, double timeoutSeconds, std::filesystem::path store,
                                       engine::Downloader* downloader)
    : url_(std::move(url)), timeout_(timeoutSeconds), store_(std::move(store)), downloader_(downloader) {
    load();
}

// Values that are not strings are kept as their JSON text: 3 becomes "3" and true becomes "true".
// The reason is written only if the caller passed a place for it.
std::optional<std::map<std::string, std::string>> RemoteConfigClient::ParseAnswer(std::string_view text,
                                                                                   std::string* error) {
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = text.empty() ? "empty answer" : "the answer is not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        values[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
    return values;
}

void RemoteConfigClient::FetchAsync(double cacheExpirationSeconds, std::function<void(ETaskStatus)> done) {
    auto now = engine::LocalClock::Now();
    // A second call during a fetch starts no other request and does not wait: it completes at
    // once, with the status left at pending.
    if (fetching_) {
        info_.lastFetchStatus = ELastFetchStatus::pending;
        if (done) done(ETaskStatus::completed);
        return;
    }
    // With an expiration of 3600 and an answer 600 seconds old, no request is made. An expiration
    // of 0 skips this test, but not the throttle below.
    if (fetchedAt_ && cacheExpirationSeconds > 0 &&
        (now - *fetchedAt_).TotalSeconds() < cacheExpirationSeconds) {
        info_.lastFetchStatus = ELastFetchStatus::success;
        if (done) done(ETaskStatus::completed);
        return;
    }
    // After a throttled answer, calls fail without a request until the end time. Once it has
    // passed, the next call goes through.
    if (info_.lastFetchFailureReason == EFetchFailureReason::throttled && now < info_.throttledEndTime) {
        info_.lastFetchStatus = ELastFetchStatus::failure;
        if (done) done(ETaskStatus::faulted);
        return;
    }
    if (url_.empty() || !downloader_) {
        engine::Log::Info("remote settings: this deployment names no address");
        info_.lastFetchStatus = ELastFetchStatus::failure;
        info_.lastFetchFailureReason = EFetchFailureReason::error;
        if (done) done(ETaskStatus::faulted);
        return;
    }
    engine::HttpRequest request;
    request.url = url_;
    request.timeoutSeconds = timeout_;
    request.maxBytes = kLongestAnswer;
    request.allowFileAddress = true;  // the deployment's own address; a studio may point it at a file
    // Set before Submit, so a completion that runs inside that call can clear it again in finish.
    fetching_ = true;
    info_.lastFetchStatus = ELastFetchStatus::pending;
    // The completion captures this, so the client must still exist when the downloader delivers
    // the response.
    downloader_->Submit(std::move(request), [this, done = std::move(done)](engine::HttpResponse r) { finish(r, done); });
}

void RemoteConfigClient::finish(const engine::HttpResponse& r, const std::function<void(ETaskStatus)>& done) {
    // Cleared before done runs, so the caller may start another fetch from its callback.
    fetching_ = false;
    // A failure leaves the fetched and active values as they were. Saving here is what carries a
    // throttle over a restart.
    auto fail = [&](EFetchFailureReason reason, const std::string& why) {
        engine::Log::Error("remote settings " + url_ + ": " + why);
        info_.lastFetchStatus = ELastFetchStatus::failure;
        info_.lastFetchFailureReason = reason;
        save();
        if (done) done(ETaskStatus::faulted);
    };
    if (!r.completed) return fail(EFetchFailureReason::error, r.error);
    if (r.status == 429 || r.status == 503) {
        // A wait of 120 seconds is taken as it is, 200000 is cut to 86400 (one day), and a
        // negative value gives 60.
        double wait = r.retryAfterSeconds >= 0 ? std::min(r.retryAfterSeconds, 86400.0) : 60.0;
        info_.throttledEndTime = engine::LocalClock::Now() + engine::TimeSpan::FromSeconds(wait);
        return fail(EFetchFailureReason::throttled, "throttled (status " + std::to_string(r.status) + ")");
    }
    if (!r.Success()) return fail(EFetchFailureReason::error, "status " + std::to_string(r.status));
    std::string error;
    auto values = ParseAnswer(r.body, &error);
    if (!values) return fail(EFetchFailureReason::error, error);
    // The new answer replaces the old set as a whole, so a name it no longer holds is gone from
    // the fetched values. The active set stays untouched.
    fetched_ = std::move(*values);
    fetchedAt_ = engine::LocalClock::Now();
    info_.lastFetchStatus = ELastFetchStatus::success;
    info_.lastFetchFailureReason = EFetchFailureReason::unknown;
    save();
    if (done) done(ETaskStatus::completed);
}

// Works without a fetch in this run too: it then activates the fetched values loaded from the
// file.
void RemoteConfigClient::ActivateAsync() {
    active_ = fetched_;
    save();
}

// A missing name and an empty value both read as empty text, so callers cannot tell them apart.
std::string RemoteConfigClient::GetString(const std::string& name) const {
    auto it = active_.find(name);
    return it == active_.end() ? std::string() : it->second;
}

std::string RemoteConfigClient::GetFetchedString(const std::string& name) const {
    auto it = fetched_.find(name);
    return it == fetched_.end() ? std::string() : it->second;
}

void RemoteConfigClient::load() {
    // The kept values: a fetched and an active answer, each at most kLongestAnswer, escaped.
    auto read = engine::BoundedFile::ReadText(store_, 4 * kLongestAnswer);
    // A file that does not exist is normal on a first start and is not logged; other faults are.
    // Either way both sets start empty.
    if (!read) {
        if (!read.missing) engine::Log::Error("remote settings: " + store_.string() + " " + read.fault + "; starting without kept values");
        return;
    }
    json doc = json::parse(*read.bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("remote settings: " + store_.string() + " is damaged; starting without kept values");
        return;
    }
    fetched_ = fromJson(doc.value("fetched", json::object()));
    active_ = fromJson(doc.value("active", json::object()));
    if (doc.contains("fetched_at") && doc["fetched_at"].is_string())
        fetchedAt_ = engine::DateTime::Parse(doc["fetched_at"].get<std::string>());
    if (doc.contains("throttled_until") && doc["throttled_until"].is_string())
        if (auto end = engine::DateTime::Parse(doc["throttled_until"].get<std::string>())) {
            info_.throttledEndTime = *end;
            // The throttle test in FetchAsync needs the reason as well as the end time, so both
            // are restored.
            info_.lastFetchFailureReason = EFetchFailureReason::throttled;
        }
}

// Writes a temporary file beside the real one and renames it over, so a write that breaks off
// leaves the earlier file whole.
void RemoteConfigClient::save() const {
    json doc = json::object();
    doc["fetched"] = toJson(fetched_);
    doc["active"] = toJson(active_);
    if (fetchedAt_) doc["fetched_at"] = fetchedAt_->ToString();
    // Written only while throttled, so the next save after another outcome drops the entry.
    if (info_.lastFetchFailureReason == EFetchFailureReason::throttled)
        doc["throttled_until"] = info_.throttledEndTime.ToString();
    auto tmp = store_;
    tmp += ".tmp";
    std::error_code ec;
    // The error code is not looked at here: if the folder is missing, opening the file fails and
    // the flush test below reports it.
    std::filesystem::create_directories(store_.parent_path(), ec);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << doc.dump();
        if (!out.flush()) {
            engine::Log::Error("remote settings: cannot write " + tmp.string());
            return;
        }
    }
    // The block above has closed the stream by now, which Windows needs before a file can be
    // renamed.
    std::filesystem::rename(tmp, store_, ec);
    if (ec) engine::Log::Error("remote settings: cannot write " + store_.string());
}

}  // namespace QuarvelMobileAds
