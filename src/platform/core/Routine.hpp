#pragma once
/// Timed routines as C++20 coroutines: a component's method returns `Routine` and waits with
/// `co_await Seconds(t)` (game time), `co_await NextFrame()`, `co_await Until(pred)` or `co_await op` for an
/// operation that finishes later (a background scene load, a web request).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

using RoutineId = std::uint64_t;

/// Something a routine can wait for: it is done once `isDone` is true.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
};

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame, Until };
        Wait wait = Wait::None;
        double wakeTime = 0;
        std::uint64_t suspendedFrame = 0;
        std::function<bool()> until;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    /// Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

namespace detail {
/// Marks the promise as waiting; the scheduler reads the promise to know when to resume.
void markSuspended(Routine::promise_type& p);
double gameTimeNow();
}  // namespace detail

/// Waits `seconds` of scaled game time (stands still while the time scale is 0).
struct Seconds {
    // A constructor, not an aggregate: `Seconds(t)` must build with clang too (the fuzz build).
    constexpr Seconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto& p = h.promise();
        p.wait = Routine::promise_type::Wait::Seconds;
        p.wakeTime = detail::gameTimeNow() + seconds;
        detail::markSuspended(p);
    }
    void await_resume() const noexcept {}
};

/// Waits until the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = Routine::promise_type::Wait::Frame;
        detail::markSuspended(h.promise());
    }
    void await_resume() const noexcept {}
};

/// Waits, checking once per frame, until `pred` holds.
struct Until {
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = Routine::promise_type::Wait::Until;
        h.promise().until = pred;
        detail::markSuspended(h.promise());
    }
    void await_resume() const noexcept {}
};

/// Waits for an operation that another part of the engine completes.
inline Until operator co_await(const std::shared_ptr<AsyncOperation>& op) {
    return Until{[op] { return !op || op->isDone; }};
}

}  // namespace eng
