#pragma once
// Persistent key-value store: 32-bit integers and strings by string key, read with a
// default. Writes are buffered and committed together by save(), which the engine calls
// at each frame's save point and on exit. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nf {

using StoreValue = std::variant<std::int32_t, std::string>;

struct StoreEntry {
    std::string key;
    StoreValue value;
};

class KeyValueStore {
public:
    using WriteListener = std::function<void(std::string_view key, const StoreValue& value)>;
    virtual ~KeyValueStore() = default;

    // A key holding the other type reads as absent (the default is returned).
    virtual std::int32_t get_int(std::string_view key, std::int32_t fallback) const = 0;
    virtual std::string get_string(std::string_view key, std::string_view fallback) const = 0;
    virtual bool has_key(std::string_view key) const = 0;

    // A write replaces the key's value and type.
    virtual void set_int(std::string_view key, std::int32_t value) = 0;
    virtual void set_string(std::string_view key, std::string_view value) = 0;

    // Every key, sorted by key.
    virtual std::vector<StoreEntry> entries() const = 0;

    // Commits buffered writes in one transaction; a no-op when nothing changed.
    virtual void save() = 0;
    // True while the writes of this session cannot reach the disk: the last save had
    // something to keep and did not keep it. The store keeps them in memory and the next
    // save tries again; a save that commits clears it.
    virtual bool save_failing() const { return false; }

    // Called after every write (the --trace timeline).
    void set_write_listener(WriteListener listener) { m_listener = std::move(listener); }

protected:
    void notify_write(std::string_view key, const StoreValue& value) {
        if (m_listener) m_listener(key, value);
    }

private:
    WriteListener m_listener;
};

}  // namespace nf
