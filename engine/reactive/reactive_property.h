#pragma once
// A value with change notification.
//
//   nf::ReactiveProperty<bool> gameLost{false};
//   auto s = gameLost.subscribe([](const bool& v) { ... });  // told of later writes
//   gameLost.set(true);         // notifies: the value changed
//   gameLost.set(true);         // silent: unchanged
//   gameLost.set_force(true);   // notifies even though unchanged
//
// subscribe() is told of each notifying write from then on, not of the value it finds
// (a per-frame observation, observe.h, reports the current value when it begins).
// Subscribers are called in the order they subscribed, synchronously inside the write.
// A subscriber may write the property again (a nested notification), subscribe, or end
// any subscription; one that subscribes during a notification hears the next write.
// Main thread only.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/reactive/subscription.h"

namespace nf {

namespace detail {
template <class T>
struct PropertyState {
    struct Slot final : Connection {
        explicit Slot(std::function<void(const T&)> f) : callback(std::move(f)) {}
        std::function<void(const T&)> callback;
    };
    explicit PropertyState(T initial) : value(std::move(initial)) {}
    T value;
    std::vector<std::shared_ptr<Slot>> slots;
    int notifying = 0;  // depth of notifications under way
};
}  // namespace detail

template <class T>
class ReactiveProperty {
public:
    using Callback = std::function<void(const T&)>;
    using State = detail::PropertyState<T>;

    ReactiveProperty() : ReactiveProperty(T{}) {}
    explicit ReactiveProperty(T initial) : m_state(std::make_shared<State>(std::move(initial))) {}
    // A copy (a cloned component) is a new property with the same value and no
    // subscribers; the original's subscribers keep listening to the original.
    ReactiveProperty(const ReactiveProperty& other) : ReactiveProperty(other.value()) {}
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& value() const { return m_state->value; }

    // Stores the value and notifies when it differs from the current one.
    void set(T v) {
        if (v == m_state->value) return;
        m_state->value = std::move(v);
        notify();
    }
    // Stores the value and notifies even when it is unchanged.
    void set_force(T v) {
        m_state->value = std::move(v);
        notify();
    }

    Subscription subscribe(Callback callback) const {
        auto slot = std::make_shared<typename State::Slot>(std::move(callback));
        m_state->slots.push_back(slot);
        return Subscription(std::move(slot));
    }

    // Subscribers still listening.
    std::size_t subscriber_count() const {
        std::size_t n = 0;
        for (const auto& s : m_state->slots) n += s->connected ? 1 : 0;
        return n;
    }

    // For observers that must notice when the property itself is gone (observe.h).
    std::weak_ptr<const State> weak_state() const { return m_state; }

private:
    void notify() {
        // The value and the list as they were at the write: a nested write notifies on its
        // own, and a subscriber added now waits for the next write.
        const T written = m_state->value;
        const auto slots = m_state->slots;
        auto keep = m_state;  // a subscriber may destroy the component that owns us
        ++keep->notifying;
        for (const auto& slot : slots)
            if (slot->connected) slot->callback(written);
        if (--keep->notifying == 0)
            std::erase_if(keep->slots, [](const auto& s) { return !s->connected; });
    }

    std::shared_ptr<State> m_state;
};

}  // namespace nf
