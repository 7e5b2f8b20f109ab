// `ninefold prefs`: one sorted "key = value" line per stored key.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/store/memory_store.h"
#include "shell/prefs.h"

namespace game {
namespace {

TEST(Prefs, PrintsOneSortedLinePerKey) {
    nf::MemoryStore store;
    // The keys go in unsorted, level before cash, so the expected order can't simply be insertion
    // order.
    store.set_int("level", 3);
    store.set_int("cash", -150);
    store.set_string("morvek_3d_my_hair", "0,4,2");
    store.set_string("config_level_open", "");
    // The quote, backslash and newline must each come out escaped; a raw newline would split the
    // entry and break the one line per key.
    store.set_string("odd", "say \"hi\" \\ bye\nnext");
    std::ostringstream out;
    print_prefs(store, out);
    EXPECT_EQ(out.str(),
              "cash = -150\n"
              "config_level_open = \"\"\n"
              "level = 3\n"
              "morvek_3d_my_hair = \"0,4,2\"\n"
              "odd = \"say \\\"hi\\\" \\\\ bye\\nnext\"\n");
}

TEST(Prefs, EmptyStorePrintsNothing) {
    nf::MemoryStore store;
    std::ostringstream out;
    print_prefs(store, out);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace game
