#pragma once
// Timed calls and routines of one engine. Everything here runs on the main loop.
//
// Ordering: within a frame, timed calls and routine resumptions that are due run in the
// order of their due times, then in the order they were scheduled. Anything scheduled
// during a frame is due at the earliest in the next frame, so a zero wait lasts one frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"

namespace nf {

struct RoutineRoot {
    Scheduler* scheduler = nullptr;
    std::uint64_t id = 0;
    std::string name;
    Routine::Handle top;   // the routine that was started; owns the nested ones
    Routine::Handle leaf;  // the routine currently waiting
    const Object* owner = nullptr;  // nullptr for detached routines
    Handle<Object> owner_handle;
    WaitRequest wait;
    double due = 0.0;                // game time (or wall time for wall waits)
    std::uint64_t seq = 0;
    std::uint64_t registered_frame = 0;
    bool waiting = false;
    bool running = false;
    bool cancelled = false;
    bool done = false;
};

class Scheduler {
public:
    Scheduler(const Time& time, const Clock& clock, Log& log) : m_time(time), m_clock(clock), m_log(log) {}
    ~Scheduler() { clear(); }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // owner nullptr = detached. Runs the routine up to its first wait before returning.
    RoutineId start(Routine routine, const Object* owner, std::string name = {});
    void stop(RoutineId id);
    void stop_all(const Object* owner);
    bool is_running(RoutineId id) const;

    // Runs `call` after `delay` seconds of scaled time unless the owner is destroyed first.
    void invoke(const Object* owner, std::string name, double delay, std::function<void()> call);
    // Empty name: every timed call of the owner.
    void cancel_invoke(const Object* owner, std::string_view name = {});
    bool is_invoking(const Object* owner, std::string_view name = {}) const;

    // Frame phases (called by the engine).
    void run_due();
    void run_end_of_frame();
    void collect();  // frees routines that ended or were stopped
    void clear();    // frees everything (engine shutdown)

    std::size_t routine_count() const;
    std::size_t timed_call_count() const { return m_calls.size(); }

    // Used by the wait awaiters.
    void register_wait(RoutineRoot& root, Routine::Handle leaf, WaitRequest request);

private:
    struct TimedCall {
        const Object* owner;
        Handle<Object> owner_handle;
        std::string name;
        double due;
        std::uint64_t seq;
        std::uint64_t registered_frame;
        std::function<void()> call;
    };
    void resume(RoutineRoot& root);
    void report_error(RoutineRoot& root);

    const Time& m_time;
    const Clock& m_clock;
    Log& m_log;
    std::vector<std::unique_ptr<RoutineRoot>> m_roots;
    std::vector<TimedCall> m_calls;
    std::uint64_t m_next_id = 1;
    std::uint64_t m_next_seq = 1;
};

}  // namespace nf
