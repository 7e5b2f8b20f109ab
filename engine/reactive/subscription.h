#pragma once
// Subscriptions: what subscribing to a reactive value returns. A subscription ends when
// it is destroyed, disposed or overwritten, so a component that holds its subscriptions
// as members can never be called back after it is gone. Main thread only.
//
//   class PlayerAnimations final : public nf::Component {
//       nf::SubscriptionGroup m_subscriptions;   // ends together in on_disable
//       void on_disable() override { m_subscriptions.clear(); }
//   };

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace nf {

namespace detail {
// Shared by a source and the subscription it handed out; whichever outlives the other
// still reads a valid flag.
struct Connection {
    virtual ~Connection() = default;
    bool connected = true;
};
}  // namespace detail

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<detail::Connection> connection) : m_connection(std::move(connection)) {}
    Subscription(Subscription&& other) noexcept : m_connection(std::move(other.m_connection)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            dispose();
            m_connection = std::move(other.m_connection);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { dispose(); }

    // Ends the subscription: its callback is not called again, even from inside a
    // notification that is under way.
    void dispose() {
        if (m_connection) m_connection->connected = false;
        m_connection.reset();
    }
    // True while the callback may still be called (false once disposed, or once the
    // source ended the subscription itself: a per-frame observer whose owner is gone).
    bool active() const { return m_connection && m_connection->connected; }

private:
    std::shared_ptr<detail::Connection> m_connection;
};

// Subscriptions that end together: a component adds what it subscribes to and clears
// the group in on_disable (and the group's destructor clears it too).
class SubscriptionGroup {
public:
    SubscriptionGroup() = default;
    SubscriptionGroup(SubscriptionGroup&&) noexcept = default;
    SubscriptionGroup& operator=(SubscriptionGroup&& other) noexcept {
        if (this != &other) {
            clear();
            m_subscriptions = std::move(other.m_subscriptions);
        }
        return *this;
    }
    // A component copied by cloning starts with no subscriptions of its own.
    SubscriptionGroup(const SubscriptionGroup&) {}
    SubscriptionGroup& operator=(const SubscriptionGroup&) = delete;
    ~SubscriptionGroup() { clear(); }

    void add(Subscription subscription) {
        // Ended ones are dropped here so a group refilled on every enable stays small.
        std::erase_if(m_subscriptions, [](const Subscription& s) { return !s.active(); });
        m_subscriptions.push_back(std::move(subscription));
    }
    SubscriptionGroup& operator+=(Subscription subscription) {
        add(std::move(subscription));
        return *this;
    }
    // Ends every subscription in the group.
    void clear() {
        auto ending = std::move(m_subscriptions);
        m_subscriptions.clear();
        for (auto& s : ending) s.dispose();
    }
    // Subscriptions in the group that are still active.
    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& s : m_subscriptions) n += s.active() ? 1 : 0;
        return n;
    }
    bool empty() const { return size() == 0; }

private:
    std::vector<Subscription> m_subscriptions;
};

}  // namespace nf
