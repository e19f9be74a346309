// The desktop downloader: one worker thread performs the exchanges in order; finished ones wait in
// a list until the main thread's Poll runs their completions.
#ifndef __EMSCRIPTEN__  // the browser has FetchDownloader.cpp
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/net/Downloader.h"

namespace engine {
namespace {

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
            queued_.push_back({std::move(request), std::move(done), {}});
            ++pending_;
        }
        wake_.notify_one();
    }

    void Poll() override {
        std::unique_lock lock(mutex_);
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
            std::lock_guard lock(mutex_);
            finished_.push_back(std::move(job));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queued_, finished_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> pending_{0};
    std::thread worker_;  // last: starts once everything above exists
};

}  // namespace

std::unique_ptr<Downloader> Downloader::Create() { return std::make_unique<ThreadedDownloader>(); }

}  // namespace engine
#endif
