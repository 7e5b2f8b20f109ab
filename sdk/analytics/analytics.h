#pragma once
// The local analytics service: a dependency check, a collection switch and named events
// with ordered text parameters, kept in an SQLite event log (analytics.sqlite3) in the data
// folder.
//
// Threads. log_event() only validates, stamps and queues: it never waits for the disk. One
// background thread writes queued events in batches, one transaction per batch, and also
// answers check_and_fix_dependencies(). Every member is safe to call from any thread.
//
// Durability. The file is in WAL mode, so a crash (even SIGKILL) loses at most the events
// still queued at that moment and never damages what was committed. flush() and the
// destructor write everything accepted so far before they return.
//
// Names. An event name is 1-40 characters of letters, digits and '_' starting with a
// letter; so is a parameter name. An event that breaks the rule is refused with an error
// line and not stored (as real services drop them).

#include <cstdint>
#include <filesystem>
#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace nf::analytics {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
std::string_view to_string(DependencyStatus status);  // the enumerator's name, e.g. "UnavailableMissing"
std::optional<DependencyStatus> parse_dependency_status(std::string_view text);

using Parameters = std::vector<std::pair<std::string, std::string>>;

struct EventRecord {
    std::int64_t sequence = 0;  // order of acceptance in this run (the database id on read)
    std::int64_t unix_ms = 0;   // the engine clock's local time at acceptance
    std::string name;
    Parameters params;
};

inline constexpr std::string_view database_file_name = "analytics.sqlite3";
// True when name follows the naming rule above.
bool is_valid_name(std::string_view name);

class Analytics {
public:
    using Listener = std::function<void(const EventRecord&)>;

    // Opens (or creates) data_dir/analytics.sqlite3; the folder is created when missing. A
    // file that is not a readable database, or whose schema holds anything besides the
    // event tables (a trigger, a view), is moved aside (".damaged-<time>" appended) and a
    // fresh one started; the file never runs code of its own (defensive mode, untrusted
    // schema); when nothing can be opened the service runs on without storage
    // and says so in the log. log and clock must outlive the service.
    Analytics(Log& log, std::filesystem::path data_dir, Clock& clock);
    ~Analytics();  // writes every accepted event, then stops the writer
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Returns at once. callback receives the status later, on the service's background
    // thread. The status is the simulated one below (Available unless a test set another).
    void check_and_fix_dependencies(std::function<void(DependencyStatus)> callback);
    void set_simulated_dependency_status(DependencyStatus status);

    // Off at start: the game switches collection on once the dependency check answered.
    // Events logged while it is off are dropped (counted, not stored).
    void set_collection_enabled(bool on);
    bool collection_enabled() const;

    // Accepts (collection on, valid names) or drops the event. Accepted events go to every
    // listener on the caller's thread, before log_event returns, then to the writer queue.
    void log_event(std::string name, Parameters params = {});

    // Listeners (the --trace timeline) see every accepted event. Do not call log_event
    // from inside one.
    int add_listener(Listener listener);
    void remove_listener(int id);

    // Waits until every event accepted before the call is committed to the file. Called
    // from inside a dependency-check callback it returns at once (it would wait on itself).
    void flush();
    // Waits (at most `limit` of wall time) until every dependency check asked so far has
    // been answered and its callback has run. A run on the virtual clock calls it after
    // each frame: a worker's answer, which comes within moments in wall time, then lands
    // in the same frame in every run of the same input, so recordings replay exactly.
    // True if nothing is pending. From inside a callback it returns at once.
    bool wait_for_answers(std::chrono::milliseconds limit);

    std::filesystem::path database_path() const;
    bool has_storage() const;            // false when the file could not be opened
    std::uint64_t accepted_count() const;
    std::uint64_t dropped_count() const;  // collection off or invalid names
    std::uint64_t written_count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Every event in the file, oldest first. nullopt (with error) when the file is missing or
// unreadable.
std::optional<std::vector<EventRecord>> read_events(const std::filesystem::path& database,
                                                    std::string* error = nullptr);

// `ninefold analytics [--data-dir D] [--events]`; argv holds the words after "analytics".
// Without --data-dir the default_data_dir is used; when that is empty too the command asks
// for --data-dir. Default output: the per-level funnel (starts, wins, fails, retries and the
// win rate wins / (wins + fails) per build index, from "Level_<n>_Start/_Win/_Fail/_Retry")
// and the shop table per item ("Buy_Item" and "Reward_Item", with and without "status").
// --events: one line per event, oldest first: the name, then " key=value" per parameter in
// order. A missing database prints a message on err and returns 1; bad arguments return 2.
int run_analytics_command(int argc, char** argv, std::ostream& out, std::ostream& err,
                          const std::filesystem::path& default_data_dir = {});

}  // namespace nf::analytics
