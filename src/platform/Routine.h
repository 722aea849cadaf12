#pragma once
// Short routines: a component's member function written as a coroutine that
// waits for the next frame, the end of the frame or a time, e.g.
//
//   engine::Routine Flash() { tint = red; co_await engine::WaitForSeconds(0.1f); tint = white; }
//   ... StartCoroutine(Flash());
//
// A routine runs at once up to its first wait. It is dropped (never resumed)
// when its component is destroyed or its object deactivated.
#include <cstdint>
#include <utility>

#include "platform/Compat.h"

namespace engine {

struct WaitForSeconds { float seconds; };          // game clock
struct WaitForSecondsRealtime { float seconds; };  // real clock
struct WaitForEndOfFrame {};
struct NextFrame {};

class Routine {
public:
    enum class WaitKind { None, NextFrame, EndOfFrame, GameTime, RealTime };
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;          // clock value for the timed waits
        std::int64_t queuedFrame = 0;

        Routine get_return_object() { return Routine{compat::coroutine_handle<promise_type>::from_promise(*this)}; }
        compat::suspend_always initial_suspend() noexcept { return {}; }
        compat::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
        compat::suspend_always await_transform(WaitForSeconds w);
        compat::suspend_always await_transform(WaitForSecondsRealtime w);
        compat::suspend_always await_transform(WaitForEndOfFrame);
        compat::suspend_always await_transform(NextFrame);
    };
    using Handle = compat::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() { if (h_) h_.destroy(); h_ = {}; }
    Handle h_{};
};

// Identifies a started routine for StopCoroutine; 0 is none.
using RoutineId = std::uint64_t;

}  // namespace engine
