// The load queue: results and errors arrive in their futures, and a thread that waits runs queued
// work itself, so nothing waits on a queue whose threads are all busy.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/resources/LoadQueue.h"

namespace {

TEST(LoadQueueTest, AWaiterRunsQueuedWorkWhenEveryThreadIsBusy) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::future<void>> busy;
    std::vector<std::promise<void>> started(engine::LoadQueue::Threads());
    for (auto& s : started)
        busy.push_back(engine::LoadQueue::Submit([released, &s] {
            s.set_value();
            released.wait();
        }));
    for (auto& s : started) s.get_future().wait();  // every thread holds a job that waits

    auto queued = engine::LoadQueue::Submit([] { return std::this_thread::get_id(); });
    auto failing = engine::LoadQueue::Submit([]() -> int { throw std::runtime_error("unreadable"); });
    // Waited for on a thread of its own, so that a waiter left idle fails the test instead of hanging it.
    auto waiter = std::async(std::launch::async, [&] {
        engine::LoadQueue::Await(queued);
        engine::LoadQueue::Await(failing);
        return std::this_thread::get_id();
    });
    const bool done = waiter.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    release.set_value();
    ASSERT_TRUE(done) << "the waiter sat idle while its work was queued";
    EXPECT_EQ(queued.get(), waiter.get()) << "run by the thread that waited";
    EXPECT_THROW(failing.get(), std::runtime_error);

    for (auto& b : busy) b.get();
    auto later = engine::LoadQueue::Submit([] { return 7; });
    EXPECT_EQ(later.get(), 7) << "the threads take work again";
}

}  // namespace
