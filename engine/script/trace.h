#pragma once
// --trace: every log line, analytics event and stored-key write, printed with the game
// time (seconds, millisecond precision) and the frame number, so a timeline can be
// checked from outside:   12.350 f741 log TurnHead
// Safe to call from any thread. A line written off the main thread (the analytics check
// answers on its own worker, whenever it gets there) has no fixed frame: its kind carries
// a "~worker" mark so a timeline comparison can tell it apart.

#include <mutex>
#include <ostream>
#include <string_view>
#include <thread>

#include "engine/time/time.h"

namespace nf {

class Trace {
public:
    // Made on the main thread.
    Trace(std::ostream& out, const Time& time) : m_out(out), m_time(time), m_main(std::this_thread::get_id()) {}
    void write(std::string_view kind, std::string_view text);

private:
    std::mutex m_mutex;
    std::ostream& m_out;
    const Time& m_time;
    std::thread::id m_main;
};

}  // namespace nf
