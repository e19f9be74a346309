// A few threads that read and decode content in the background (the collections of the catalogue,
// the interface pictures), taking the work in the order it was asked for; a result is waited for
// where it is first used. Not in the browser build, which has no threads.
#pragma once

#ifndef __EMSCRIPTEN__

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace engine {

class LoadQueue {
public:
    // Queues `work` (which must not hold references to anything that may go away before it runs);
    // its result or exception arrives in the future. Any thread. Work still queued when the program
    // ends is dropped.
    template <class Work>
    static std::future<std::invoke_result_t<Work>> Submit(Work work) {
        using Result = std::invoke_result_t<Work>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
        std::future<Result> result = task->get_future();
        Run([task] { (*task)(); });
        return result;
    }

    // Waits for `result`, running queued work on the calling thread meanwhile, so a thread that
    // waits never sits idle while work is still queued (on a machine with few cores the queue may
    // not have started what it waits for).
    template <class Future>
    static void Await(const Future& result) {
        while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            if (!RunOne()) result.wait();
    }

    // How many threads take the work: the cores but one for the frame, at most four, at least one.
    static unsigned Threads();

private:
    static void Run(std::function<void()> job);
    // Runs the oldest queued job here; false if none is queued.
    static bool RunOne();
};

}  // namespace engine

#endif
