#pragma once
// The game's preferences on disk: one SQLite database (prefs.sqlite3 in the data folder)
// with one table, prefs(key TEXT PRIMARY KEY, value), the value an INTEGER or a TEXT.
//
// Every value is read into memory when the store opens; reads never touch the disk.
// Writes go to memory and are committed together by save(), in one transaction, so a
// crash loses at most the writes since the last save point and never what was committed
// (WAL journal: a killed process cannot corrupt the file). The destructor saves.
//
// A database that cannot be used (not a database, corrupt, failing its integrity check,
// a table layout this store did not write, anything in its schema besides the prefs table
// and its key index, such as a trigger or a view) is moved aside as
// "<file>.damaged-<unix ms>" together with its journal files, never deleted; the error
// log names both paths and a fresh, empty database takes its place, so the game starts
// from defaults. A sound file that cannot be written (a read-only folder) is read and
// played from in memory, and the log says progress will not be saved. When not even a
// fresh database can be made (no writable folder, disk full, the file locked by another
// process) the store runs from memory only and says so in the log. open() never fails and never throws. Main thread only.
//
// The file is never trusted to run code: connections run in SQLite's defensive mode with
// an untrusted schema (see sqlite_handle.h).

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "engine/store/sqlite_handle.h"
#include "engine/store/store_cache.h"

namespace nf {

class SqliteStore final : public KeyValueStore {
public:
    // Creates the folder of `file` when it is missing.
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& file, Log& log);
    // For reports: reads the file and changes nothing, ever (no folder made, nothing moved
    // aside, no journal switched, nothing saved). A file that cannot be used is logged as
    // an error and reads as empty, with damaged() true.
    static std::unique_ptr<SqliteStore> open_read_only(const std::filesystem::path& file, Log& log);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t get_int(std::string_view key, std::int32_t fallback) const override;
    std::string get_string(std::string_view key, std::string_view fallback) const override;
    bool has_key(std::string_view key) const override;
    void set_int(std::string_view key, std::int32_t value) override;
    void set_string(std::string_view key, std::string_view value) override;
    std::vector<StoreEntry> entries() const override;
    // A failed commit is rolled back, logged once (not every frame) and retried, with
    // everything still unsaved, at the next save.
    void save() override;
    // The last save had writes to keep and could not keep them: its commit failed, or the
    // store keeps nothing (read-only, memory only). A successful commit clears it.
    bool save_failing() const override { return m_save_failing; }

    // False when the store runs from memory only (see above): nothing will be kept.
    bool persistent() const { return m_db != nullptr; }
    // Values read from a file that cannot be written (or a report): writes stay in memory.
    bool read_only() const { return m_read_only; }
    // open_read_only() found the file unusable.
    bool damaged() const { return m_damaged; }
    const std::filesystem::path& file() const { return m_file; }
    // Transactions committed to disk.
    std::size_t commit_count() const { return m_commits; }
    // Keys changed since the last successful save.
    std::size_t pending_writes() const { return m_cache.unsaved().size(); }

private:
    struct Failure;
    enum class Access { read_write, read_only };

    SqliteStore(std::filesystem::path file, Log& log);
    void start();
    bool connect(Failure& failure, Access access = Access::read_write);
    bool load(Failure& failure);
    void disconnect();
    bool move_aside(const std::string& reason);
    bool commit(std::string& error);

    std::filesystem::path m_file;
    Log& m_log;
    sqlite::Database m_db;      // declared before its statement, which goes first
    sqlite::Statement m_upsert;
    StoreCache m_cache;
    std::size_t m_commits = 0;
    bool m_save_failing = false;
    bool m_read_only = false;
    bool m_damaged = false;  // a failure was logged; the next success says so too
};

}  // namespace nf
