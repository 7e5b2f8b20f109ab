/*
 * Sends each line through one private spdlog logger to its sinks, then to the in-memory capture if
 * that is on, then to the listeners. Both levels meet in write, which holds m_mutex for the whole
 * trip, so all three see lines in the same order. The same mutex guards the sink list, so sinks
 * can be added or removed while other threads log.
 */
#include "engine/core/log.h"

#include <algorithm>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace nf {

namespace {
std::shared_ptr<spdlog::logger> make_logger() {
    // Each Log owns an unregistered logger, so several engines (tests) never collide in
    // spdlog's global registry.
    auto logger = std::make_shared<spdlog::logger>("ninefold");
    logger->set_level(spdlog::level::info);
    // An error pushes out the info lines buffered before it too; info alone may wait for the next
    // error or flush().
    logger->flush_on(spdlog::level::err);
    return logger;
}
}  // namespace

// m_console starts false to match the empty sink list, so set_console(true) sees a change and adds
// the sink.
Log::Log(bool console) : m_logger(make_logger()), m_console(false) { set_console(console); }

Log::~Log() { flush(); }

void Log::info(std::string_view text) { write(LogLevel::info, text); }
void Log::error(std::string_view text) { write(LogLevel::error, text); }

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_logger->log(level == LogLevel::error ? spdlog::level::err : spdlog::level::info, text);
    if (m_capture) m_lines.push_back({level, std::string(text)});
    for (auto& [id, listener] : m_listeners) listener(level, text);
}

bool Log::open_file(const std::filesystem::path& file, std::size_t max_bytes, std::size_t max_files) {
    std::shared_ptr<spdlog::sinks::sink> sink;
    try {
        sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), max_bytes, max_files, false);
        sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    } catch (const spdlog::spdlog_ex& e) {
        // Must run before m_mutex is taken below: error() locks it too, and it is not recursive.
        error(fmt::format("Cannot open the log file {}: {}", file.string(), e.what()));
        return false;
    }
    std::lock_guard lock(m_mutex);
    // Goes at the end, so a console sink stays first, where set_console expects it.
    m_logger->sinks().push_back(std::move(sink));
    return true;
}

void Log::set_console(bool on) {
    std::lock_guard lock(m_mutex);
    // Without this check, a second "off" would erase a file sink, or erase from an empty list.
    if (on == m_console) return;
    auto& sinks = m_logger->sinks();
    if (on) {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        sink->set_pattern("[%l] %v");
        sinks.insert(sinks.begin(), std::move(sink));
    } else {
        sinks.erase(sinks.begin());
    }
    m_console = on;
}

void Log::enable_capture(bool on) {
    std::lock_guard lock(m_mutex);
    m_capture = on;
}

std::vector<LogLine> Log::captured() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<std::string> Log::captured_texts() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    out.reserve(m_lines.size());
    for (auto& l : m_lines) out.push_back(l.text);
    return out;
}

bool Log::contains(std::string_view text) const { return count(text) > 0; }

std::size_t Log::count(std::string_view text) const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

void Log::clear_capture() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

int Log::add_listener(Listener listener) {
    std::lock_guard lock(m_mutex);
    // Ids count up from 1 and are not reused after a removal.
    int id = m_next_listener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::remove_listener(int id) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_listeners, [id](auto& p) { return p.first == id; });
}

void Log::flush() {
    std::lock_guard lock(m_mutex);
    m_logger->flush();
}

}  // namespace nf
