// The SQLite store beyond the shared contract: what lands in the file and when, how it
// survives a killed process, and what it does with a file it cannot use.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/sqlite_store.h"
#include "tests/engine/store/store_test_support.h"

namespace nf {
namespace {

namespace fs = std::filesystem;
using test::Db;
using test::read_bytes;
using test::TempDir;
using test::write_bytes;

// Each test opens a store on a path in its own temporary folder, drives it through setters and
// save(), and lets the destructor close it. Results are then checked from three sides: a second
// store on the same path, a raw SQLite connection or plain byte reads of the file, and the error
// lines captured in the log. Blocks in braces matter throughout, since leaving one closes a store
// or connection before the next step reads its file. This constant lets tests build or restore the
// table by hand. In a STRICT table an ANY column keeps each value's type as given, so text "42" is
// not turned into an integer.
constexpr const char* prefs_table_sql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT";

// Capture must be on before the store opens, otherwise the list is empty whatever was logged.
// Order is kept, so back() is the latest error.
std::vector<std::string> error_lines(const Log& log) {
    std::vector<std::string> out;
    for (const LogLine& line : log.captured()) {
        if (line.level == LogLevel::error) out.push_back(line.text);
    }
    return out;
}

// "prefs.sqlite3.damaged-<unix ms>[.<n>]": a file set aside, not one of its companions.
bool is_set_aside_name(const std::string& name) {
    // Traced on "prefs.sqlite3.damaged-1700000000000.2": thirteen digits are counted, the dot
    // resets the count to 0, the "2" makes it 1, and the name is accepted. The same name ending in
    // "-wal" is refused at its '-'.
    const std::string prefix = "prefs.sqlite3.damaged-";
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    std::size_t digits = 0;
    bool after_dot = false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        // The cast matters because std::isdigit is undefined for negative values, which a plain
        // char can hold.
        if (std::isdigit(static_cast<unsigned char>(name[i]))) {
            ++digits;
        } else if (name[i] == '.' && digits > 0 && !after_dot) {
            // Restarting the count demands at least one digit after the dot, so a name ending in
            // "." is refused; a second dot is refused by after_dot.
            after_dot = true;
            digits = 0;
        } else {
            return false;
        }
    }
    return digits > 0;
}

// Looks only at the folder's own entries, files and folders alike. Directory order is unspecified,
// so callers first assert that there is exactly one result and then use element 0.
std::vector<fs::path> set_aside(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (is_set_aside_name(entry.path().filename().string())) out.push_back(entry.path());
    }
    return out;
}

// Gives every test an empty folder, a store path inside it that does not exist yet, and a log that
// captures from the start. The helpers build database files as byte strings, which lets a test
// damage them at chosen offsets before writing them where the store will look.
class SqliteStoreTest : public ::testing::Test {
protected:
    SqliteStoreTest() { log.enable_capture(); }

    std::unique_ptr<SqliteStore> open() { return SqliteStore::open(file, log); }

    // The bytes of a database built by `build` in a scratch file, in rollback-journal
    // mode so the whole database is in that one file.
    std::string db_bytes(const std::function<void(Db&)>& build) {
        // The scratch file is removed again so that it cannot turn up when a test lists the
        // folder.
        const fs::path scratch = dir / "scratch.sqlite3";
        {
            // The inner scope closes the connection before the file is read.
            Db db(scratch);
            build(db);
        }
        std::string bytes = read_bytes(scratch);
        fs::remove(scratch);
        return bytes;
    }

    // A healthy store file holding `keys` long text values: several pages.
    std::string store_bytes(int keys) {
        // A folder and a log of its own keep this helper's store out of the files and error lines
        // that the calling test counts.
        TempDir scratch;
        Log quiet(false);
        {
            // Nothing calls save() here: leaving the scope destroys the store, which commits the
            // buffered values and closes the file before it is read. With 400 keys the values
            // alone take 400 * 200 = 80,000 bytes, about twenty 4096-byte pages; with 5 keys they
            // take 1,000.
            auto store = SqliteStore::open(scratch / "prefs.sqlite3", quiet);
            for (int i = 0; i < keys; ++i) store->set_string("key" + std::to_string(i), std::string(200, 'v'));
        }
        return read_bytes(scratch / "prefs.sqlite3");
    }

    TempDir dir;
    // Built from dir, so it has to stay declared after it: members are initialized in declaration
    // order.
    fs::path file = dir / "prefs.sqlite3";
    Log log{false};
};

TEST_F(SqliteStoreTest, ValuesSurviveClosingAndReopening) {
    {
        auto store = open();
        ASSERT_TRUE(store->persistent());
        store->set_int("level", 12);
        store->set_string("name", "runner");
        store->save();
        store->set_int("written_at_exit", 3);  // no save: the destructor commits it
    }
    auto store = open();
    EXPECT_EQ(store->get_int("level", -1), 12);
    EXPECT_EQ(store->get_string("name", ""), "runner");
    EXPECT_EQ(store->get_int("written_at_exit", -1), 3);
    // Exactly the three keys written, so the store adds no rows of its own that a caller would
    // see.
    EXPECT_EQ(store->entries().size(), 3u);
    EXPECT_EQ(error_lines(log), std::vector<std::string>{});
}

TEST_F(SqliteStoreTest, IntegersAreStoredAsIntegerAndTextAsText) {
    struct Case {
        std::string key;
        StoreValue value;
        const char* column_type;  // typeof(value) in the file
        const char* column_text;  // the value as SQLite prints it
    } cases[] = {
        {"level", 7, "integer", "7"},                                 // a small integer
        {"int_min", std::numeric_limits<std::int32_t>::min(), "integer", "-2147483648"},
        {"digits", std::string("42"), "text", "42"},                  // text of digits stays text
        {"empty", std::string(), "text", ""},                         // empty text is not NULL
    };
    auto store = open();
    for (const Case& c : cases) {
        // The variant's active type picks the setter. The string "42" therefore goes through
        // set_string and has to come back as text, although it looks like a number.
        if (const auto* n = std::get_if<std::int32_t>(&c.value)) store->set_int(c.key, *n);
        else store->set_string(c.key, std::get<std::string>(c.value));
    }
    store->save();
    // Opened while the store is still open: the rows are visible to another connection because
    // save() has committed them.
    Db db(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(db.text("SELECT typeof(value) FROM prefs WHERE key = ?1", {c.key}), c.column_type);
        EXPECT_EQ(db.text("SELECT value FROM prefs WHERE key = ?1", {c.key}), c.column_text);
    }

    // A rewrite of the other type changes the column's type too.
    store->set_string("level", "7");
    // "digits" goes from text to integer here while "level" goes the other way, so both directions
    // of a type change are covered by one save.
    store->set_int("digits", 42);
    store->save();
    EXPECT_EQ(db.text("SELECT typeof(value) FROM prefs WHERE key = 'level'"), "text");
    EXPECT_EQ(db.text("SELECT typeof(value) FROM prefs WHERE key = 'digits'"), "integer");
}

TEST_F(SqliteStoreTest, WritesReachTheFileOnlyAtSave) {
    auto store = open();
    // A separate connection sees only committed data. It also shows that opening the store has
    // already made the table: without it the first query would fail to prepare and give "<error>",
    // not "<no row>".
    Db other(file);
    const std::string coins = "SELECT value FROM prefs WHERE key = 'coins'";
    const std::string gems = "SELECT value FROM prefs WHERE key = 'gems'";

    store->set_int("coins", 5);
    EXPECT_EQ(other.text(coins), "<no row>");  // buffered, not on disk
    store->save();
    EXPECT_EQ(other.text(coins), "5");

    store->set_int("coins", 6);
    store->set_int("gems", 1);
    // An overwrite and a brand-new key are both held back, and one save then brings both into the
    // file.
    EXPECT_EQ(other.text(coins), "5");  // the file still holds the last commit
    EXPECT_EQ(other.text(gems), "<no row>");
    store->save();
    EXPECT_EQ(other.text(coins), "6");
    EXPECT_EQ(other.text(gems), "1");
}

TEST_F(SqliteStoreTest, KeysAndValuesThatLookLikeSqlAreOnlyData) {
    const std::vector<std::string> keys = {
        "'",                              // a lone quote would end a spliced literal
        "''",                             // an escaped quote
        "\"",                             // identifier quote
        "a'b",
        "'; DROP TABLE prefs; --",        // classic injection
        "\"); DELETE FROM prefs; --",
        "x' OR '1'='1",                   // would match every row
        "?1", ":name", "@p", "$v",        // parameter markers
        "%", "_",                         // LIKE wildcards
        "k; PRAGMA writable_schema=1;",   // a second statement
    };
    const std::string hostile_value = "'); DROP TABLE prefs; --";
    {
        auto store = open();
        // Each key stores its own position, so a key that was cut short, merged with another or
        // read as a pattern would return the wrong number.
        for (std::size_t i = 0; i < keys.size(); ++i) store->set_int(keys[i], static_cast<std::int32_t>(i));
        store->set_string("value", hostile_value);
    }
    auto store = open();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(store->get_int(keys[i], -1), static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(store->get_string("value", ""), hostile_value);

    Db db(file);
    // Fourteen keys plus "value" make 15 rows; a lost, merged or extra row would change the count.
    EXPECT_EQ(db.text("SELECT count(*) FROM prefs"), std::to_string(keys.size() + 1));
    // This key is at position 6. The parameter is bound, so it matches one row; spliced into the
    // SQL it would have matched them all and returned whichever came first.
    EXPECT_EQ(db.text("SELECT value FROM prefs WHERE key = ?1", {"x' OR '1'='1"}), "6");
    EXPECT_EQ(db.text("SELECT group_concat(name) FROM sqlite_schema WHERE type = 'table'"), "prefs");
}

TEST_F(SqliteStoreTest, AMissingDataFolderIsCreated) {
    // Two folder levels are missing, so creating only the last one would not be enough.
    const fs::path nested = dir / "data" / "ninefold" / "prefs.sqlite3";
    {
        auto store = SqliteStore::open(nested, log);
        EXPECT_TRUE(store->persistent());
        store->set_int("a", 1);
    }
    EXPECT_TRUE(fs::is_regular_file(nested));
    auto store = SqliteStore::open(nested, log);
    EXPECT_EQ(store->get_int("a", -1), 1);
    EXPECT_EQ(error_lines(log), std::vector<std::string>{});
}

TEST_F(SqliteStoreTest, AFolderThatCannotBeMadeLeavesAWorkingStoreInMemory) {
    // A plain file where the data folder should be.
    write_bytes(dir / "blocker", "not a folder");
    // A path below a plain file can be neither created nor opened, whatever the permissions, so
    // this fails for root as well.
    const fs::path unreachable = dir / "blocker" / "prefs.sqlite3";
    auto store = SqliteStore::open(unreachable, log);

    EXPECT_FALSE(store->persistent());
    const std::vector<std::string> errors = error_lines(log);
    ASSERT_FALSE(errors.empty());
    // Only the last error line has to name the path; more than one line is allowed here.
    EXPECT_NE(errors.back().find(unreachable.string()), std::string::npos) << errors.back();

    EXPECT_FALSE(store->save_failing()) << "nothing to keep yet";
    store->set_int("a", 3);
    store->save();
    EXPECT_EQ(store->get_int("a", -1), 3);
    // The value reads back although no commit is counted: reads are served from memory, and
    // commit_count() counts only what reached a file.
    EXPECT_EQ(store->commit_count(), 0u);  // nothing was committed anywhere
    EXPECT_TRUE(store->save_failing()) << "the player must hear that this session keeps nothing";
    EXPECT_EQ(read_bytes(dir / "blocker"), "not a folder");
}

TEST_F(SqliteStoreTest, ADamagedFileIsSetAsideAndAFreshStoreTakesItsPlace) {
    // The cases range from files SQLite refuses at once, through damage found only by reading
    // further pages, to intact databases whose schema is not the store's. All must end the same
    // way: original bytes set aside, empty store in place.
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
    } cases[] = {
        {"text that is not a database",
         [] {
             // 300 lines of 23 bytes give 6,900 bytes, well past the 100-byte database header, so
             // the file is not refused merely for being short.
             std::string s;
             for (int i = 0; i < 300; ++i) s += "this is not a database\n";
             return s;
         }},
        {"binary noise",
         [] {
             std::string s(12288, '\0');
             unsigned x = 12345;
             // A fixed seed and unsigned arithmetic, which wraps by definition, produce the same
             // bytes on every run. The shift takes the top byte of each state.
             for (char& c : s) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
             return s;
         }},
        {"a corrupt header (page size 3)",
         [&] {
             std::string s = store_bytes(5);
             // Bytes 16 and 17 hold the page size, high byte first, so 0x00 0x03 reads as 3. Valid
             // sizes are powers of two from 512 up.
             s[16] = 0x00;
             s[17] = 0x03;
             return s;
         }},
        {"a schema format number no SQLite knows (found by fuzz_store)",
         [&] {
             std::string s = store_bytes(5);
             // The schema format number is a big-endian 4-byte field at offset 44, so its lowest
             // byte is at 47. Formats 1 to 4 are defined.
             s[47] = 61;
             return s;
         }},
        {"the header's magic overwritten",
         [&] {
             std::string s = store_bytes(5);
             // The replacement is exactly 16 bytes long, so the rest of the header keeps its
             // offsets and only the magic is wrong.
             s.replace(0, 16, "NOT A DATABASE!!");
             return s;
         }},
        {"truncated to half its pages", [&] {
             std::string s = store_bytes(400);
             s.resize(s.size() / 2);
             return s;
         }},
        {"truncated inside the header", [&] { return store_bytes(5).substr(0, 50); }},
        {"a page in the middle overwritten",
         [&] {
             std::string s = store_bytes(400);
             const std::size_t page = 4096;
             // Offset 3 * 4096 is the start of the fourth page. The 400 keys make the file long
             // enough for that page to exist; the header and the first page stay intact, so the
             // damage shows only when later pages are read.
             s.replace(3 * page, page, std::string(page, '\xAA'));
             return s;
         }},
        {"the key index out of step with the values (only the integrity check notices)",
         [&] {
             TempDir scratch;
             Log quiet(false);
             const fs::path path = scratch / "prefs.sqlite3";
             {
                 auto store = SqliteStore::open(path, quiet);
                 for (int i = 0; i < 200; ++i) store->set_int("key" + std::to_string(i), i);
             }
             std::size_t root = 0;
             {
                 Db db(path);
                 // The only index is the automatic one behind the primary key, so the first row is
                 // the right one. The connection must be closed before the file is read as bytes.
                 root = std::stoul(db.text("SELECT rootpage FROM sqlite_schema WHERE type = 'index'"));
             }
             // Rename one key inside the index only, keeping the index in order; the
             // table's own rows still read back fine.
             std::string s = read_bytes(path);
             const std::size_t page = 4096;
             // Pages are numbered from 1, so page N starts at (N - 1) * 4096. Starting there skips
             // copies of the key in earlier pages, and the check below refuses a match past the
             // end of the index page.
             const std::size_t at = s.find("key150", (root - 1) * page);
             // An empty result means the key was not found on that page. The ASSERT_FALSE on the
             // original bytes then stops the test, so the case cannot pass without its damage.
             if (at == std::string::npos || at >= root * page) return std::string();
             // Position 5 is the final '0' of "key150". '/' is the character just below '0', so
             // "key15/" still sorts after "key15" and before "key151": the index stays ordered but
             // no longer matches the table.
             s[at + 5] = '/';
             return s;
         }},
        {"a healthy database of something else",
         [&] {
             return db_bytes([](Db& db) {
                 db.exec("CREATE TABLE scores(id INTEGER PRIMARY KEY, name TEXT);"
                         "INSERT INTO scores(name) VALUES('a'), ('b');");
             });
         }},
        {"a prefs table with other columns",
         [&] {
             return db_bytes([](Db& db) {
                 db.exec("CREATE TABLE prefs(name TEXT, amount REAL); INSERT INTO prefs VALUES('x', 1.5);");
             });
         }},
        {"prefs is a view, not a table",
         [&] {
             return db_bytes([](Db& db) {
                 // The view offers the same two column names as the real table, so checking names
                 // alone would not tell them apart.
                 db.exec("CREATE TABLE t(key TEXT PRIMARY KEY, value);"
                         "CREATE VIEW prefs AS SELECT key, value FROM t;");
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder per case, so the set-aside count below belongs to this case alone.
        TempDir folder;
        const fs::path path = folder / "prefs.sqlite3";
        Log case_log(false);
        case_log.enable_capture();
        const std::string original = c.bytes();
        ASSERT_FALSE(original.empty());
        write_bytes(path, original);

        // Opening starts from defaults, with one error line naming both files...
        {
            auto store = SqliteStore::open(path, case_log);
            EXPECT_TRUE(store->persistent());
            EXPECT_TRUE(store->entries().empty());
            const std::vector<fs::path> aside = set_aside(folder.path());
            ASSERT_EQ(aside.size(), 1u);
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing kilobytes of binary
            // data.
            EXPECT_TRUE(read_bytes(aside[0]) == original) << "the damaged file was changed";
            const std::vector<std::string> errors = error_lines(case_log);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
            store->set_int("fresh", 7);
        }
        // ...and the fresh file at the original path keeps what the game writes next.
        case_log.clear_capture();
        // The second open must find a sound store: it logs no error and sets nothing more aside,
        // so the count stays at 1.
        auto store = SqliteStore::open(path, case_log);
        EXPECT_EQ(store->get_int("fresh", -1), 7);
        EXPECT_EQ(error_lines(case_log), std::vector<std::string>{});
        EXPECT_EQ(set_aside(folder.path()).size(), 1u);
        Db db(path);
        EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
    }
}

TEST_F(SqliteStoreTest, AStaleWriteAheadLogMovesAsideWithItsDamagedFile) {
    // A database whose last commit is still in its write-ahead log and touched only the
    // table's page, not the header page. Then the main file is destroyed, so the log
    // alone cannot stand in for it. The log holds the newest values: it has to stay with
    // the copy set aside, untouched.
    std::string wal;
    {
        Db db(file);
        // With automatic checkpoints off, commits stay in the log until a checkpoint is asked for.
        db.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
        db.exec(prefs_table_sql);
        // Moves the table's creation into the main file and empties the log, so the log read below
        // holds the INSERT alone.
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        db.exec("INSERT INTO prefs VALUES('stale', 1)");
        // Read while the connection is open: closing the last connection would checkpoint the log
        // into the database and delete it.
        wal = read_bytes(fs::path(file.string() + "-wal"));
    }
    ASSERT_FALSE(wal.empty());
    write_bytes(file, "garbage where the database was");
    // Put back after the close above removed it, next to a main file that is no longer a database.
    write_bytes(fs::path(file.string() + "-wal"), wal);

    {
        auto store = open();
        // The old log must not be replayed into the fresh database, which takes over the same
        // path.
        EXPECT_FALSE(store->has_key("stale"));
        const std::vector<fs::path> aside = set_aside(dir.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(read_bytes(aside[0]) == "garbage where the database was") << "the damaged file was changed";
        // The log follows the new name, with "-wal" appended to the set-aside path, because SQLite
        // finds a log by its database's file name.
        EXPECT_TRUE(read_bytes(fs::path(aside[0].string() + "-wal")) == wal) << "the log was not kept with it";
        store->set_int("fresh", 1);
    }
    auto store = open();
    EXPECT_FALSE(store->has_key("stale"));
    EXPECT_EQ(store->get_int("fresh", -1), 1);
}

TEST_F(SqliteStoreTest, AFolderInTheWayIsSetAside) {
    // Creates a folder at the very path where the database file belongs. It has to be moved whole,
    // so the file inside is checked as well.
    fs::create_directories(file);
    write_bytes(file / "inside.txt", "kept");
    {
        auto store = open();
        EXPECT_TRUE(store->persistent());
        store->set_int("a", 1);
    }
    const std::vector<fs::path> aside = set_aside(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read_bytes(aside[0] / "inside.txt"), "kept");
    EXPECT_EQ(open()->get_int("a", -1), 1);
}

TEST_F(SqliteStoreTest, ValuesOfOtherTypesInTheFileReadAsAbsent) {
    {
        auto store = open();
        store->set_int("good", 1);
    }
    {
        // Rows another tool could have written.
        Db db(file);
        // 1099511627776 is 2^40 and -2147483649 is one below the smallest 32-bit integer: both are
        // valid SQLite integers that get_int() could not return unchanged.
        db.exec("INSERT INTO prefs VALUES('real', 1.5), ('blob', x'00ff'), "
                "('big', 1099511627776), ('below', -2147483649)");
    }
    auto store = open();
    EXPECT_EQ(store->get_int("good", -1), 1);
    for (const char* key : {"real", "blob", "big", "below"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store->has_key(key));
        EXPECT_EQ(store->get_int(key, -1), -1);
    }
    const std::vector<std::string> errors = error_lines(log);
    // Four unusable rows share one line that carries their number, and the first open of the empty
    // store logged none. The space before the 4 in the next check keeps "14 entries" from
    // matching.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(" 4 entries"), std::string::npos) << errors[0];
    EXPECT_TRUE(set_aside(dir.path()).empty()) << "a readable file is not damaged";

    // Writing such a key replaces the foreign value.
    store->set_int("big", 5);
    store->save();
    Db db(file);
    EXPECT_EQ(db.text("SELECT typeof(value) || ' ' || value FROM prefs WHERE key = 'big'"), "integer 5");
}

TEST_F(SqliteStoreTest, AFailedSaveKeepsTheWritesAndRetries) {
    struct Case {
        const char* what;
        std::function<void(Db&)> break_it;  // every commit fails from here on
        std::function<void(Db&)> mend_it;   // the next commit works again
    } cases[] = {
        {"the table removed behind the store's back", [](Db& other) { other.exec("DROP TABLE prefs"); },
         [](Db& other) { other.exec(prefs_table_sql); }},
        // The first save waits out the busy timeout; the retries do not wait again.
        {"the store locked by another connection", [](Db& other) { other.exec("BEGIN IMMEDIATE"); },
         [](Db& other) { other.exec("COMMIT"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both passes use the same path. The companions must go too, or a log left from the
        // previous pass could be applied to the new database.
        fs::remove(file);
        fs::remove(file.string() + "-wal");
        fs::remove(file.string() + "-shm");
        Log quiet(false);
        quiet.enable_capture();
        auto store = SqliteStore::open(file, quiet);
        store->set_int("before", 1);
        // Opened after the store, so the table already exists when break_it drops it or takes the
        // write lock.
        Db other(file);
        c.break_it(other);

        store->save();
        EXPECT_TRUE(store->save_failing());
        store->set_int("during", 2);
        store->save();
        store->save();
        EXPECT_EQ(store->commit_count(), 0u);
        // The two pending writes are "before", which failed at the first save, and "during", added
        // after it. Failed saves neither drop a write nor queue it twice.
        EXPECT_EQ(store->pending_writes(), 2u);
        EXPECT_TRUE(store->save_failing());
        EXPECT_EQ(error_lines(quiet).size(), 1u) << "one error line, not one per save point";
        EXPECT_EQ(store->get_int("before", -1), 1);

        // Once mended, the next save commits everything still pending.
        c.mend_it(other);
        store->save();
        // One commit carries both writes, and the failed attempts were never counted.
        EXPECT_EQ(store->commit_count(), 1u);
        EXPECT_EQ(store->pending_writes(), 0u);
        EXPECT_FALSE(store->save_failing());
        // The ordered subquery makes the concatenated text predictable; the raw connection
        // confirms that both values are really in the file.
        EXPECT_EQ(other.text("SELECT group_concat(key || '=' || value) FROM (SELECT * FROM prefs ORDER BY key)"),
                  "before=1,during=2");
        const std::vector<std::string> texts = quiet.captured_texts();
        EXPECT_NE(texts.back().find("works again"), std::string::npos) << texts.back();
    }
}

TEST_F(SqliteStoreTest, AStoreWhoseSchemaHoldsMoreThanThePrefsTableIsSetAside) {
    struct Case {
        const char* what;
        const char* extra_sql;
        // Matched as part of the error text. The trigger case creates two triggers, and the first
        // is the one expected to be named.
        const char* named;  // how the error line names what it found
    } cases[] = {
        {"a trigger that zeroes the cash at every save",
         "CREATE TRIGGER zero_cash AFTER INSERT ON prefs BEGIN UPDATE prefs SET value = 0 WHERE key = 'cash'; END;"
         "CREATE TRIGGER zero_cash_again AFTER UPDATE ON prefs WHEN new.key <> 'cash' BEGIN "
         "UPDATE prefs SET value = 0 WHERE key = 'cash'; END;",
         "trigger 'zero_cash'"},
        {"a view", "CREATE VIEW rich AS SELECT * FROM prefs WHERE value > 1000", "view 'rich'"},
        {"another table", "CREATE TABLE notes(text)", "table 'notes'"},
        {"an index made by hand (it may call functions)", "CREATE INDEX by_value ON prefs(abs(value))",
         "index 'by_value'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        Log quiet(false);
        quiet.enable_capture();
        {
            Db db(file);
            db.exec(prefs_table_sql);
            db.exec("INSERT INTO prefs VALUES('cash', 5000), ('levelshow', 4)");
            db.exec(c.extra_sql);
        }
        // Taken after the connection has closed, so these are the finished file's bytes, to be
        // compared with the copy set aside.
        const std::string hostile = read_bytes(file);
        {
            auto store = SqliteStore::open(file, quiet);
            EXPECT_TRUE(store->persistent());
            EXPECT_FALSE(store->has_key("cash")) << "started from defaults";
            store->set_int("cash", 150);
            store->set_int("levelshow", 5);
        }
        const std::vector<std::string> errors = error_lines(quiet);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
        const std::vector<fs::path> aside = set_aside(dir.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read_bytes(aside[0]), hostile) << "kept aside exactly as it was";

        auto again = SqliteStore::open(file, quiet);
        // Had a trigger survived into the fresh file, saving "levelshow" or "cash" would have set
        // the cash to 0.
        EXPECT_EQ(again->get_int("cash", -1), 150);
        EXPECT_EQ(again->get_int("levelshow", -1), 5);
        Db db(file);
        // The automatic index comes from the primary key and belongs to a sound schema; only
        // indexes made by hand count as extra.
        EXPECT_EQ(db.text("SELECT group_concat(type || ' ' || name) FROM sqlite_schema"),
                  "table prefs,index sqlite_autoindex_prefs_1");
    }
}

TEST_F(SqliteStoreTest, ASoundStoreWhoseJournalCannotBeMadeIsPlayedFromReadOnly) {
    {
        auto store = open();
        store->set_int("levelshow", 7);
        store->set_string("hair", "1,3");
    }
    // Reference for the byte comparison after the read-only session.
    const std::string before = read_bytes(file);
    // A closed WAL store needs its "-shm" file made again to be read. A link to nowhere
    // stands where it would go, as a read-only folder would refuse it (even to root, who
    // may write anywhere).
    fs::create_symlink(dir / "missing" / "shm", dir / "prefs.sqlite3-shm");
    {
        auto store = open();
        // An ordinary open() falls back to read-only here. The earlier values must load, unlike in
        // the case of a damaged file, where the store starts empty.
        EXPECT_TRUE(store->read_only());
        EXPECT_FALSE(store->persistent());
        EXPECT_EQ(store->get_int("levelshow", -1), 7);
        EXPECT_EQ(store->get_string("hair", ""), "1,3");
        store->set_int("levelshow", 8);  // played on, kept in memory only
        store->save();
        // Later reads see the new value although save() could not store it, so play goes on
        // normally within the session.
        EXPECT_EQ(store->get_int("levelshow", -1), 8);
    }
    ASSERT_EQ(error_lines(log).size(), 1u);
    EXPECT_NE(error_lines(log)[0].find("progress will not be saved"), std::string::npos) << error_lines(log)[0];
    EXPECT_TRUE(set_aside(dir.path()).empty());  // a sound file is never moved aside
    EXPECT_EQ(read_bytes(file), before);
    fs::remove(dir / "prefs.sqlite3-shm");
    // With the link gone the store opens normally and still gives 7: the 8 lived only in the
    // previous store's memory.
    EXPECT_EQ(open()->get_int("levelshow", -1), 7);
}

TEST_F(SqliteStoreTest, AReportOpensReadOnlyAndNeverChangesWhatItReads) {
    struct Case {
        const char* what;
        std::function<std::string()> bytes;  // empty: no file at all
        bool damaged;
    } cases[] = {
        {"a sound store", [&] { return store_bytes(3); }, false},
        {"text that is not a database", [] { return std::string(4096, 'x'); }, true},
        {"a page in the middle overwritten",
         [&] {
             std::string s = store_bytes(400);
             s.replace(3 * 4096, 4096, std::string(4096, '\xAA'));
             return s;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const fs::path path = folder / "prefs.sqlite3";
        write_bytes(path, c.bytes());
        const std::string before = read_bytes(path);
        Log quiet(false);
        quiet.enable_capture();
        {
            // Unlike open(), this entry point reports damage through damaged() and leaves the file
            // where it is, returning a store with no entries.
            auto store = SqliteStore::open_read_only(path, quiet);
            EXPECT_TRUE(store->read_only());
            EXPECT_EQ(store->damaged(), c.damaged);
            EXPECT_EQ(store->entries().size(), c.damaged ? 0u : 3u);
            // A write and a save are tried on purpose: both must be harmless calls that leave the
            // file's bytes alone.
            store->set_int("written", 1);
            store->save();
        }
        EXPECT_EQ(read_bytes(path), before);
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename());
        // Comparing the whole listing rules out a set-aside copy as well as leftover "-wal",
        // "-shm" or journal files.
        EXPECT_EQ(names, std::vector<fs::path>{"prefs.sqlite3"});  // nothing moved, nothing made beside it
        EXPECT_EQ(error_lines(quiet).empty(), !c.damaged);
    }
}

TEST_F(SqliteStoreTest, AKilledWriterLosesNothingItCommitted) {
    // The child writes round after round, one save per round, and reports each round on
    // the pipe once its save has returned. The parent kills it wherever it happens to be.
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    // Flushes every output stream before the fork; otherwise the child would inherit a copy of
    // unwritten text and could print it a second time.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_fds[0]);
        // The child leaves only through _exit, which runs no destructors and no test framework
        // code. A normal return would destroy the fixture and delete the folder the parent is
        // about to inspect. Codes 3, 4 and 5 tell the parent which step failed.
        Log child_log(false);
        auto store = SqliteStore::open(file, child_log);
        if (!store->persistent()) ::_exit(3);
        for (int i = 0; i < 100'000'000; ++i) {
            // Three writes share one save, so a half-applied round would show up as a counter
            // without its matching "k" entry or note.
            store->set_int("counter", i);
            store->set_int(fmt::format("k{}", i), i);
            store->set_string("note", fmt::format("round {}", i));
            store->save();
            // Round 0 must bring the count to 1, round 1 to 2, and so on: each save is one commit,
            // and a failed one is not reported to the parent.
            if (store->commit_count() != static_cast<std::size_t>(i) + 1) ::_exit(4);
            if (::write(pipe_fds[1], &i, sizeof i) != sizeof i) ::_exit(5);
        }
        ::_exit(0);
    }
    ::close(pipe_fds[1]);

    // After 300 reported rounds the child is still writing; kill it mid-stride.
    int last = -1;
    int round = 0;
    // 300 reads cover rounds 0 to 299. The parent closed its copy of the write end first; while
    // that stayed open, a child that died early would leave this read waiting forever.
    for (int reports = 0; reports < 300 && ::read(pipe_fds[0], &round, sizeof round) == sizeof round; ++reports) {
        last = round;
    }
    ::kill(child, SIGKILL);
    // Once the child has been waited for, no more reports can arrive, so the loop after it drains
    // what was still in the pipe and last becomes the newest round reported.
    int status = 0;
    ::waitpid(child, &status, 0);
    while (::read(pipe_fds[0], &round, sizeof round) == sizeof round) last = round;
    ::close(pipe_fds[0]);
    // A child that ended through one of its own exit codes would have finished its work or failed,
    // and the test would then prove nothing about being killed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself, status " << status;
    ASSERT_GE(last, 299);

    {
        // The first connection after the kill, so SQLite recovers whatever log was left behind
        // here, before the store itself opens the file.
        Db db(file);
        EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
    }
    auto store = open();
    EXPECT_EQ(error_lines(log), std::vector<std::string>{});
    const std::int32_t counter = store->get_int("counter", -1);
    // Every reported round is there; the child may have committed a round it had no time
    // to report, never half a round.
    EXPECT_GE(counter, last);
    // Mismatches are summed and checked once, so a broken file gives one failure instead of
    // hundreds.
    int wrong = 0;
    for (int i = 0; i <= counter; ++i) wrong += store->get_int(fmt::format("k{}", i), -1) != i;
    EXPECT_EQ(wrong, 0);
    // With a counter of 299 there are 300 "k" entries, plus the counter and the note: 302.
    EXPECT_EQ(store->entries().size(), static_cast<std::size_t>(counter) + 1 + 2);  // k0..kN, counter, note
    EXPECT_EQ(store->get_string("note", ""), fmt::format("round {}", counter));
}

}  // namespace
}  // namespace nf
