// Downloads and uploads that never hold up a frame: requests go out on a worker thread and their
// completions are run on the main thread, from Poll(), in the order the exchanges finished.
// Create() gives the desktop form (libcurl on a worker thread); another platform can slot its own
// in behind the same two calls.
#pragma once

#include <functional>
#include <memory>

#include "engine/net/Http.h"

namespace engine {

class Downloader {
public:
    using Completion = std::function<void(HttpResponse)>;
    virtual ~Downloader() = default;

    // Queues `request`; `done` runs later on the thread that calls Poll. Main thread.
    virtual void Submit(HttpRequest request, Completion done) = 0;
    // Runs the completions of finished exchanges. Main thread, once a frame.
    virtual void Poll() = 0;
    // Exchanges queued or in flight whose completion has not run yet.
    virtual int Pending() const = 0;

    // On a virtual clock (headless runs) Poll first waits for every exchange submitted so far to
    // finish (each at most its timeout), so a completion runs at the first Poll after its Submit
    // however fast the server or the machine: the same command gives the same run. Off by default
    // (a window's frame never waits for the network). Not available in the browser build.
    static void SetWaitForCompletions(bool wait);

    // The platform's downloader. Destroying it abandons what is in flight (completions do not run)
    // and returns promptly.
    static std::unique_ptr<Downloader> Create();
};

// Performs one exchange, blocking; used by the threaded downloader and usable on its own in tools.
// `cancel`, when it becomes true, makes a running exchange give up soon.
HttpResponse PerformHttp(const HttpRequest& request, const std::function<bool()>& cancel = {});

}  // namespace engine
