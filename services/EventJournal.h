// One stream of the game's events (analytics or attribution): each event is appended at once as a
// JSON line to a file in the data folder, so a killed game loses nothing it has logged. When a
// collector address is set, the lines not yet acknowledged are posted to it in batches from the
// downloader's worker thread; the byte offset the collector has acknowledged (2xx) is kept beside
// the file ("<file>.sent"), so after a restart sending picks up where it stopped and an
// acknowledged event is not sent again. Failures are retried with a doubling wait of 1 to 60 s.
// Each line carries the run and a sequence number, which name the event uniquely.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/net/Downloader.h"

namespace QuarvelMobileAds {

class EventJournal {
public:
    // `downloader` (may be null: no sending) must outlive the journal. A collector that is not an
    // http or https address is one log line and no sending.
    EventJournal(std::filesystem::path file, std::string collectorUrl, engine::Downloader* downloader);

    // {"event":name,"time":local time,"params":{…},"run":run,"seq":n} as one line. A file that cannot
    // be written is logged once.
    void Append(const std::string& name, const nlohmann::ordered_json& params = nlohmann::ordered_json::object());
    // Main thread, each frame, with the unscaled game time: sends the next batch when one is due.
    void Step(double now);

    const std::filesystem::path& File() const { return file_; }
    uint64_t Acknowledged() const { return acked_; }
    bool Sending() const { return inFlight_; }

    // The run's identifier, shared by every journal: one more than the last run's, kept in the data
    // folder ("analytics.run").
    static const std::string& RunId();
    static void ResetRunIdForTesting();

    static constexpr std::size_t kBatchBytes = 256 * 1024;
    static constexpr int kBatchLines = 200;

private:
    void send();
    void storeAcked();

    std::filesystem::path file_;
    std::string collectorUrl_;
    engine::Downloader* downloader_;
    uint64_t acked_ = 0;
    uint64_t seq_ = 0;
    bool inFlight_ = false;
    bool writeFaultLogged_ = false;
    bool journalIsAFile();
    bool tailChecked_ = false;
    double nextAttempt_ = 0;
    double now_ = 0;
    double backoff_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace QuarvelMobileAds
