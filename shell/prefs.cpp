/*
 * Prints a key-value store as text: print_prefs orders the entries by key and sends string values
 * through write_quoted.
 */
#include "shell/prefs.h"

#include <algorithm>
#include <ostream>

#include "engine/store/key_value_store.h"

namespace game {

namespace {
void write_quoted(std::ostream& out, const std::string& s) {
    out << '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out << '\\' << c;
        else if (c == '\n') out << "\\n";  // one line per key, whatever a value holds
        else if (c == '\r') out << "\\r";
        else out << c;
    }
    out << '"';
}
}  // namespace

void print_prefs(const nf::KeyValueStore& store, std::ostream& out) {
    auto entries = store.entries();
    std::sort(entries.begin(), entries.end(), [](const nf::StoreEntry& a, const nf::StoreEntry& b) { return a.key < b.key; });
    for (const auto& e : entries) {
        out << e.key << " = ";
        // A value that is not an int32 must be a std::string, or std::get throws
        // std::bad_variant_access partway through the output.
        if (const auto* i = std::get_if<std::int32_t>(&e.value))
            out << *i;
        else
            write_quoted(out, std::get<std::string>(e.value));
        out << '\n';
    }
}

}  // namespace game
