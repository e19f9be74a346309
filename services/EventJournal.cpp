#include "services/EventJournal.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/json/JsonWriter.h"
#include "engine/net/WebAddress.h"
#include "engine/platform/DataPaths.h"
#include "engine/time/LocalClock.h"

namespace QuarvelMobileAds {
namespace {

std::filesystem::path sentFile(const std::filesystem::path& file) {
    auto p = file;
    p += ".sent";
    return p;
}

// The journal's marks hold one number each.
std::optional<std::string> readSmallFile(const std::filesystem::path& file) {
    return engine::BoundedFile::ReadText(file, 4096).bytes;
}

// Writes beside and renames over, so a kill leaves the old text or the new one, never half of one.
bool writeWhole(const std::filesystem::path& file, const std::string& text) {
    auto tmp = file;
    tmp += ".tmp";
    {
        // The inner block closes the stream before the rename, since Windows can refuse to rename
        // a file that is still open.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}

// Stops at the first character that is not a digit, so the stored line end does no harm: "1024\n"
// gives 1024, and empty text gives 0.
uint64_t parseOffset(const std::string& text) {
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    return v;
}

std::string& runId() {
    static std::string id;
    return id;
}

}  // namespace

// Reads the last number once per process, stores the next and keeps it in memory: a file holding
// 41 gives run 42, a missing file gives run 1.
const std::string& EventJournal::RunId() {
    std::string& id = runId();
    if (!id.empty()) return id;
    auto file = engine::DataPaths::PersistentDataPath() / "analytics.run";
    uint64_t last = parseOffset(readSmallFile(file).value_or("0"));
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    writeWhole(file, std::to_string(last + 1) + "\n");
    id = std::to_string(last + 1);
    return id;
}

// Clears only the remembered number; the next RunId reads the file again and counts one further.
void EventJournal::ResetRunIdForTesting() { runId().clear(); }

EventJournal::EventJournal(std::filesystem::path file, std::string collectorUrl, engine::Downloader* downloader)
    : file_(std::move(file)), collectorUrl_(std::move(collectorUrl)), downloader_(downloader) {
    if (auto text = readSmallFile(sentFile(file_))) acked_ = parseOffset(*text);
    // A collector is a web server that answers for what it took; anything else (a file:// address
    // "takes" every batch) would count events as sent that no one received.
    if (!collectorUrl_.empty() && !engine::IsWebAddress(collectorUrl_)) {
        engine::Log::Error("analytics: the collector \"" + collectorUrl_ +
                           "\" is not an http or https address; the events stay in " + file_.string());
        collectorUrl_.clear();
    }
}

void EventJournal::Append(const std::string& name, const nlohmann::ordered_json& params) {
    nlohmann::ordered_json event;
    event["event"] = name;
    event["time"] = engine::LocalClock::Now().ToString();
    event["params"] = params.is_object() ? params : nlohmann::ordered_json::object();
    event["run"] = RunId();
    event["seq"] = ++seq_;
    std::string line = engine::JsonWriter::WriteCompact(event) + "\n";

    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    if (!journalIsAFile()) return;
    if (!tailChecked_) {
        // A game killed in the middle of a line leaves it open; the next event starts on its own line.
        tailChecked_ = true;
        std::ifstream in(file_, std::ios::binary | std::ios::ate);
        if (in && in.tellg() > 0) {
            in.seekg(-1, std::ios::end);
            if (in.get() != '\n') line = "\n" + line;
        }
    }
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out << line;
    out.flush();
    if (!out && !writeFaultLogged_) {
        writeFaultLogged_ = true;
        engine::Log::Error("analytics: cannot append to " + file_.string());
    }
}

void EventJournal::Step(double now) {
    // Stored before the early return, because the callback in send works out the retry time from
    // it.
    now_ = now;
    if (collectorUrl_.empty() || !downloader_ || inFlight_ || now < nextAttempt_) return;
    send();
}

bool EventJournal::journalIsAFile() {
    // Opening a pipe in the journal's place would wait for ever for its other end.
    bool missing = false;
    const std::string fault = engine::BoundedFile::Refusal(file_, SIZE_MAX, &missing);
    if (missing || fault.empty()) return true;
    if (!writeFaultLogged_) engine::Log::Error("analytics: the journal " + file_.string() + " " + fault + "; events are not kept");
    writeFaultLogged_ = true;
    return false;
}

void EventJournal::send() {
    if (!journalIsAFile()) return;
    std::ifstream in(file_, std::ios::binary | std::ios::ate);
    if (!in) return;
    auto size = static_cast<uint64_t>(in.tellg());
    if (size < acked_) {
        // The file was replaced by a shorter one: everything in it is new.
        acked_ = 0;
        storeAcked();
    }
    if (size == acked_) return;
    std::string chunk(static_cast<std::size_t>(std::min<uint64_t>(size - acked_, kBatchBytes)), '\0');
    in.seekg(static_cast<std::streamoff>(acked_));
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    chunk.resize(static_cast<std::size_t>(in.gcount()));
    // Whole lines only, and not too many of them.
    std::size_t end = 0;
    int lines = 0;
    for (std::size_t i = 0; i < chunk.size() && lines < kBatchLines; ++i)
        if (chunk[i] == '\n') {
            end = i + 1;
            ++lines;
        }
    if (end == 0) {
        if (chunk.size() < kBatchBytes) return;  // a line still being written
        end = chunk.size();                      // one huge line: send it as it is rather than stall
    }
    chunk.resize(end);

    engine::HttpRequest request;
    request.method = "POST";
    request.url = collectorUrl_;
    request.contentType = "application/x-ndjson";
    request.body = std::move(chunk);
    request.timeoutSeconds = 15;
    request.maxBytes = 64 * 1024;
    inFlight_ = true;
    std::weak_ptr<bool> alive = alive_;
    uint64_t from = acked_;
    uint64_t bytes = end;
    downloader_->Submit(std::move(request), [this, alive, from, bytes](engine::HttpResponse r) {
        if (alive.expired()) return;
        inFlight_ = false;
        if (r.Success()) {
            if (acked_ == from) acked_ = from + bytes;
            storeAcked();
            backoff_ = 0;
            nextAttempt_ = 0;
            return;
        }
        if (backoff_ == 0)
            engine::Log::Error("analytics: the collector " + collectorUrl_ + " did not take the events (" +
                               (r.completed ? "status " + std::to_string(r.status) : r.error) + "); retrying");
        backoff_ = backoff_ == 0 ? 1 : std::min(60.0, backoff_ * 2);
        nextAttempt_ = now_ + backoff_;
    });
}

// If the write fails, this run goes on with acked_ in memory, but a restart begins from the older
// stored offset.
void EventJournal::storeAcked() {
    if (!writeWhole(sentFile(file_), std::to_string(acked_) + "\n"))
        engine::Log::Error("analytics: cannot write " + sentFile(file_).string());
}

}  // namespace QuarvelMobileAds
