#pragma once
// A store that keeps everything in memory: tests and headless runs that must leave no
// file behind. save() commits nothing anywhere but counts its commits, so a test can
// check that the game reached its save point with something to save.

#include <cstddef>

#include "engine/store/key_value_store.h"
#include "engine/store/store_cache.h"

namespace nf {

class MemoryStore final : public KeyValueStore {
public:
    std::int32_t get_int(std::string_view key, std::int32_t fallback) const override;
    std::string get_string(std::string_view key, std::string_view fallback) const override;
    bool has_key(std::string_view key) const override;
    void set_int(std::string_view key, std::int32_t value) override;
    void set_string(std::string_view key, std::string_view value) override;
    std::vector<StoreEntry> entries() const override;
    void save() override;

    // Saves that had at least one changed key to commit.
    std::size_t commit_count() const { return m_commits; }
    // Keys changed since the last save.
    std::size_t pending_writes() const { return m_cache.unsaved().size(); }

private:
    StoreCache m_cache;
    std::size_t m_commits = 0;
};

}  // namespace nf
