/*
 * Drives coroutines one step at a time. An await stores a condition, or a child routine, in the
 * promise of the suspended coroutine, and Step resumes it only once that condition holds or the
 * child has ended. Frame numbers and times come from the current Application; without one, the
 * frame and time waits end at the next check.
 */
#include "engine/routine/Routine.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A routine that throws is ended; the game goes on.
    Log::Error("a routine ended with an exception");
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::Step() {
    if (Done()) return true;
    auto& p = handle_.promise();
    if (p.child) {
        if (!p.child->Step()) return false;
        p.child.reset();
    } else if (p.resumeWhen) {
        if (!p.resumeWhen()) return false;
    }
    // Cleared before resuming, because the next await fills these in during resume(). NextFrame
    // leaves wait alone, so an old timed value would otherwise show up in Waiting.
    p.resumeWhen = nullptr;
    p.wait = Wait::pass;
    handle_.resume();
    return handle_.done();
}

Routine::Wait Routine::Waiting(double& until) const {
    if (Done()) return Wait::pass;
    const auto& p = handle_.promise();
    if (p.child) return p.child->Waiting(until);
    // Step does not reset until, so the value means something only with a timed result.
    until = p.until;
    return p.resumeWhen ? p.wait : Wait::pass;
}

void NextFrame::await_suspend(Routine::Handle h) {
    auto* app = Application::Current();
    int64_t frame = app ? app->GetTime().frameCount() : 0;
    h.promise().resumeWhen = [frame] {
        auto* a = Application::Current();
        return !a || a->GetTime().frameCount() > frame;
    };
}

void WaitSeconds::await_suspend(Routine::Handle h) {
    auto* app = Application::Current();
    bool real = realtime;
    double start = app ? (real ? app->GetTime().unscaledTime() : app->GetTime().time()) : 0;
    double until = start + seconds;
    h.promise().wait = real ? Routine::Wait::unscaledTime : Routine::Wait::gameTime;
    h.promise().until = until;
    h.promise().resumeWhen = [until, real] {
        auto* a = Application::Current();
        if (!a) return true;
        double now = real ? a->GetTime().unscaledTime() : a->GetTime().time();
        // A small allowance so that 60 steps of 1/60 s count as one whole second.
        return now + 1e-6 >= until;
    };
}

}  // namespace engine
