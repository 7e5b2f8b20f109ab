/*
 * Builds each line and flushes it under one mutex, so lines from different threads cannot mix in
 * the output.
 */
#include "engine/script/trace.h"

#include <fmt/format.h>

namespace nf {

void Trace::write(std::string_view kind, std::string_view text) {
    std::lock_guard lock(m_mutex);
    const bool worker = std::this_thread::get_id() != m_main;
    m_out << fmt::format("{:.3f} f{} {}{} {}\n", m_time.time, m_time.frame, kind, worker ? "~worker" : "", text);
    m_out.flush();
}

}  // namespace nf
