#pragma once
// Per-frame "observe every value change": the observer is told the current value when
// the observation begins (inside the call), then, once per frame, the value is read
// again and the observer is told whenever it differs from the last value it was told.
// A write of the same value is not reported, and a value that changes and changes back
// between two checks is not reported at all.
//
//   m_subscriptions += nf::observe_every_value_changed(engine(), *this,
//       GameEvents::instance->gameLost(), [this](const bool& lost) { if (lost) Die(); });
//
// Checks run in the frame's system phase (after routines, before tweens; see Engine),
// first in the frame after the observation began. An observation ends when its
// subscription ends, when its owner (normally the observing component) is destroyed, or
// when the observed property is gone. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/reactive/reactive_property.h"
#include "engine/reactive/subscription.h"
#include "engine/scene/object.h"
#include "engine/scene/system.h"

namespace nf {

class Engine;

// Ticks the per-frame observers of one engine (engine.system<ReactiveSystem>()).
class ReactiveSystem final : public EngineSystem {
public:
    explicit ReactiveSystem(Engine& engine) : m_engine(engine) {}

    // `check` runs once per frame from the next frame on, while `owner` lives; it returns
    // false when the observation is over (what it reads is gone).
    Subscription add_observer(const Object& owner, std::function<bool()> check);
    // Observations still running.
    std::size_t observer_count() const;

    void frame_update(double dt) override;

private:
    struct Observer final : detail::Connection {
        Handle<Object> owner;
        std::uint64_t since_frame = 0;
        std::function<bool()> check;
    };
    Engine& m_engine;
    std::vector<std::shared_ptr<Observer>> m_observers;
};

// Observes whatever `getter` returns (compared with ==).
template <class Getter, class OnChange>
Subscription observe_every_value_changed(Engine& engine, const Object& owner, Getter getter, OnChange on_change);

// Observes a reactive property; ends by itself if the property is destroyed.
template <class T, class OnChange>
Subscription observe_every_value_changed(Engine& engine, const Object& owner, const ReactiveProperty<T>& property,
                                         OnChange on_change);

ReactiveSystem& reactive_system(Engine& engine);

// ---- implementation ----

template <class Getter, class OnChange>
Subscription observe_every_value_changed(Engine& engine, const Object& owner, Getter getter, OnChange on_change) {
    using T = std::decay_t<std::invoke_result_t<Getter&>>;
    T first = getter();
    on_change(static_cast<const T&>(first));
    auto last = std::make_shared<T>(std::move(first));
    return reactive_system(engine).add_observer(owner, [getter = std::move(getter), on_change = std::move(on_change),
                                                        last]() mutable {
        T now = getter();
        if (!(now == *last)) {
            *last = std::move(now);
            on_change(static_cast<const T&>(*last));
        }
        return true;
    });
}

template <class T, class OnChange>
Subscription observe_every_value_changed(Engine& engine, const Object& owner, const ReactiveProperty<T>& property,
                                         OnChange on_change) {
    on_change(property.value());
    auto last = std::make_shared<T>(property.value());
    return reactive_system(engine).add_observer(
        owner, [state = property.weak_state(), on_change = std::move(on_change), last]() mutable {
            auto s = state.lock();
            if (!s) return false;  // the property's owner is gone: nothing more to observe
            if (!(s->value == *last)) {
                *last = s->value;
                on_change(static_cast<const T&>(*last));
            }
            return true;
        });
}

}  // namespace nf
