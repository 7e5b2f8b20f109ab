#include "engine/reactive/observe.h"

#include <algorithm>
#include <exception>

#include "engine/engine.h"

namespace nf {

ReactiveSystem& reactive_system(Engine& engine) { return engine.system<ReactiveSystem>(); }

Subscription ReactiveSystem::add_observer(const Object& owner, std::function<bool()> check) {
    auto observer = std::make_shared<Observer>();
    observer->owner = Handle<Object>(const_cast<Object*>(&owner));
    observer->since_frame = m_engine.time().frame;
    observer->check = std::move(check);
    m_observers.push_back(observer);
    return Subscription(std::move(observer));
}

std::size_t ReactiveSystem::observer_count() const {
    return static_cast<std::size_t>(
        std::count_if(m_observers.begin(), m_observers.end(), [](const auto& o) { return o->connected && o->owner; }));
}

void ReactiveSystem::frame_update(double /*dt*/) {
    const std::uint64_t frame = m_engine.time().frame;
    // By index over the ones present now: a report may start new observations (they
    // are checked from the next frame) or end any observation (it is skipped).
    const std::size_t n = m_observers.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<Observer> o = m_observers[i];
        if (!o->connected || o->since_frame >= frame) continue;
        if (!o->owner) {
            o->connected = false;  // its owner was destroyed
            continue;
        }
        try {
            if (!o->check()) o->connected = false;
        } catch (const std::exception& e) {
            // One faulty observer must not take the frame down; it ends, the log says why.
            m_engine.log().error("Value observer stopped by an exception: {}", e.what());
            o->connected = false;
        }
    }
    std::erase_if(m_observers, [](const auto& o) { return !o->connected; });
}

}  // namespace nf
