// The browser's downloader: the page's fetch does the exchange off the main thread and reports on
// it; Poll hands the finished ones to their completions as the desktop downloader does. Only http
// and https: a page cannot read file:// addresses.
#ifdef __EMSCRIPTEN__
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <emscripten/fetch.h>

#include "engine/net/Downloader.h"

namespace engine {
namespace {

// Declared ahead because Exchange points back to the downloader that started it.
class FetchDownloader;

// One request from Submit until its completion has run. It lives on the heap at a fixed address
// because the fetch carries a raw pointer to it and to its body. Ownership is by hand while in
// flight, then passes to a unique_ptr in finished_.
struct Exchange {
    // Null once the downloader has been destroyed; onDone then deletes the exchange itself.
    FetchDownloader* owner = nullptr;
    HttpRequest request;
    Downloader::Completion done;
    HttpResponse response;
    // Names and values in turn; `headers` points into these strings.
    std::vector<std::string> headerStore;
    std::vector<const char*> headers;
};

class FetchDownloader final : public Downloader {
public:
    // Exchanges waiting in finished_ are freed with the deque, and their completions do not run.
    ~FetchDownloader() override {
        for (auto* e : inFlight_) e->owner = nullptr;  // their reports find no owner and just free
    }

    void Submit(HttpRequest request, Completion done) override {
        ++pending_;
        auto* e = new Exchange{this, std::move(request), std::move(done), {}, {}, {}};
        if (e->request.url.rfind("http://", 0) != 0 && e->request.url.rfind("https://", 0) != 0) {
            e->response.error = "only http and https addresses can be fetched here";
            finished_.push_back(std::unique_ptr<Exchange>(e));
            return;
        }
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        // The init call zeroed attr, so stopping one byte short leaves the method null-terminated.
        std::strncpy(attr.requestMethod, e->request.method.c_str(), sizeof(attr.requestMethod) - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(e->request.timeoutSeconds * 1000);
        attr.userData = e;
        // One handler serves both: a 404 is reported through onerror, yet it is still a completed
        // exchange with a status.
        attr.onsuccess = &FetchDownloader::onDone;
        attr.onerror = &FetchDownloader::onDone;
        if (e->request.method == "POST") {
            attr.requestData = e->request.body.data();
            attr.requestDataSize = e->request.body.size();
            e->headerStore = {"Content-Type",
                              e->request.contentType.empty() ? "application/octet-stream" : e->request.contentType};
        }
        // Extra header lines ("Name: value"), e.g. a conditional request's validators.
        for (const std::string& line : e->request.headers) {
            // Splits at the first colon: "If-None-Match: \"abc\"" gives the name If-None-Match and
            // the value "abc" with its quotes. A line with no colon or with a line break is
            // skipped.
            const auto colon = line.find(':');
            if (colon == std::string::npos || line.find_first_of("\r\n") != std::string::npos) continue;
            const auto value = line.find_first_not_of(' ', colon + 1);
            e->headerStore.push_back(line.substr(0, colon));
            e->headerStore.push_back(value == std::string::npos ? "" : line.substr(value));
        }
        if (!e->headerStore.empty()) {
            // Pointers are taken only after headerStore has its last entry, since growing the
            // vector would move the strings. The closing null marks the end of the list.
            for (auto& h : e->headerStore) e->headers.push_back(h.c_str());
            e->headers.push_back(nullptr);
            attr.requestHeaders = e->headers.data();
        }
        inFlight_.push_back(e);
        emscripten_fetch(&attr, e->request.url.c_str());
    }

    void Poll() override {
        std::deque<std::unique_ptr<Exchange>> finished;
        // Taking the whole list first lets a completion call Submit safely: a request refused
        // there joins the new finished_ and waits for the next Poll.
        finished.swap(finished_);
        for (auto& e : finished) {
            // Lowered before the completion runs, so Pending() called inside it no longer counts
            // this exchange.
            --pending_;
            if (e->done) e->done(std::move(e->response));
        }
    }

    int Pending() const override { return pending_; }

private:
    // The answer's ETag and Last-Modified, for the next conditional request.
    static void readValidators(emscripten_fetch_t* fetch, HttpResponse& response) {
        const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
        // With no headers, or more than 64 KiB of them, the validators stay empty and the answer
        // still counts.
        if (length == 0 || length > 64 * 1024) return;
        std::string text(length + 1, '\0');
        emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
        char** pairs = emscripten_fetch_unpack_response_headers(text.c_str());
        if (!pairs) return;
        // Names and values alternate, and a null ends the array.
        for (char** p = pairs; p[0] && p[1]; p += 2) {
            std::string name = p[0];
            // Header names may arrive in any case, so "ETag" is compared as "etag".
            for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (name == "etag") response.etag = p[1];
            else if (name == "last-modified") response.lastModified = p[1];
        }
        emscripten_fetch_free_unpacked_response_headers(pairs);
    }

    // Ends every fetch, good or bad: fills the response, then hands the exchange to finished_ for
    // Poll.
    static void onDone(emscripten_fetch_t* fetch) {
        auto* e = static_cast<Exchange*>(fetch->userData);
        FetchDownloader* owner = e->owner;
        if (owner) std::erase(owner->inFlight_, e);
        // Status 0 means no HTTP answer came back at all.
        if (fetch->status == 0) {
            // Checked once the answer is in memory; exactly maxBytes is still accepted.
            e->response.error = "the page could not reach the address";
        } else if (static_cast<std::size_t>(fetch->numBytes) > e->request.maxBytes) {
            e->response.error = "answer longer than " + std::to_string(e->request.maxBytes) + " bytes";
        } else {
            e->response.completed = true;
            e->response.status = fetch->status;
            e->response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
            readValidators(fetch, e->response);
        }
        // Only after the body and headers have been copied out, as closing frees the fetch and its
        // data.
        emscripten_fetch_close(fetch);
        if (owner) owner->finished_.push_back(std::unique_ptr<Exchange>(e));
        else delete e;
    }

    // Not owning: kept so that the destructor can clear each exchange's owner.
    std::vector<Exchange*> inFlight_;
    std::deque<std::unique_ptr<Exchange>> finished_;
    int pending_ = 0;
};

}  // namespace

std::unique_ptr<Downloader> Downloader::Create() { return std::make_unique<FetchDownloader>(); }

// A page's fetches finish only once control is back with the browser: a frame cannot wait for them.
void Downloader::SetWaitForCompletions(bool) {}

// No blocking exchanges in a page.
HttpResponse PerformHttp(const HttpRequest&, const std::function<bool()>&) {
    HttpResponse r;
    r.error = "blocking downloads are not available in the browser";
    return r;
}

}  // namespace engine
#endif
