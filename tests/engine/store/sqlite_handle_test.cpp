// The owned SQLite handles: a statement left behind by an exception or an early return is
// finalized, and a statement kept for reuse comes back reset with no bindings.

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/store/sqlite_handle.h"

namespace nf {
namespace {

class SqliteHandleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sqlite::open(":memory:", SQLITE_OPEN_READWRITE, db), SQLITE_OK); }

    // Statements prepared on the connection and not yet finalized.
    int live_statements() const {
        int count = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(db.get(), nullptr); s; s = sqlite3_next_stmt(db.get(), s)) ++count;
        return count;
    }

    sqlite::Database db;
};

TEST_F(SqliteHandleTest, AStatementLeftByAnExceptionOrAnEarlyReturnIsFinalized) {
    auto throws_midway = [&] {
        sqlite::Statement statement;
        ASSERT_EQ(sqlite::prepare(db.get(), "SELECT 1", statement), SQLITE_OK);
        ASSERT_EQ(live_statements(), 1);
        throw std::runtime_error("midway");
    };
    EXPECT_THROW(throws_midway(), std::runtime_error);
    EXPECT_EQ(live_statements(), 0);

    auto returns_early = [&]() -> bool {
        sqlite::Statement statement;
        if (sqlite::prepare(db.get(), "SELECT 1", statement) == SQLITE_OK) return true;
        return false;
    };
    EXPECT_TRUE(returns_early());
    EXPECT_EQ(live_statements(), 0);

    // A failed prepare leaves nothing to finalize and says why.
    sqlite::Statement broken;
    EXPECT_NE(sqlite::prepare(db.get(), "SELEKT 1", broken), SQLITE_OK);
    EXPECT_EQ(broken, nullptr);
    EXPECT_NE(sqlite::error_text(db.get(), SQLITE_ERROR).find("syntax error"), std::string::npos);
}

TEST_F(SqliteHandleTest, AReusedStatementComesBackResetWithoutItsBindings) {
    sqlite::Statement echo;
    ASSERT_EQ(sqlite::prepare(db.get(), "SELECT ?1", echo), SQLITE_OK);
    try {
        const sqlite::ResetOnExit reset(echo.get());
        sqlite3_bind_int(echo.get(), 1, 42);
        ASSERT_EQ(sqlite3_step(echo.get()), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(echo.get(), 0), 42);
        throw std::runtime_error("left mid-row");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(sqlite3_stmt_busy(echo.get()), 0) << "reset: not left mid-row";
    ASSERT_EQ(sqlite3_step(echo.get()), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(echo.get(), 0), SQLITE_NULL) << "the old binding was dropped";
}

}  // namespace
}  // namespace nf
