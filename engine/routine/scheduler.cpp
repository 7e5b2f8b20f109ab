/*
 * Runs routines and timed calls in two passes, one for whatever is due and one for the end of a
 * frame. start resumes a routine up to its first wait; each wait is recorded on the tree's
 * RoutineRoot, and a later pass resumes the leaf stored there. Stopping only sets a flag, and
 * collect frees finished and cancelled roots after a pass, so a routine can stop itself while it
 * executes.
 */
#include "engine/routine/scheduler.h"

#include <algorithm>
#include <exception>

namespace nf {

namespace {
// Frame times are sums of doubles; a wait of 0.5 s at 60 frames per second must end on
// frame 30, not 31.
constexpr double due_epsilon = 1e-9;

const char* label(const std::string& name) { return name.empty() ? "(unnamed)" : name.c_str(); }
}  // namespace

// Hands control straight to the awaiting routine, whose await_resume rethrows any error. Without a
// continuation this is the top routine, so the whole tree is done; its frame stays suspended here,
// which lets report_error still read the promise.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    if (h.promise().continuation) return h.promise().continuation;
    if (h.promise().root) h.promise().root->done = true;
    return std::noop_coroutine();
}

void register_wait(std::coroutine_handle<Routine::promise_type> h, WaitRequest request) {
    RoutineRoot* root = h.promise().root;
    root->scheduler->register_wait(*root, h, std::move(request));
}

void Scheduler::register_wait(RoutineRoot& root, Routine::Handle leaf, WaitRequest request) {
    // A tree has one wait at a time, that of its innermost routine. Resuming the leaf is enough,
    // as FinalAwaiter continues the parent when the leaf ends.
    root.leaf = leaf;
    root.waiting = true;
    root.registered_frame = m_time.frame;
    root.seq = m_next_seq++;
    switch (request.kind) {
    case WaitKind::seconds: root.due = m_time.time + std::max(0.0, request.seconds); break;
    case WaitKind::wall_seconds: root.due = m_clock.now() + std::max(0.0, request.seconds); break;
    default: root.due = m_time.time; break;
    }
    root.wait = std::move(request);
}

RoutineId Scheduler::start(Routine routine, const Object* owner, std::string name) {
    if (!routine.valid()) return {};
    auto root = std::make_unique<RoutineRoot>();
    root->scheduler = this;
    root->id = m_next_id++;
    root->name = std::move(name);
    root->top = routine.release();
    root->owner = owner;
    root->owner_handle = Handle<Object>(const_cast<Object*>(owner));
    root->top.promise().root = root.get();
    root->leaf = root->top;
    // The routine may start others while it runs and make m_roots grow. This reference stays valid
    // because the vector holds pointers, whereas the local unique_ptr is empty after the move.
    RoutineRoot& r = *root;
    m_roots.push_back(std::move(root));
    resume(r);
    return RoutineId{r.id};
}

void Scheduler::resume(RoutineRoot& root) {
    // Cleared before resuming, since the routine sets it again at its next wait. The running flag
    // keeps collect from destroying the frame meanwhile.
    root.waiting = false;
    root.running = true;
    root.leaf.resume();
    root.running = false;
    if (root.done) report_error(root);
}

void Scheduler::report_error(RoutineRoot& root) {
    // A nested routine's exception is rethrown in its parent at the co_await, so one that no
    // routine caught ends up in the top promise.
    if (!root.top || !root.top.promise().error) return;
    try {
        std::rethrow_exception(root.top.promise().error);
    } catch (const std::exception& e) {
        m_log.error("Routine {} stopped by an exception: {}", label(root.name), e.what());
    } catch (...) {
        m_log.error("Routine {} stopped by an unknown exception", label(root.name));
    }
    root.top.promise().error = nullptr;
}

void Scheduler::stop(RoutineId id) {
    for (auto& r : m_roots)
        if (r->id == id.value) r->cancelled = true;
}

void Scheduler::stop_all(const Object* owner) {
    for (auto& r : m_roots)
        if (r->owner == owner) r->cancelled = true;
}

bool Scheduler::is_running(RoutineId id) const {
    for (auto& r : m_roots)
        if (r->id == id.value) return !r->cancelled && !r->done;
    return false;
}

void Scheduler::invoke(const Object* owner, std::string name, double delay, std::function<void()> call) {
    // A negative delay counts as zero, and run_due skips calls registered in the current frame, so
    // even a zero delay waits for a later one.
    m_calls.push_back(TimedCall{owner, Handle<Object>(const_cast<Object*>(owner)), std::move(name),
                                m_time.time + std::max(0.0, delay), m_next_seq++, m_time.frame, std::move(call)});
}

void Scheduler::cancel_invoke(const Object* owner, std::string_view name) {
    std::erase_if(m_calls, [&](const TimedCall& c) { return c.owner == owner && (name.empty() || c.name == name); });
}

bool Scheduler::is_invoking(const Object* owner, std::string_view name) const {
    return std::any_of(m_calls.begin(), m_calls.end(),
                       [&](const TimedCall& c) { return c.owner == owner && (name.empty() || c.name == name); });
}

// Gathers first and runs second, so resumed routines and calls may add more without disturbing the
// loops over m_calls and m_roots. Both kinds share one order, by due time and then by
// registration: a call due at 1.00 runs before a routine due at 1.01.
void Scheduler::run_due() {
    struct Item {
        double due;
        std::uint64_t seq;
        RoutineRoot* root;        // or
        std::size_t call_index;   // into `calls` below
    };
    const double now = m_time.time + due_epsilon;
    const double wall_now = m_clock.now() + due_epsilon;
    const std::uint64_t frame = m_time.frame;

    std::vector<TimedCall> calls;
    std::vector<Item> items;
    for (auto it = m_calls.begin(); it != m_calls.end();) {
        if (it->registered_frame < frame && it->due <= now) {
            items.push_back({it->due, it->seq, nullptr, calls.size()});
            calls.push_back(std::move(*it));
            it = m_calls.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& rp : m_roots) {
        RoutineRoot& r = *rp;
        if (!r.waiting || r.cancelled || r.done || r.registered_frame >= frame) continue;
        bool ready = false;
        double due = r.due;
        switch (r.wait.kind) {
        case WaitKind::seconds: ready = r.due <= now; break;
        case WaitKind::next_frame: ready = true; break;
        case WaitKind::end_of_frame: break;
        case WaitKind::wall_seconds:
            ready = r.due <= wall_now;
            // The wait's own due time is on the wall clock and cannot be compared with the others,
            // so it sorts by the current game time.
            due = m_time.time;
            break;
        case WaitKind::until:
            try {
                // Conditions are tested before this pass resumes or calls anything, so a change
                // made by one of its items is seen by the next pass. An empty condition counts as
                // met.
                ready = !r.wait.condition || r.wait.condition();
            } catch (const std::exception& e) {
                m_log.error("Routine {} stopped: its wait condition threw: {}", label(r.name), e.what());
                r.cancelled = true;
            }
            due = m_time.time;
            break;
        }
        if (ready) items.push_back({due, r.seq, &r, 0});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& item : items) {
        if (item.root) {
            RoutineRoot& r = *item.root;
            if (r.cancelled || r.done || !r.waiting) continue;
            if (r.owner && !r.owner_handle) {
                r.cancelled = true;
                continue;
            }
            resume(r);
        } else {
            TimedCall& c = calls[item.call_index];
            if (c.owner && !c.owner_handle) continue;  // its object was destroyed
            // One faulty call must not take the rest of the frame's calls with it.
            try {
                c.call();
            } catch (const std::exception& e) {
                m_log.error("Timed call {} stopped by an exception: {}", label(c.name), e.what());
            }
        }
    }
    collect();
}

void Scheduler::run_end_of_frame() {
    std::vector<RoutineRoot*> ready;
    // There is no registered_frame test, so a wait begun earlier in this frame ends in it. The
    // list is complete before the first resume, so a routine that waits for the end of frame again
    // is left for the next call.
    for (auto& rp : m_roots)
        if (rp->waiting && !rp->cancelled && !rp->done && rp->wait.kind == WaitKind::end_of_frame)
            ready.push_back(rp.get());
    std::stable_sort(ready.begin(), ready.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    for (RoutineRoot* r : ready) {
        if (r->cancelled || !r->waiting) continue;
        if (r->owner && !r->owner_handle) {
            r->cancelled = true;
            continue;
        }
        resume(*r);
    }
    collect();
}

void Scheduler::collect() {
    std::erase_if(m_roots, [](const std::unique_ptr<RoutineRoot>& r) {
        if (r->running || !(r->done || r->cancelled)) return false;
        // A nested routine awaited as a temporary lives in its parent's frame, so destroying the
        // top frame takes it along.
        if (r->top) r->top.destroy();
        return true;
    });
}

void Scheduler::clear() {
    // Detach first: destroying one frame may destroy Routine temporaries of nested ones.
    auto roots = std::move(m_roots);
    for (auto& r : roots)
        if (r->top) r->top.destroy();
    m_calls.clear();
}

std::size_t Scheduler::routine_count() const {
    return static_cast<std::size_t>(std::count_if(m_roots.begin(), m_roots.end(),
                                                  [](auto& r) { return !r->done && !r->cancelled; }));
}

}  // namespace nf
