#include "engine/store/sqlite_store.h"

#include <chrono>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <sqlite3.h>

namespace nf {

namespace {

namespace fs = std::filesystem;

// Every line this store writes to the log.
namespace texts {
constexpr std::string_view opened = "Preferences: opened {} ({} keys)";
constexpr std::string_view moved_aside =
    "Preferences: {} is damaged or unreadable ({}); moved it to {} and started from defaults";
constexpr std::string_view cannot_move =
    "Preferences: {} is damaged or unreadable ({}) and could not be moved aside ({}); "
    "starting from defaults and keeping nothing this session";
constexpr std::string_view unavailable =
    "Preferences: cannot open {} ({}); starting from defaults and keeping nothing this session";
constexpr std::string_view no_folder = "Preferences: cannot create the data folder {} ({})";
constexpr std::string_view skipped =
    "Preferences: {} holds {} entries that are neither a 32-bit integer nor a text under a text key; "
    "they read as absent";
constexpr std::string_view no_wal = "Preferences: {} runs with the '{}' journal (WAL unavailable)";
constexpr std::string_view save_failed =
    "Preferences: saving to {} failed ({}); the changes are kept in memory and saving is retried";
constexpr std::string_view save_recovered = "Preferences: saving to {} works again";
constexpr std::string_view read_only =
    "Preferences: {} can only be read ({}); playing from its values, progress will not be saved";
constexpr std::string_view damaged_report = "Preferences: {} is damaged or unreadable ({}); left as it is";
}  // namespace texts

// How long a statement waits for a lock another connection holds.
constexpr int busy_wait_ms = 2000;

constexpr std::string_view create_table_sql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT";
constexpr std::string_view upsert_sql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

bool path_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Runs one statement and keeps the first column of its first row as text (PRAGMA answers,
// counts). Returns the SQLite result code: SQLITE_OK when the statement ran to its end.
int query_text(sqlite3* db, std::string_view sql, std::string* first, std::string& error) {
    sqlite::Statement stmt;
    int rc = sqlite::prepare(db, sql, stmt);
    bool have_row = false;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_ROW && !have_row && first) {
            const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
            *first = text ? reinterpret_cast<const char*>(text) : "";
            have_row = true;
        }
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
    return rc;
}

int exec(sqlite3* db, std::string_view sql, std::string& error) { return query_text(db, sql, nullptr, error); }

// "file:" URI of a path opened only to read. Without a write-ahead log beside it nothing
// can be pending, so it is opened immutable: SQLite then needs no "-shm" file, which a
// read-only folder would refuse.
std::string read_only_uri(const fs::path& file) {
    std::string uri = "file:";
    for (char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else uri += c;
    }
    uri += "?mode=ro";
    std::error_code ec;
    const fs::path wal = file.string() + "-wal";
    if (!fs::exists(wal, ec) || fs::file_size(wal, ec) == 0) uri += "&immutable=1";
    return uri;
}

std::string aside_name(const fs::path& file) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string base = file.string() + ".damaged-" + std::to_string(ms);
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? base : base + "." + std::to_string(n);
        if (!path_exists(name) && !path_exists(name + "-wal") && !path_exists(name + "-shm") &&
            !path_exists(name + "-journal"))
            return name;
    }
}

// SQLite keeps a database's latest commits (write-ahead log) or an interrupted
// transaction beside it. They move with it: the copy set aside stays complete, and the
// fresh database never meets the old file's log (it would discard it).
constexpr const char* companion_suffixes[] = {"-wal", "-shm", "-journal"};

}  // namespace

struct SqliteStore::Failure {
    std::string reason;
    bool damaged = false;  // the file's own fault: move it aside and start again

    void set(int rc, std::string why) {
        reason = std::move(why);
        switch (rc & 0xff) {
            // Locked by another process, no memory, disk full, no permission: the file
            // may be perfectly good, so it stays where it is.
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
            case SQLITE_NOMEM:
            case SQLITE_FULL:
            case SQLITE_PERM:
            case SQLITE_READONLY:
            case SQLITE_AUTH:
            case SQLITE_INTERRUPT: damaged = false; break;
            // Everything else is the file's own fault, plain SQLITE_ERROR included: a header
            // naming a schema format no SQLite knows fails every statement with it, and
            // leaving such a file in place would keep every later run from saving.
            default: damaged = true; break;
        }
    }
    void set_damaged(std::string why) {
        reason = std::move(why);
        damaged = true;
    }
};

std::unique_ptr<SqliteStore> SqliteStore::open(const std::filesystem::path& file, Log& log) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(file, log));
    store->start();
    return store;
}

std::unique_ptr<SqliteStore> SqliteStore::open_read_only(const std::filesystem::path& file, Log& log) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(file, log));
    store->m_read_only = true;
    Failure failure;
    if (!store->connect(failure, Access::read_only)) {
        store->m_cache = StoreCache();
        store->m_damaged = true;
        log.error(texts::damaged_report, file.string(), failure.reason);
    }
    store->disconnect();
    return store;
}

SqliteStore::SqliteStore(std::filesystem::path file, Log& log) : m_file(std::move(file)), m_log(log) {}

SqliteStore::~SqliteStore() {
    save();
    disconnect();
}

void SqliteStore::start() {
    const fs::path folder = m_file.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) m_log.error(texts::no_folder, folder.string(), ec.message());
    }

    Failure failure;
    if (connect(failure)) return;
    disconnect();
    m_cache = StoreCache();
    // A sound file that only cannot be written (a read-only folder, where SQLite cannot
    // make the "-shm" file it needs) is played from, never moved aside.
    if (path_exists(m_file)) {
        Failure reading;
        const bool readable = connect(reading, Access::read_only);
        disconnect();
        if (readable) {
            m_read_only = true;
            m_log.error(texts::read_only, m_file.string(), failure.reason);
            return;
        }
        m_cache = StoreCache();
    }
    // CANTOPEN on a path where nothing exists is a folder problem, not a file to move.
    if (!failure.damaged || !path_exists(m_file)) {
        m_log.error(texts::unavailable, m_file.string(), failure.reason);
        return;
    }
    if (!move_aside(failure.reason)) return;

    Failure again;
    if (connect(again)) return;
    disconnect();
    m_cache = StoreCache();
    m_log.error(texts::unavailable, m_file.string(), again.reason);
}

bool SqliteStore::connect(Failure& failure, Access access) {
    const std::string name = m_file.string();
    const bool writing = access == Access::read_write;
    const std::string target = writing ? name : read_only_uri(m_file);
    const int flags = writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    int rc = sqlite::open(target, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, m_db);
    if (rc != SQLITE_OK) {
        failure.set(rc, sqlite::error_text(m_db.get(), rc));
        return false;
    }
    sqlite3* db = m_db.get();
    sqlite3_busy_timeout(db, busy_wait_ms);
    // Closing checkpoints the write-ahead log into the main file; a file that turns out
    // to be damaged must be set aside exactly as it was, so that waits until it passed.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if ((rc = sqlite::distrust_schema(db)) != SQLITE_OK) {
        failure.set(rc, sqlite3_errmsg(db));
        return false;
    }

    // Everything up to the schema check only reads, so a file moved aside keeps the bytes
    // it had (switching to WAL would rewrite its header).
    std::string error;
    std::string verdict;
    rc = query_text(db, "PRAGMA integrity_check", &verdict, error);
    if (rc != SQLITE_OK) {
        failure.set(rc, error);
        return false;
    }
    if (verdict != "ok") {
        failure.set_damaged("integrity check: " + verdict);
        return false;
    }

    std::string objects;
    if ((rc = query_text(db, "SELECT count(*) FROM sqlite_schema", &objects, error)) != SQLITE_OK) {
        failure.set(rc, error);
        return false;
    }
    if (objects == "0" && !writing) {
        // An empty database holds no keys; only a writer gives it its table.
        m_log.info(texts::opened, name, 0);
        return true;
    }
    if (objects == "0") {
        if ((rc = exec(db, create_table_sql, error)) != SQLITE_OK) {
            failure.set(rc, error);
            return false;
        }
    } else {
        std::string columns;
        rc = query_text(db,
                        "SELECT group_concat(name || ':' || pk, ',') FROM "
                        "(SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid) "
                        "WHERE (SELECT type FROM sqlite_schema WHERE name = 'prefs') = 'table'",
                        &columns, error);
        if (rc != SQLITE_OK) {
            failure.set(rc, error);
            return false;
        }
        if (columns.empty()) {
            failure.set_damaged("holds other tables and no prefs table");
            return false;
        }
        if (columns != "key:1,value:0") {
            failure.set_damaged("the prefs table has the columns " + columns);
            return false;
        }
        // A trigger would run on every save, a view or another table is nothing this
        // store wrote: the file holds the prefs table and its key index, or it is set aside.
        const std::string stranger = sqlite::foreign_object(db, {"prefs"}, rc);
        if (rc != SQLITE_OK) {
            failure.set(rc, sqlite3_errmsg(db));
            return false;
        }
        if (!stranger.empty()) {
            failure.set_damaged("its schema holds a " + stranger + " besides the prefs table");
            return false;
        }
    }

    if (!writing) {
        if (!load(failure)) return false;
        m_log.info(texts::opened, name, m_cache.size());
        return true;
    }

    std::string mode;
    if ((rc = query_text(db, "PRAGMA journal_mode=WAL", &mode, error)) != SQLITE_OK) {
        failure.set(rc, error);
        return false;
    }
    if (mode != "wal") m_log.info(texts::no_wal, name, mode);
    // In WAL mode NORMAL still survives a killed process; only a power cut may lose the
    // last commits, and never corrupts the file.
    if ((rc = exec(db, "PRAGMA synchronous=NORMAL", error)) != SQLITE_OK) {
        failure.set(rc, error);
        return false;
    }

    if (!load(failure)) return false;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    rc = sqlite::prepare(db, upsert_sql, m_upsert, SQLITE_PREPARE_PERSISTENT);
    if (rc != SQLITE_OK) {
        failure.set(rc, sqlite3_errmsg(db));
        return false;
    }
    m_log.info(texts::opened, name, m_cache.size());
    return true;
}

bool SqliteStore::load(Failure& failure) {
    sqlite::Statement statement;
    int rc = sqlite::prepare(m_db.get(), "SELECT key, value FROM prefs", statement);
    sqlite3_stmt* stmt = statement.get();
    std::size_t skipped = 0;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) break;
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
            ++skipped;
            continue;
        }
        const char* key_text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(key_text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 number = sqlite3_column_int64(stmt, 1);
                if (number < std::numeric_limits<std::int32_t>::min() ||
                    number > std::numeric_limits<std::int32_t>::max()) {
                    ++skipped;
                    break;
                }
                m_cache.load(std::move(key), static_cast<std::int32_t>(number));
                break;
            }
            case SQLITE_TEXT: {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                m_cache.load(std::move(key),
                             std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1))));
                break;
            }
            default: ++skipped; break;
        }
    }
    if (rc != SQLITE_DONE) {
        failure.set(rc, sqlite3_errmsg(m_db.get()));
        return false;
    }
    if (skipped > 0) m_log.error(texts::skipped, m_file.string(), skipped);
    return true;
}

void SqliteStore::disconnect() {
    m_upsert.reset();
    m_db.reset();
}

bool SqliteStore::move_aside(const std::string& reason) {
    const std::string original = m_file.string();
    const std::string aside = aside_name(m_file);
    std::error_code ec;
    fs::rename(m_file, aside, ec);
    if (ec) {
        m_log.error(texts::cannot_move, original, reason, ec.message());
        return false;
    }
    m_log.error(texts::moved_aside, original, reason, aside);
    for (const char* suffix : companion_suffixes) {
        const std::string companion = original + suffix;
        if (!path_exists(companion)) continue;
        fs::rename(companion, aside + suffix, ec);
        if (ec) {
            // Starting fresh now would destroy the old log: keep it all and run from memory.
            m_log.error(texts::cannot_move, companion, reason, ec.message());
            return false;
        }
    }
    return true;
}

bool SqliteStore::commit(std::string& error) {
    sqlite3* db = m_db.get();
    if (exec(db, "BEGIN IMMEDIATE", error) != SQLITE_OK) return false;
    bool ok = true;
    sqlite3_stmt* upsert = m_upsert.get();
    for (const std::string& key : m_cache.unsaved()) {
        const StoreValue* value = m_cache.find(key);
        const sqlite::ResetOnExit reset(upsert);
        // Keys and values go in as bound parameters: they come from outside and are
        // never part of the SQL text.
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const auto* number = std::get_if<std::int32_t>(value)) {
            sqlite3_bind_int(upsert, 2, *number);
        } else {
            const std::string& text = std::get<std::string>(*value);
            sqlite3_bind_text(upsert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(upsert) != SQLITE_DONE) {
            error = sqlite3_errmsg(db);
            ok = false;
            break;
        }
    }
    if (ok && exec(db, "COMMIT", error) != SQLITE_OK) ok = false;
    if (!ok && !sqlite3_get_autocommit(db)) {
        std::string ignored;
        exec(db, "ROLLBACK", ignored);
    }
    return ok;
}

void SqliteStore::save() {
    if (m_cache.unsaved().empty()) return;
    if (!m_db) {
        // Running from memory only: there is nowhere to commit to, and the log said so
        // at the start; the player is told by save_failing().
        m_cache.mark_saved();
        m_save_failing = true;
        return;
    }
    std::string error;
    if (!commit(error)) {
        if (!m_save_failing) {
            m_log.error(texts::save_failed, m_file.string(), error);
            // Retried at every save point, once a frame: a lock held elsewhere must not
            // stall each frame for the whole busy wait, only the first.
            sqlite3_busy_timeout(m_db.get(), 0);
        }
        m_save_failing = true;
        return;
    }
    m_cache.mark_saved();
    ++m_commits;
    if (m_save_failing) {
        m_log.info(texts::save_recovered, m_file.string());
        sqlite3_busy_timeout(m_db.get(), busy_wait_ms);
    }
    m_save_failing = false;
}

std::int32_t SqliteStore::get_int(std::string_view key, std::int32_t fallback) const {
    return m_cache.get_int(key, fallback);
}

std::string SqliteStore::get_string(std::string_view key, std::string_view fallback) const {
    return m_cache.get_string(key, fallback);
}

bool SqliteStore::has_key(std::string_view key) const { return m_cache.has_key(key); }

void SqliteStore::set_int(std::string_view key, std::int32_t value) {
    notify_write(key, m_cache.set(key, value));
}

void SqliteStore::set_string(std::string_view key, std::string_view value) {
    notify_write(key, m_cache.set(key, std::string(value)));
}

std::vector<StoreEntry> SqliteStore::entries() const { return m_cache.entries(); }

}  // namespace nf
