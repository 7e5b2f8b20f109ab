#pragma once
// Routines: C++20 coroutines owned by a component (or detached on the main loop).
//
//   nf::Routine Detector::TurnHead() {
//       audio->play();
//       co_await nf::wait_seconds(0.5);      // scaled game time
//       co_await nf::next_frame();           // exactly one frame
//       co_await nf::end_of_frame();         // later in this frame, after drawing
//       co_await nf::wait_until([&] { return done; });  // tested once per frame
//       co_await ShootSoilders();            // runs the nested routine to its end
//   }
//   start_routine(TurnHead());
//
// A routine runs synchronously up to its first wait inside start_routine. A wait of zero
// seconds still lasts until the next frame. Stopping (stop_all_routines, deactivating or
// destroying the owner) takes effect at the routine's next wait: the rest of the step in
// which it hides its own object still runs. Routines never outlive the engine; a detached
// routine (Engine::spawn) holds what it touches by shared_ptr in its parameters and may
// use wall-clock waits (wait_wall_seconds), which read the engine's Clock.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace nf {

class Scheduler;
struct RoutineRoot;

class Routine {
public:
    struct promise_type {
        RoutineRoot* root = nullptr;             // shared by a routine and the ones it awaits
        std::coroutine_handle<> continuation;    // the routine awaiting this one
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(m_handle); }
    Handle release() { return std::exchange(m_handle, {}); }

    // Awaiting a routine runs it nested: the awaiting routine resumes when it ends.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
        m_handle.promise().root = parent.promise().root;
        m_handle.promise().continuation = parent;
        return m_handle;
    }
    void await_resume() {
        if (m_handle && m_handle.promise().error) std::rethrow_exception(m_handle.promise().error);
    }

private:
    void reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// What a suspended routine waits for.
enum class WaitKind { seconds, next_frame, end_of_frame, until, wall_seconds };

struct WaitRequest {
    WaitKind kind = WaitKind::next_frame;
    double seconds = 0.0;
    std::function<bool()> condition;
};

// Registers the current wait of the routine tree behind `h` (defined in scheduler.cpp).
void register_wait(std::coroutine_handle<Routine::promise_type> h, WaitRequest request);

struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) { register_wait(h, std::move(request)); }
    void await_resume() const noexcept {}
};

inline WaitAwaiter wait_seconds(double seconds) { return {{WaitKind::seconds, seconds, {}}}; }
inline WaitAwaiter next_frame() { return {{WaitKind::next_frame, 0.0, {}}}; }
inline WaitAwaiter end_of_frame() { return {{WaitKind::end_of_frame, 0.0, {}}}; }
inline WaitAwaiter wait_until(std::function<bool()> condition) { return {{WaitKind::until, 0.0, std::move(condition)}}; }
// Wall-clock seconds of the engine's Clock (virtual in headless runs), not game time.
inline WaitAwaiter wait_wall_seconds(double seconds) { return {{WaitKind::wall_seconds, seconds, {}}}; }

// Identifies one started routine, to stop it alone.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace nf
