/*
 * Records named events with ordered string parameters in a SQLite file, without making the game
 * wait for the disk. Calling threads validate an event, number it and queue it under one mutex; a
 * single writer thread takes the whole queue at a time and stores it in one transaction. The same
 * thread answers dependency checks, so their callbacks run there, while listeners run on the
 * thread that logged the event. The constructor opens the database before the thread starts, and
 * the destructor lets the thread drain its work before closing it. If no database can be opened,
 * events are still accepted and announced to listeners but not stored. Reading a log back is a
 * free function with its own connection.
 */
#include "sdk/analytics/analytics.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include <sqlite3.h>

#include "engine/store/sqlite_handle.h"

namespace nf::analytics {
namespace {

// Counted in bytes. The refusal message in log_event spells the limit out as 1-40, so the two
// change together.
constexpr std::size_t max_name_length = 40;
// The writer waits this long after the first queued event for more to share a transaction.
// It bounds what a crash can lose; a flush or a full batch cuts it short.
constexpr std::chrono::milliseconds batch_window{20};
// A queue this long ends the wait early. It is no cap: the writer takes whatever is queued, even
// if that is more.
constexpr std::size_t full_batch = 256;

// Run at every open, hence IF NOT EXISTS. AUTOINCREMENT makes SQLite create sqlite_sequence, which
// is why try_open lets that name pass; a table added here must join that list too, or the next
// start sets the file aside. In WAL mode with synchronous=NORMAL a commit survives a crash of the
// process, though a power loss may undo the latest ones.
constexpr const char* schema_sql = R"sql(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=NORMAL;
CREATE TABLE IF NOT EXISTS events(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    unix_ms INTEGER NOT NULL,
    name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS event_params(
    event_id INTEGER NOT NULL REFERENCES events(id),
    position INTEGER NOT NULL,
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY(event_id, position)) WITHOUT ROWID;
)sql";

// ASCII only and independent of the locale, so an accented letter in a name is refused.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view to_string(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that checks enum switches can report a case left out.
    return "UnavailableOther";
}

// Inverts to_string by trying the values from 0 up to UnavailableOther, so an enumerator placed
// after that one would not be found. The match is exact, including case.
std::optional<DependencyStatus> parse_dependency_status(std::string_view text) {
    for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
        const auto status = static_cast<DependencyStatus>(i);
        if (to_string(status) == text) return status;
    }
    return std::nullopt;
}

// Accepts "level_2" but refuses "2nd", "_x" and "a-b". The empty test has to come first, because
// front() of an empty view is undefined.
bool is_valid_name(std::string_view name) {
    if (name.empty() || name.size() > max_name_length || !is_letter(name.front())) return false;
    for (char c : name) {
        if (!is_letter(c) && !is_digit(c) && c != '_') return false;
    }
    return true;
}

// The state shared by the calling threads and the writer. The writer gets a plain pointer to it,
// which stays valid because the destructor joins the thread before this object goes.
struct Analytics::Impl {
    Impl(Log& l, std::filesystem::path dir, Clock& c) : log(l), clock(c), data_dir(std::move(dir)) {
        path = data_dir / std::string(database_file_name);
    }

    bool open_database();
    bool set_aside(const std::string& why);
    bool try_open(std::string& error, bool& not_a_database);
    void close_database();
    void writer_loop();
    void write_batch(const std::vector<EventRecord>& batch);

    Log& log;
    Clock& clock;
    std::filesystem::path data_dir;
    std::filesystem::path path;
    sqlite::Database db;  // the writer's once the thread runs; outlives its statements
    sqlite::Statement insert_event;
    sqlite::Statement insert_param;

    // Guards the mutable state below, except reported_write_error, which only the writer touches.
    // It is released before callbacks, listeners, log lines and database work, so those may call
    // back into the service.
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable written;
    // In rising sequence order, because a number is given and its event pushed under the same
    // lock.
    std::deque<EventRecord> queue;
    std::vector<std::function<void()>> checks;
    int checks_pending = 0;  // asked and not yet answered (callback not yet returned)
    bool stop = false;
    // Above zero, the writer skips or cuts short its batch window.
    int flush_waiters = 0;
    bool collection = false;
    DependencyStatus simulated = DependencyStatus::Available;
    // Starts at 1, which leaves 0 to mark a record that was not accepted. It restarts with each
    // run, unlike the row ids in the database.
    std::int64_t next_sequence = 1;
    std::uint64_t accepted = 0;
    std::uint64_t dropped = 0;
    std::uint64_t written_count = 0;
    std::int64_t done_sequence = 0;  // every event up to this one is written (or given up on)
    std::vector<std::pair<int, Listener>> listeners;
    int next_listener = 1;
    // Set once by the constructor. While it is false the writer discards each batch, yet still
    // advances done_sequence.
    bool storage = false;
    bool reported_write_error = false;
    std::thread writer;
};

// Opens the file and brings it to a state where both insert statements are ready. Each step runs
// only if the one before it left rc at SQLITE_OK, and on failure everything is closed again so
// that the caller may retry. not_a_database tells a file worth setting aside from a passing
// trouble such as a lock or missing permission.
bool Analytics::Impl::try_open(std::string& error, bool& not_a_database) {
    not_a_database = false;
    int rc = sqlite::open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db);
    if (rc != SQLITE_OK) error = sqlite::error_text(db.get(), rc);
    if (rc == SQLITE_OK) {
        // Another process, such as one reading the log, may hold a lock; SQLite retries for up to
        // two seconds before it reports busy.
        sqlite3_busy_timeout(db.get(), 2000);
        rc = sqlite::distrust_schema(db.get());
        if (rc != SQLITE_OK) error = sqlite3_errmsg(db.get());
    }
    if (rc == SQLITE_OK) {
        // A trigger would run at every batch: the file holds the event tables and what
        // SQLite made for them, or it is set aside like a damaged one.
        const std::string stranger = sqlite::foreign_object(db.get(), {"events", "event_params", "sqlite_sequence"}, rc);
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(db.get());
        } else if (!stranger.empty()) {
            error = "its schema holds a " + stranger + " besides the event tables";
            not_a_database = true;
            // Returns from here because rc is still SQLITE_OK and the steps below would go on to
            // use this file.
            close_database();
            return false;
        }
    }
    if (rc == SQLITE_OK) {
        char* message = nullptr;
        rc = sqlite3_exec(db.get(), schema_sql, nullptr, nullptr, &message);
        // The message may be null, for instance when memory ran out, so the text for the code
        // stands in. sqlite3_free accepts null.
        if (rc != SQLITE_OK) error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite::prepare(db.get(), "INSERT INTO events(unix_ms, name) VALUES(?1, ?2)", insert_event);
        if (rc == SQLITE_OK) {
            rc = sqlite::prepare(db.get(), "INSERT INTO event_params(event_id, position, key, value) VALUES(?1, ?2, ?3, ?4)",
                                 insert_param);
        }
        if (rc != SQLITE_OK) error = sqlite3_errmsg(db.get());
    }
    if (rc == SQLITE_OK) return true;
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    not_a_database = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    close_database();
    return false;
}

// Statements go before their connection, since sqlite3_close refuses a connection that still has
// unfinalized ones.
void Analytics::Impl::close_database() {
    insert_event.reset();
    insert_param.reset();
    db.reset();
}

namespace {

// Looks at the entry itself without following links, so a link to nothing counts as taken too.
bool path_exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// Wall-clock time, not the engine's: a virtual clock reads the same at every start, and a
// second damage must never take the name of the first.
std::string aside_suffix(const std::filesystem::path& file) {
    // Shared by the whole process and atomic, so two calls within the same millisecond still get
    // different suffixes.
    static std::atomic<unsigned> counter{0};
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
    for (;;) {
        const std::string suffix = ".damaged-" + std::to_string(ms) + "." + std::to_string(++counter);
        bool free = true;
        // set_aside gives one suffix to the database and its side files, so it must be free for
        // all four names.
        for (const char* extra : {"", "-wal", "-shm", "-journal"}) free = free && !path_exists(file.string() + extra + suffix);
        if (free) return suffix;
    }
}

}  // namespace

// Renames the database first and then whichever side files exist. True means the path is clear for
// a fresh log; false means the caller must do without storage. Renaming a link moves the link and
// leaves its target alone.
bool Analytics::Impl::set_aside(const std::string& why) {
    const std::string suffix = aside_suffix(path);
    std::error_code ec;
    std::filesystem::rename(path, path.string() + suffix, ec);
    if (ec) {
        log.error("[analytics] {} is not a usable event log ({}) and could not be set aside ({}); events will not be kept",
                  path.string(), why, ec.message());
        return false;
    }
    for (const char* extra : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path from = path.string() + extra;
        if (!path_exists(from)) continue;
        std::filesystem::rename(from, path.string() + extra + suffix, ec);
        if (ec) {
            // A fresh log beside the old one's journal would take that journal for its own.
            log.error("[analytics] {} could not be set aside ({}); events will not be kept", from.string(), ec.message());
            return false;
        }
    }
    log.error("[analytics] {} was not a readable database ({}); kept aside as {}{} and started afresh", path.string(),
              why, path.filename().string(), suffix);
    return true;
}

// Tries to open at most twice, the second time only after a damaged file was moved away. A failure
// that is not damage leaves the file where it is, and this run goes without storage.
bool Analytics::Impl::open_database() {
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    if (ec) {
        log.error("[analytics] cannot create the data folder {}: {}; events will not be kept", data_dir.string(),
                  ec.message());
        return false;
    }
    // A folder, a pipe (SQLite would wait on it for ever) or a link to nowhere where the
    // log goes is nothing SQLite can open: set it aside like a damaged file.
    const auto status = std::filesystem::symlink_status(path, ec);
    // A missing file passes straight through, as try_open creates it. The status is that of the
    // entry itself, so a link arrives here as not regular and is then judged by its target: a link
    // to a regular file is kept, one to a folder is set aside.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        const bool dangling = std::filesystem::is_symlink(status) && !std::filesystem::exists(path, ec);
        const bool link_to_file = std::filesystem::is_symlink(status) && std::filesystem::is_regular_file(path, ec);
        if (!link_to_file) {
            if (!set_aside(dangling ? "a link to nothing" : "not a regular file")) return false;
        }
    }
    std::string error;
    bool damaged = false;
    if (try_open(error, damaged)) return true;
    if (damaged) {
        // Keep the damaged file for inspection and start a fresh log rather than lose every
        // event of this run too.
        if (!set_aside(error)) return false;
        if (try_open(error, damaged)) return true;
    }
    log.error("[analytics] cannot open {}: {}; events will not be kept", path.string(), error);
    return false;
}

// Stores the batch whole or not at all. Runs on the writer with the mutex released, because it
// takes the mutex itself at the end to update the count.
void Analytics::Impl::write_batch(const std::vector<EventRecord>& batch) {
    sqlite3* connection = db.get();
    auto fail = [&](const char* step) {
        // Copied before the ROLLBACK, which would replace the connection's error message with its
        // own outcome.
        const std::string message = sqlite3_errmsg(connection);
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
        // Only the first failure is logged, so a full disk does not add a line for every batch.
        if (!reported_write_error) {
            log.error("[analytics] writing {} events failed at {}: {}", batch.size(), step, message);
            reported_write_error = true;
        }
        return false;
    };
    auto run = [&]() -> bool {
        if (sqlite3_exec(connection, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
        for (const auto& event : batch) {
            {
                const sqlite::ResetOnExit reset(insert_event.get());
                sqlite3_bind_int64(insert_event.get(), 1, event.unix_ms);
                sqlite3_bind_text(insert_event.get(), 2, event.name.data(), static_cast<int>(event.name.size()),
                                  SQLITE_TRANSIENT);
                if (sqlite3_step(insert_event.get()) != SQLITE_DONE) return fail("event");
            }
            // Read once before the parameters go in, so that each of their rows carries this
            // event's id.
            const sqlite3_int64 id = sqlite3_last_insert_rowid(connection);
            int position = 0;
            for (const auto& [key, value] : event.params) {
                const sqlite::ResetOnExit reset(insert_param.get());
                sqlite3_bind_int64(insert_param.get(), 1, id);
                // The position keeps the caller's order and is half of the primary key, so a key
                // given twice is stored twice, for example at positions 0 and 1.
                sqlite3_bind_int(insert_param.get(), 2, position++);
                sqlite3_bind_text(insert_param.get(), 3, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(insert_param.get(), 4, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(insert_param.get()) != SQLITE_DONE) return fail("parameter");
            }
        }
        if (sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
        return true;
    };
    const bool ok = run();
    std::lock_guard lock(mutex);
    if (ok) written_count += batch.size();
}

// Each round takes everything queued, works without the lock, then reports progress under it.
// Answers come before the write, so a slow callback delays the batch taken with it.
void Analytics::Impl::writer_loop() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stop || !queue.empty() || !checks.empty(); });
        if (!queue.empty() && !stop && flush_waiters == 0) {
            // Each new event wakes this wait, but the predicate sends it back to sleep until the
            // window ends, a flush or stop comes, or the batch is full. A dependency check does
            // not cut it short and may wait out the window.
            wake.wait_for(lock, batch_window, [&] { return stop || flush_waiters > 0 || queue.size() >= full_batch; });
        }
        std::vector<EventRecord> batch(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
        // Moving the records out leaves emptied ones behind in the queue, which still have to be
        // removed.
        queue.clear();
        std::vector<std::function<void()>> answers;
        answers.swap(checks);
        const bool keep = storage;
        lock.unlock();

        // An exception leaving this thread would end the game: a handler that throws is
        // abandoned and the service carries on.
        for (auto& answer : answers) {
            try {
                answer();
            } catch (const std::exception& e) {
                log.error("[analytics] a callback threw and was abandoned: {}", e.what());
            } catch (...) {
                log.error("[analytics] a callback threw and was abandoned");
            }
        }
        if (!batch.empty() && keep) {
            try {
                write_batch(batch);
            } catch (const std::exception& e) {
                log.error("[analytics] writing {} events failed: {}", batch.size(), e.what());
            }
        }

        lock.lock();
        // Lowered only now that the callbacks have returned; wait_for_answers relies on that.
        checks_pending -= static_cast<int>(answers.size());
        // The last record has the highest number in the batch. This advances even when the write
        // failed or there is no storage, since otherwise flush would wait for ever.
        if (!batch.empty()) done_sequence = batch.back().sequence;
        written.notify_all();
        // A callback may have queued events or checks during this round, so stopping waits until
        // both are empty.
        if (stop && queue.empty() && checks.empty()) break;
    }
}

// The database is opened here, before the thread exists, so handing it over needs no lock.
Analytics::Analytics(Log& log, std::filesystem::path data_dir, Clock& clock)
    : m_impl(std::make_unique<Impl>(log, std::move(data_dir), clock)) {
    m_impl->storage = m_impl->open_database();
    if (m_impl->storage) log.info("[analytics] event log {}", m_impl->path.string());
    m_impl->writer = std::thread([impl = m_impl.get()] { impl->writer_loop(); });
}

Analytics::~Analytics() {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stop = true;
    }
    m_impl->wake.notify_all();
    // The writer drains the queue before it ends. Only after the join may the database be closed
    // and the counters be read without the lock.
    m_impl->writer.join();
    m_impl->close_database();
    m_impl->log.info("[analytics] stopped: {} events accepted, {} written, {} dropped", m_impl->accepted,
                     m_impl->written_count, m_impl->dropped);
}

// Returns at once; the callback runs later on the writer thread. An empty callback is allowed and
// the check still counts as pending until it is answered.
void Analytics::check_and_fix_dependencies(std::function<void(DependencyStatus)> callback) {
    Impl* impl = m_impl.get();
    impl->log.info("[analytics] dependency check requested");
    {
        std::lock_guard lock(impl->mutex);
        ++impl->checks_pending;
        // The status is read when the check is answered, not when it is asked, so a simulated
        // status set in between is the one reported. The inner lock ends before the callback,
        // which may therefore call the service.
        impl->checks.push_back([impl, callback = std::move(callback)] {
            DependencyStatus status;
            bool storage;
            {
                std::lock_guard inner(impl->mutex);
                status = impl->simulated;
                storage = impl->storage;
            }
            // Without its event log the service cannot work, whatever the simulation says.
            if (!storage && status == DependencyStatus::Available) status = DependencyStatus::UnavailableOther;
            impl->log.info("[analytics] dependency check answered: {}", to_string(status));
            if (callback) callback(status);
        });
    }
    impl->wake.notify_all();
}

void Analytics::set_simulated_dependency_status(DependencyStatus status) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->simulated = status;
}

// Affects later events only: those already queued are still written after collection is turned
// off.
void Analytics::set_collection_enabled(bool on) {
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->collection == on) return;
        m_impl->collection = on;
    }
    m_impl->log.info("[analytics] collection {}", on ? "on" : "off");
}

bool Analytics::collection_enabled() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->collection;
}

// One bad parameter name refuses the whole event. Names are checked even while collection is off,
// so such mistakes are logged either way.
void Analytics::log_event(std::string name, Parameters params) {
    Impl* impl = m_impl.get();
    std::string invalid;
    if (!is_valid_name(name)) {
        invalid = "event name '" + name + "'";
    } else {
        for (const auto& param : params) {
            if (!is_valid_name(param.first)) {
                invalid = "parameter name '" + param.first + "' of event " + name;
                break;
            }
        }
    }
    EventRecord record;
    std::vector<Listener> to_call;
    {
        std::lock_guard lock(impl->mutex);
        if (!invalid.empty() || !impl->collection) {
            ++impl->dropped;
        } else {
            record.sequence = impl->next_sequence++;
            record.unix_ms = impl->clock.unix_ms();
            record.name = std::move(name);
            record.params = std::move(params);
            ++impl->accepted;
            // Listeners are copied so they can run without the lock and may add or remove
            // listeners themselves. One removed by another thread at this moment can still get
            // this event.
            for (auto& entry : impl->listeners) to_call.push_back(entry.second);
            // A copy goes into the queue, because the listeners below still need the record. They
            // may see it before it is written.
            impl->queue.push_back(record);
        }
    }
    if (!invalid.empty()) {
        impl->log.error("[analytics] refused {}: names are 1-40 letters, digits or '_', starting with a letter",
                        invalid);
        return;
    }
    if (record.sequence == 0) return;  // collection is off: dropped quietly, as real services do
    impl->wake.notify_all();
    for (auto& listener : to_call) listener(record);
}

// Returns the id that remove_listener expects. Ids start at 1 and are not reused; removing an
// unknown one does nothing.
int Analytics::add_listener(Listener listener) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->listeners.emplace_back(m_impl->next_listener, std::move(listener));
    return m_impl->next_listener++;
}

void Analytics::remove_listener(int id) {
    std::lock_guard lock(m_impl->mutex);
    std::erase_if(m_impl->listeners, [id](const auto& entry) { return entry.first == id; });
}

// Waits until every event accepted before the call has been dealt with, which is no promise that
// it was stored.
void Analytics::flush() {
    // From the service's own thread (a dependency answer) the wait could never end.
    if (std::this_thread::get_id() == m_impl->writer.get_id()) return;
    std::unique_lock lock(m_impl->mutex);
    // With five events accepted next_sequence is 6 and the target 5, and later events do not
    // prolong the wait. With none the target is 0, which done_sequence already meets.
    const std::int64_t target = m_impl->next_sequence - 1;
    ++m_impl->flush_waiters;
    m_impl->wake.notify_all();
    m_impl->written.wait(lock, [&] { return m_impl->done_sequence >= target; });
    --m_impl->flush_waiters;
}

// True once no check is pending, at once if none was asked; false when the limit runs out. On the
// writer thread it returns false, because the callback making the call is itself still pending.
bool Analytics::wait_for_answers(std::chrono::milliseconds limit) {
    if (std::this_thread::get_id() == m_impl->writer.get_id()) return false;
    std::unique_lock lock(m_impl->mutex);
    return m_impl->written.wait_for(lock, limit, [&] { return m_impl->checks_pending == 0; });
}

std::filesystem::path Analytics::database_path() const { return m_impl->path; }

// Tells whether the log could be opened at the start; later write failures do not change it.
bool Analytics::has_storage() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->storage;
}

std::uint64_t Analytics::accepted_count() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->accepted;
}

std::uint64_t Analytics::dropped_count() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->dropped;
}

// Grows by whole batches after their commit, so it may lag behind accepted_count and stays behind
// it for good after a failed write.
std::uint64_t Analytics::written_count() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->written_count;
}

// Returns the events in id order, or nullopt with the reason in error, if given. An empty log
// gives an empty vector, not a failure.
std::optional<std::vector<EventRecord>> read_events(const std::filesystem::path& database, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<std::vector<EventRecord>> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(database, ec)) {
        return fail("no analytics event log at " + database.string() + " (nothing has been recorded there yet)");
    }
    sqlite::Database db;
    // Read-write without create, so that a log left by a killed writer can be recovered
    // from its write-ahead file; read-only as a fallback for a read-only folder.
    int rc = sqlite::open(database.string(), SQLITE_OPEN_READWRITE, db);
    if (rc != SQLITE_OK) rc = sqlite::open(database.string(), SQLITE_OPEN_READONLY, db);
    if (rc != SQLITE_OK) return fail("cannot open " + database.string() + ": " + sqlite::error_text(db.get(), rc));
    sqlite3_busy_timeout(db.get(), 2000);
    if ((rc = sqlite::distrust_schema(db.get())) != SQLITE_OK)
        return fail("cannot open " + database.string() + ": " + sqlite3_errmsg(db.get()));
    sqlite::Statement query;
    rc = sqlite::prepare(db.get(),
                         "SELECT e.id, e.unix_ms, e.name, p.key, p.value FROM events e "
                         "LEFT JOIN event_params p ON p.event_id = e.id ORDER BY e.id, p.position",
                         query);
    // SQLite reads the file only when it needs to, so a file that is no database, or one without
    // these tables, is first noticed here.
    if (rc != SQLITE_OK) return fail(database.string() + " is not an analytics event log: " + sqlite3_errmsg(db.get()));
    sqlite3_stmt* statement = query.get();
    std::vector<EventRecord> events;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const std::int64_t id = sqlite3_column_int64(statement, 0);
        // The join gives one row per parameter: event 7 with two parameters and event 8 with none
        // come as 7, 7, 8 and make two records. Comparing with the last record alone is enough
        // because the query orders by id.
        if (events.empty() || events.back().sequence != id) {
            EventRecord record;
            record.sequence = id;
            record.unix_ms = sqlite3_column_int64(statement, 1);
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
            record.name = name ? name : "";
            events.push_back(std::move(record));
        }
        // The key column is NOT NULL in the table, so a null here means the join found no
        // parameter for this event.
        if (sqlite3_column_type(statement, 3) != SQLITE_NULL) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 4));
            events.back().params.emplace_back(key ? key : "", value ? value : "");
        }
    }
    // An error partway discards what was read so far, so a caller does not take part of a log for
    // the whole.
    if (rc != SQLITE_DONE) return fail("reading " + database.string() + " failed: " + sqlite3_errmsg(db.get()));
    return events;
}

}  // namespace nf::analytics
