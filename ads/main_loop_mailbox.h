#pragma once
// The one road from the advertising network's worker thread into the ad manager: every
// SDK callback posts its work here and the engine's dispatcher runs it on the main loop at
// the next frame. The ad manager closes the mailbox when it goes away, so an event raised
// after that (the network may outlive the engine) posts nothing into a dead dispatcher.
//
// post() and close() are safe from any thread.

#include <functional>
#include <mutex>
#include <utility>

#include "engine/core/dispatcher.h"

namespace game {

class MainLoopMailbox {
public:
    explicit MainLoopMailbox(nf::MainLoopDispatcher& dispatcher) : m_dispatcher(&dispatcher) {}

    // False when the mailbox is closed and the work was dropped.
    bool post(std::function<void()> work) {
        std::lock_guard lock(m_mutex);
        if (!m_dispatcher) return false;
        m_dispatcher->post(std::move(work));
        return true;
    }

    void close() {
        std::lock_guard lock(m_mutex);
        m_dispatcher = nullptr;
    }

private:
    std::mutex m_mutex;
    nf::MainLoopDispatcher* m_dispatcher;
};

}  // namespace game
