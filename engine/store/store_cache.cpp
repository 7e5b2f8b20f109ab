/*
 * Holds typed values by key and tracks which keys differ from what was last saved. Reads go
 * through one lookup and fall back on a missing key or another type. Writes compare before
 * storing, and only a real change joins the unsaved set.
 */
#include "engine/store/store_cache.h"

#include <utility>

namespace nf {

const StoreValue* StoreCache::find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

std::int32_t StoreCache::get_int(std::string_view key, std::int32_t fallback) const {
    const StoreValue* value = find(key);
    const std::int32_t* number = value ? std::get_if<std::int32_t>(value) : nullptr;
    return number ? *number : fallback;
}

std::string StoreCache::get_string(std::string_view key, std::string_view fallback) const {
    const StoreValue* value = find(key);
    const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string(fallback);
}

const StoreValue& StoreCache::set(std::string_view key, StoreValue value) {
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        // Variants of different types never compare equal, so replacing the integer 1 with the
        // text "1" counts as a change.
        it = m_values.emplace(std::string(key), std::move(value)).first;
    } else if (it->second == value) {
        return it->second;
    } else {
        it->second = std::move(value);
    }
    m_unsaved.insert(it->first);
    return it->second;
}

void StoreCache::load(std::string key, StoreValue value) {
    // Leaves the unsaved set alone, so loading gives the next save nothing to commit.
    m_values.insert_or_assign(std::move(key), std::move(value));
}

std::vector<StoreEntry> StoreCache::entries() const {
    std::vector<StoreEntry> out;
    out.reserve(m_values.size());
    for (const auto& [key, value] : m_values) out.push_back({key, value});
    return out;
}

}  // namespace nf
