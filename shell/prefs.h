#pragma once
// `ninefold prefs`: the stored key table, one "key = value" line per key, sorted by key;
// integers bare, strings in double quotes with '"' and '\' escaped by a backslash.

#include <iosfwd>

namespace nf { class KeyValueStore; }

namespace game {

void print_prefs(const nf::KeyValueStore& store, std::ostream& out);

}  // namespace game
