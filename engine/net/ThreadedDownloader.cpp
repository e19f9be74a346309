// The desktop downloader: one worker thread performs the exchanges in order; finished ones wait in
// a list until the main thread's Poll runs their completions.
#ifndef __EMSCRIPTEN__  // the browser has FetchDownloader.cpp
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/net/Downloader.h"

namespace engine {
namespace {

std::atomic<bool> waitForCompletions{false};
constexpr double kDefaultTimeout = 10;  // what PerformHttp allows a request that names none
constexpr double kWaitMargin = 2;       // beyond the timeouts, in case an exchange overruns its own

class ThreadedDownloader final : public Downloader {
public:
    ThreadedDownloader() : worker_([this] { run(); }) {}

    ~ThreadedDownloader() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    void Submit(HttpRequest request, Completion done) override {
        {
            std::lock_guard lock(mutex_);
            owedSeconds_ += request.timeoutSeconds > 0 ? request.timeoutSeconds : kDefaultTimeout;
            ++unfinished_;
            queued_.push_back({std::move(request), std::move(done), {}});
            ++pending_;
        }
        wake_.notify_one();
    }

    void Poll() override {
        std::unique_lock lock(mutex_);
        if (waitForCompletions && unfinished_ > 0) {
            // The exchanges run one after another: together they take at most their timeouts' sum.
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(owedSeconds_ + kWaitMargin);
            finishedOne_.wait_until(lock, deadline, [this] { return unfinished_ == 0; });
        }
        if (finished_.empty()) return;  // checked first: even an empty deque allocates
        std::deque<Job> finished;
        finished.swap(finished_);
        lock.unlock();
        for (auto& job : finished) {
            --pending_;
            if (job.done) job.done(std::move(job.response));
        }
    }

    int Pending() const override { return pending_; }

private:
    struct Job {
        HttpRequest request;
        Completion done;
        HttpResponse response;
    };

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
                if (stopping_) return;
                job = std::move(queued_.front());
                queued_.pop_front();
            }
            job.response = PerformHttp(job.request, [this] { return stopping_.load(); });
            {
                std::lock_guard lock(mutex_);
                owedSeconds_ -= job.request.timeoutSeconds > 0 ? job.request.timeoutSeconds : kDefaultTimeout;
                if (--unfinished_ == 0) owedSeconds_ = 0;
                finished_.push_back(std::move(job));
            }
            finishedOne_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, finishedOne_;
    int unfinished_ = 0;       // submitted and not yet performed (guarded by mutex_)
    double owedSeconds_ = 0;   // the timeouts of those (guarded by mutex_)
    std::deque<Job> queued_, finished_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> pending_{0};
    std::thread worker_;  // last: starts once everything above exists
};

}  // namespace

std::unique_ptr<Downloader> Downloader::Create() { return std::make_unique<ThreadedDownloader>(); }

void Downloader::SetWaitForCompletions(bool wait) { waitForCompletions = wait; }

}  // namespace engine
#endif
