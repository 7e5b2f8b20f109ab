// The key-value contract, held by the in-memory store and by the SQLite store alike. For
// the SQLite store every check also runs again after the store is closed and reopened,
// so what is on disk has to keep the same answers as the cache.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "tests/engine/store/store_test_support.h"

namespace nf {
namespace {

using namespace std::string_literals;

template <class Store>
class StoreContract : public ::testing::Test {
protected:
    StoreContract() { m_log.enable_capture(); }

    std::unique_ptr<Store> make() {
        if constexpr (std::is_same_v<Store, SqliteStore>) {
            return SqliteStore::open(m_dir / "prefs.sqlite3", m_log);
        } else {
            return std::make_unique<Store>();
        }
    }

    // The in-memory store has nothing to reopen: it keeps its values.
    void reopen() {
        if constexpr (std::is_same_v<Store, SqliteStore>) {
            store.reset();
            store = make();
        }
    }

    // Runs the checks on the live store, then on the store reopened from what it saved.
    void expect_kept(const std::function<void(const KeyValueStore&)>& check) {
        {
            SCOPED_TRACE("before reopening");
            check(*store);
        }
        reopen();
        SCOPED_TRACE("after reopening");
        check(*store);
    }

    test::TempDir m_dir;
    Log m_log{false};
    std::unique_ptr<Store> store = make();
};

struct StoreNames {
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, SqliteStore> ? "Sqlite" : "Memory";
    }
};
using Stores = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(StoreContract, Stores, StoreNames);

TYPED_TEST(StoreContract, AbsentKeysReadAsTheDefault) {
    this->store->set_int("level", 4);
    this->store->set_string("name", "x");
    this->expect_kept([](const KeyValueStore& s) {
        EXPECT_EQ(s.get_int("missing", 17), 17);
        EXPECT_EQ(s.get_string("missing", "fallback"), "fallback");
        EXPECT_FALSE(s.has_key("missing"));
        // A prefix or an extension of a stored key is a different key.
        EXPECT_EQ(s.get_int("lev", -1), -1);
        EXPECT_EQ(s.get_int("level2", -1), -1);
        EXPECT_EQ(s.get_string("Name", "d"), "d");
        EXPECT_EQ(s.entries().size(), 2u);
    });
}

TYPED_TEST(StoreContract, EveryValueRoundTrips) {
    struct Case {
        std::string key;
        StoreValue value;
    } cases[] = {
        {"level", 3},                                  // a plain integer
        {"zero", 0},                                   // zero is stored, not dropped
        {"negative", -7},                              // sign kept
        {"int_min", std::numeric_limits<std::int32_t>::min()},  // both ends of 32 bits
        {"int_max", std::numeric_limits<std::int32_t>::max()},
        {"name", "player"s},                           // a plain text
        {"empty_text", ""s},                           // empty text is a value, not absence
        {"looks_numeric", "0123"s},                    // text that looks like a number stays text
        {"utf8", "h\xC3\xA9llo \xE2\x9C\x82"s},        // multi-byte characters
        {"nul_inside", "a\0b"s},                       // bytes after an embedded NUL survive
        {"long", std::string(100000, 'x')},            // larger than a database page
        {"", 42},                                      // the empty key
        {"key", 10},                                   // ...and a key that differs from the next
        {"key\0tail"s, 11},                            // only after an embedded NUL
        {"with space and\nnewline", "v"s},             // whitespace in a key
    };
    for (const Case& c : cases) {
        if (const auto* number = std::get_if<std::int32_t>(&c.value)) {
            this->store->set_int(c.key, *number);
        } else {
            this->store->set_string(c.key, std::get<std::string>(c.value));
        }
    }
    this->expect_kept([&](const KeyValueStore& s) {
        for (const Case& c : cases) {
            SCOPED_TRACE("key '" + c.key + "'");
            EXPECT_TRUE(s.has_key(c.key));
            if (const auto* number = std::get_if<std::int32_t>(&c.value)) {
                EXPECT_EQ(s.get_int(c.key, *number == 1 ? 2 : 1), *number);
            } else {
                EXPECT_EQ(s.get_string(c.key, "<default>"), std::get<std::string>(c.value));
            }
        }
        EXPECT_EQ(s.entries().size(), std::size(cases));
    });
}

TYPED_TEST(StoreContract, AKeyOfTheOtherTypeReadsAsAbsent) {
    this->store->set_int("coins", 5);
    this->store->set_string("title", "chief");
    this->store->set_string("digits", "123");
    this->expect_kept([](const KeyValueStore& s) {
        EXPECT_EQ(s.get_string("coins", "none"), "none");
        EXPECT_EQ(s.get_int("coins", -1), 5);
        EXPECT_EQ(s.get_int("title", -1), -1);
        EXPECT_EQ(s.get_string("title", "none"), "chief");
        // No conversion between the types, even when the text is a number.
        EXPECT_EQ(s.get_int("digits", -1), -1);
        // The key is there all the same.
        EXPECT_TRUE(s.has_key("coins"));
        EXPECT_TRUE(s.has_key("title"));
    });
}

TYPED_TEST(StoreContract, AWriteReplacesTheValueAndItsType) {
    this->store->set_int("to_text", 1);
    this->store->set_string("to_int", "one");
    this->store->set_int("to_other_int", 1);
    this->store->save();
    this->store->set_string("to_text", "one");
    this->store->set_int("to_int", 1);
    this->store->set_int("to_other_int", 2);
    this->expect_kept([](const KeyValueStore& s) {
        EXPECT_EQ(s.get_int("to_text", -1), -1);
        EXPECT_EQ(s.get_string("to_text", "d"), "one");
        EXPECT_EQ(s.get_string("to_int", "d"), "d");
        EXPECT_EQ(s.get_int("to_int", -1), 1);
        EXPECT_EQ(s.get_int("to_other_int", -1), 2);
        EXPECT_EQ(s.entries().size(), 3u);
    });
}

TYPED_TEST(StoreContract, EntriesAreSortedByKeyBytes) {
    // Written out of order; expected in byte order (upper case before lower case, a
    // prefix before its extensions, bytes above 0x7f last).
    const std::vector<std::string> written = {"b", "a\xff", "ab", "B", "a", "", "a b"};
    const std::vector<std::string> sorted = {"", "B", "a", "a b", "ab", "a\xff", "b"};
    int n = 0;
    for (const std::string& key : written) this->store->set_int(key, n++);
    this->store->set_string("a", "text");  // a rewrite keeps a key's place
    this->expect_kept([&](const KeyValueStore& s) {
        const std::vector<StoreEntry> entries = s.entries();
        std::vector<std::string> keys;
        for (const StoreEntry& e : entries) keys.push_back(e.key);
        EXPECT_EQ(keys, sorted);
        ASSERT_EQ(entries.size(), sorted.size());
        EXPECT_EQ(entries[1].value, StoreValue(3));       // "B", the fourth written
        EXPECT_EQ(entries[2].value, StoreValue("text"s));  // "a", rewritten
    });
}

TYPED_TEST(StoreContract, TheWriteListenerSeesEveryWriteAfterItLands) {
    struct Seen {
        std::string key;
        StoreValue value;
        std::int32_t read_back;  // what the store answered from inside the listener
    };
    std::vector<Seen> seen;
    KeyValueStore& s = *this->store;
    s.set_write_listener([&](std::string_view key, const StoreValue& value) {
        seen.push_back({std::string(key), value, s.get_int(key, -1)});
    });
    s.set_int("a", 1);
    s.set_string("b", "x");
    s.set_int("a", 1);  // an unchanged value is still a write
    s.set_string("a", "y");
    s.save();  // a save is not a write

    const std::vector<Seen> expected = {{"a", 1, 1}, {"b", "x"s, -1}, {"a", 1, 1}, {"a", "y"s, -1}};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("write " + std::to_string(i));
        EXPECT_EQ(seen[i].key, expected[i].key);
        EXPECT_EQ(seen[i].value, expected[i].value);
        EXPECT_EQ(seen[i].read_back, expected[i].read_back);
    }
}

TYPED_TEST(StoreContract, ASaveCommitsOnlyWhenSomethingChanged) {
    auto& s = *this->store;
    struct Step {
        const char* what;
        std::function<void()> act;
        std::size_t pending;  // keys waiting for the next save afterwards
        std::size_t commits;  // commits so far afterwards
    } steps[] = {
        {"save with nothing written", [&] { s.save(); }, 0, 0},
        {"first write", [&] { s.set_int("a", 1); }, 1, 0},
        {"commit it", [&] { s.save(); }, 0, 1},
        {"save again: nothing new", [&] { s.save(); }, 0, 1},
        {"same value again", [&] { s.set_int("a", 1); }, 0, 1},
        {"save: still nothing new", [&] { s.save(); }, 0, 1},
        {"same digits, other type", [&] { s.set_string("a", "1"); }, 1, 1},
        {"three writes to two more keys", [&] { s.set_int("b", 1); s.set_int("c", 1); s.set_int("b", 2); }, 3, 1},
        {"one commit for all", [&] { s.save(); }, 0, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(s.pending_writes(), step.pending);
        EXPECT_EQ(s.commit_count(), step.commits);
    }
}

}  // namespace
}  // namespace nf
