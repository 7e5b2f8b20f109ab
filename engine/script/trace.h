#pragma once
// --trace: every log line, analytics event and stored-key write, printed with the game
// time (seconds, millisecond precision) and the frame number, so a timeline can be
// checked from outside:   12.350 f741 log TurnHead
// Safe to call from any thread (the analytics check answers on a worker).

#include <mutex>
#include <ostream>
#include <string_view>

#include "engine/time/time.h"

namespace nf {

class Trace {
public:
    Trace(std::ostream& out, const Time& time) : m_out(out), m_time(time) {}
    void write(std::string_view kind, std::string_view text);

private:
    std::mutex m_mutex;
    std::ostream& m_out;
    const Time& m_time;
};

}  // namespace nf
