#pragma once
// Main-loop dispatcher: any thread posts work, the main loop runs it at the start of its
// next frame, in posting order. This is the only road from a worker thread into game code.

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace nf {

class MainLoopDispatcher {
public:
    MainLoopDispatcher() : m_main(std::this_thread::get_id()) {}

    // Thread-safe. The work runs on the main loop at the next frame (or the next call of
    // run_pending), never inside post.
    void post(std::function<void()> work) {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(work));
    }

    // Main loop only. Runs what was posted before the call; work posted while it runs
    // waits for the next call, so a task that re-posts itself cannot stall a frame.
    std::size_t run_pending() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(m_mutex);
            batch.swap(m_queue);
        }
        for (auto& work : batch) work();
        return batch.size();
    }

    std::size_t pending() const {
        std::lock_guard lock(m_mutex);
        return m_queue.size();
    }

    bool on_main_thread() const { return std::this_thread::get_id() == m_main; }
    // The thread that runs frames (the engine rebinds it when it starts its loop).
    void bind_main_thread() { m_main = std::this_thread::get_id(); }

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_queue;
    std::thread::id m_main;
};

}  // namespace nf
