/*
 * Passes reads and writes through to the cache and reports each write to the listener, while
 * saving only clears the unsaved keys and counts.
 */
#include "engine/store/memory_store.h"

namespace nf {

std::int32_t MemoryStore::get_int(std::string_view key, std::int32_t fallback) const {
    return m_cache.get_int(key, fallback);
}

std::string MemoryStore::get_string(std::string_view key, std::string_view fallback) const {
    return m_cache.get_string(key, fallback);
}

bool MemoryStore::has_key(std::string_view key) const { return m_cache.has_key(key); }

void MemoryStore::set_int(std::string_view key, std::int32_t value) {
    // The listener hears of a write even when the value is unchanged, as set returns the stored
    // value either way.
    notify_write(key, m_cache.set(key, value));
}

void MemoryStore::set_string(std::string_view key, std::string_view value) {
    notify_write(key, m_cache.set(key, std::string(value)));
}

std::vector<StoreEntry> MemoryStore::entries() const { return m_cache.entries(); }

void MemoryStore::save() {
    if (m_cache.unsaved().empty()) return;
    m_cache.mark_saved();
    ++m_commits;
}

}  // namespace nf
