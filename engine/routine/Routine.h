// Routines: C++20 coroutines that wait and resume on later frames (the catalogue loader, the popup
// queue, the tutorial). A Routine is move-only and owned by the component that started it; it is
// resumed once per frame after Update, whenever the thing it waits for has happened.
//   co_await NextFrame{};  co_await WaitSeconds{2};  co_await WaitUntil{[&]{ return ready; }};
//   co_await OtherRoutine();   // runs the child to its end first
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Routine {
public:
    // What a routine waits for, as far as the frame loop needs to know when it can go on: the
    // next pass or a condition (each frame), or a moment of game or unscaled time.
    enum class Wait : uint8_t { pass, condition, gameTime, unscaledTime };
    struct promise_type {
        std::function<bool()> resumeWhen;  // empty: resume on the next pass
        std::unique_ptr<Routine> child;    // a routine this one waits for
        Wait wait = Wait::pass;
        double until = 0;                  // gameTime / unscaledTime: when the wait is over

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Done() const { return !handle_ || handle_.done(); }
    // Resumes when what it waits for is ready; returns true once the routine has finished.
    bool Step();
    // What this routine (or the child it waits for) waits for now; `until` gets the moment for the
    // timed waits.
    Wait Waiting(double& until) const;

    // Awaiting a routine runs it at once to its first wait, then waits for its end.
    bool await_ready() { return Step(); }
    void await_suspend(Handle parent) { parent.promise().child = std::make_unique<Routine>(std::move(*this)); }
    void await_resume() {}

private:
    Handle handle_ = nullptr;
};

// Waits for the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time (scaled), or of unscaled time when `realtime` is set.
struct WaitSeconds {
    double seconds = 0;
    bool realtime = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Checks the condition on each routine pass and goes on once it holds (not on the frame it starts).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().resumeWhen = condition;
        h.promise().wait = Routine::Wait::condition;
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
