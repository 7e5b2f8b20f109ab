#pragma once
// The in-memory table every store reads from: values by key in key order, plus the keys
// written since the last commit. Shared by the in-memory store and the SQLite store so
// both give the same answers to the same calls.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/key_value_store.h"

namespace nf {

class StoreCache {
public:
    const StoreValue* find(std::string_view key) const;
    std::int32_t get_int(std::string_view key, std::int32_t fallback) const;
    std::string get_string(std::string_view key, std::string_view fallback) const;
    bool has_key(std::string_view key) const { return find(key) != nullptr; }

    // Stores the value and returns it. The key is marked unsaved only when its value or
    // type actually changed, so a game that rewrites the same value every frame does not
    // cost a commit every frame.
    const StoreValue& set(std::string_view key, StoreValue value);
    // A value read back from disk: already saved.
    void load(std::string key, StoreValue value);

    std::vector<StoreEntry> entries() const;
    std::size_t size() const { return m_values.size(); }

    const std::set<std::string, std::less<>>& unsaved() const { return m_unsaved; }
    void mark_saved() { m_unsaved.clear(); }

private:
    std::map<std::string, StoreValue, std::less<>> m_values;
    std::set<std::string, std::less<>> m_unsaved;
};

}  // namespace nf
