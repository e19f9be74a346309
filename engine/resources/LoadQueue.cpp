/*
 * Runs background jobs on a pool of threads created at first use, starting them in the order they
 * were queued. Run adds a job and wakes one worker; RunOne lets a caller take the oldest job
 * itself, from the same deque. One mutex guards the deque and the stop flag, and is released
 * before a job runs.
 */
#include "engine/resources/LoadQueue.h"

#ifndef __EMSCRIPTEN__

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Started on first use; at the end of the program the threads finish the job in hand and stop.
class Pool {
public:
    Pool() {
        for (unsigned i = 0; i < LoadQueue::Threads(); ++i) threads_.emplace_back([this] { work(); });
    }
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex so a worker cannot test the flag, miss the wake-up and then
            // sleep for ever, which would hang the join.
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void Add(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    bool RunOne() {
        std::function<void()> job;
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty()) return false;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        return true;
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

Pool& pool() {
    static Pool pool;
    return pool;
}

}  // namespace

unsigned LoadQueue::Threads() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0, where 0 - 1 would wrap round to a huge count and clamp to
    // 4; 8 cores give 7, clamped to 4.
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
}

void LoadQueue::Run(std::function<void()> job) { pool().Add(std::move(job)); }

bool LoadQueue::RunOne() { return pool().RunOne(); }

}  // namespace engine

#endif
