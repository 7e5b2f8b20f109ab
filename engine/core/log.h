#pragma once
// The game's log: information and error lines to the console, to a file in the data folder,
// to an optional in-memory capture (tests assert on exact texts) and to listeners (the
// --trace timeline). Every member is safe to call from any thread.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace spdlog { class logger; }

namespace nf {

enum class LogLevel { info, error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    // console: also print to stderr. Tests usually pass false and read the capture.
    explicit Log(bool console = true);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view text);
    void error(std::string_view text);
    template <class... Args>
    void info(fmt::format_string<Args...> f, Args&&... args) { info(std::string_view(fmt::format(f, std::forward<Args>(args)...))); }
    template <class... Args>
    void error(fmt::format_string<Args...> f, Args&&... args) { error(std::string_view(fmt::format(f, std::forward<Args>(args)...))); }

    // Adds a file sink that appends to `file` and rotates it, so a long run's log stays
    // bounded: when the file would pass max_bytes it becomes "<name>.1<ext>" (the older
    // ones move up to .2, .3, ...) and at most max_files of them are kept beside it.
    // Returns false, and logs why, when the file cannot be opened.
    static constexpr std::size_t default_file_bytes = 1024 * 1024;
    static constexpr std::size_t default_file_count = 3;
    bool open_file(const std::filesystem::path& file, std::size_t max_bytes = default_file_bytes,
                   std::size_t max_files = default_file_count);
    void set_console(bool on);

    // In-memory capture of every line from now on.
    void enable_capture(bool on = true);
    std::vector<LogLine> captured() const;
    std::vector<std::string> captured_texts() const;
    bool contains(std::string_view text) const;  // an exact captured line
    std::size_t count(std::string_view text) const;
    void clear_capture();

    // Listeners are called on the thread that wrote the line, under the log's lock:
    // keep them short and never log from inside one.
    int add_listener(Listener listener);
    void remove_listener(int id);

    void flush();

private:
    void write(LogLevel level, std::string_view text);

    mutable std::mutex m_mutex;
    std::shared_ptr<spdlog::logger> m_logger;
    bool m_console;
    bool m_capture = false;
    std::vector<LogLine> m_lines;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_next_listener = 1;
};

}  // namespace nf
