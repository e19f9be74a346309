// The remote-configuration client of a desktop build: the answer at the deployment's address
// (http://, https:// or file://) is a JSON object of parameters, name → text. Fetched values are
// kept in the data folder and become the ones read after Activate, so a value fetched in one run
// is there in the next even when that run cannot reach the server. A fetch runs on the
// downloader's worker thread and its completion runs on the main thread; it never holds a frame.
// A 429 or 503 answer throttles further fetches for its Retry-After (else 60 s).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/Downloader.h"
#include "engine/time/DateTime.h"

namespace QuarvelMobileAds {

enum class ELastFetchStatus { success, failure, pending };
enum class EFetchFailureReason { unknown, throttled, error };
enum class ETaskStatus { completed, faulted, canceled };

struct ConfigInfo {
    ELastFetchStatus lastFetchStatus = ELastFetchStatus::failure;
    EFetchFailureReason lastFetchFailureReason = EFetchFailureReason::unknown;
    engine::DateTime throttledEndTime;  // local time
};

class RemoteConfigClient {
public:
    static constexpr std::size_t kLongestAnswer = 1u << 20;

    // `downloader` must outlive the client; `store` is the file that keeps fetched and active values.
    RemoteConfigClient(std::string url, double timeoutSeconds, std::filesystem::path store,
                       engine::Downloader* downloader);

    // Fetches unless the last good fetch is younger than `cacheExpirationSeconds`; `done` runs on
    // the main thread (from the downloader's Poll), or at once when nothing needs fetching.
    void FetchAsync(double cacheExpirationSeconds, std::function<void(ETaskStatus)> done);
    const ConfigInfo& Info() const { return info_; }
    // Makes the fetched values the ones GetString reads, and keeps them.
    void ActivateAsync();
    std::string GetString(const std::string& name) const;
    // The value of the last good fetch, before it is activated (so a caller can refuse to activate it).
    std::string GetFetchedString(const std::string& name) const;

    // Reads a server answer: an object whose members are texts (other values count as their JSON text).
    static std::optional<std::map<std::string, std::string>> ParseAnswer(std::string_view text, std::string* error);

private:
    void load();
    void save() const;
    void finish(const engine::HttpResponse& r, const std::function<void(ETaskStatus)>& done);

    std::string url_;
    double timeout_;
    std::filesystem::path store_;
    engine::Downloader* downloader_;
    ConfigInfo info_;
    std::map<std::string, std::string> fetched_, active_;
    std::optional<engine::DateTime> fetchedAt_;
    bool fetching_ = false;
};

}  // namespace QuarvelMobileAds
