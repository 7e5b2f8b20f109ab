#pragma once
// Owned SQLite connections and statements, for every file the game keeps in SQLite (the
// preferences here, the analytics event log in sdk/). A statement is finalized and a
// connection closed when its owner goes out of scope, so an early return or an exception
// between prepare and finalize cannot leak either.
//
// Declare a connection before the statements prepared on it: members are destroyed in
// reverse order, so the statements go first. The connection is closed with
// sqlite3_close_v2, which waits for any statement still alive instead of failing.
//
// Also the settings every store connection runs with: a database file comes from disk,
// where anything may have written it, so none of it is trusted to run code.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include <sqlite3.h>

namespace nf::sqlite {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// sqlite3_open_v2 into an owned connection. SQLite may hand back a connection even when
// opening failed (it carries the error message): it is kept in `out` all the same, and
// closed with it.
inline int open(const std::string& name, int flags, Database& out) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    out.reset(db);
    return rc;
}

// sqlite3_prepare_v3 into an owned statement (empty when preparing failed, or when the
// text held no statement).
inline int prepare(sqlite3* db, std::string_view sql, Statement& out, unsigned flags = 0) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &statement, nullptr);
    out.reset(statement);
    return rc;
}

// The message of the connection's last failure, or of `rc` when there is no connection.
inline std::string error_text(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// Resets a statement kept for reuse and drops its bindings when the scope ends, however
// it ends: bound text may point at strings that are gone by the next use.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : m_statement(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* m_statement;
};

// Defensive mode (no writes to the schema table, no direct page access, no journal
// tricks) and an untrusted schema: a trigger, view or default in the file cannot call a
// function that has side effects. Returns SQLITE_OK or the first failure.
inline int distrust_schema(sqlite3* db) {
    int rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr);
    return rc;
}

// The first object in the schema that is neither one of `tables` nor an index SQLite made
// for one of them itself (for a primary key or a unique constraint), described as
// "trigger 'name'"; empty when the schema holds nothing else. SQLite's own tables
// (sqlite_sequence) pass only when listed. `rc` is SQLITE_OK unless the schema could not
// be read.
inline std::string foreign_object(sqlite3* db, std::initializer_list<std::string_view> tables, int& rc) {
    auto listed = [&](std::string_view name) {
        for (std::string_view table : tables)
            if (table == name) return true;
        return false;
    };
    Statement statement;
    rc = prepare(db, "SELECT type, name, tbl_name, sql IS NULL FROM sqlite_schema", statement);
    std::string found;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement.get());
        if (rc != SQLITE_ROW) break;
        auto column = [&](int i) {
            const unsigned char* text = sqlite3_column_text(statement.get(), i);
            return std::string(text ? reinterpret_cast<const char*>(text) : "");
        };
        const std::string type = column(0);
        const std::string name = column(1);
        const bool own_table = type == "table" && listed(name);
        const bool own_index = type == "index" && sqlite3_column_int(statement.get(), 3) != 0 && listed(column(2));
        if (own_table || own_index) continue;
        found = type + " '" + name + "'";
        break;
    }
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
    return found;
}

}  // namespace nf::sqlite
