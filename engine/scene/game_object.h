#pragma once
// Game objects and the behaviour components on them.
//
// The scene tree owns objects; an object owns its components. Everything else refers to
// them through Handle<T> or, within one frame, raw pointers. Components are held by
// shared_ptr so a detached routine (a network-like lookup) can keep one alive after its
// scene is gone; the engine still reports it destroyed (its handles read null).

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component_pool.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace nf {

class Engine;
class GameObject;
class Collider;
class Component;

// The per-frame hooks of one component type, as plain functions: nullptr where the type
// does not override the hook. The engine keeps one list per hook, so a component
// without (say) a late_update costs nothing in that phase, and it calls each hook of the
// type it made directly, without a virtual lookup.
struct FrameCalls {
    void (*fixed_update)(Component&);
    void (*update)(Component&);
    void (*late_update)(Component&);
};

class Component : public Object, public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override = default;

    GameObject& game_object() const { return *m_owner; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;

    bool enabled() const { return m_enabled; }
    // Calls on_enable / on_disable when the effective state changes.
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const;

    template <class T> T* get_component() const;
    template <class T> T* get_component_in_children(bool include_inactive = false) const;

    // Lifecycle hooks, called by the engine (see Engine for the order within a frame).
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void fixed_update() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    // After the physics step in which this object's collider and a trigger began to overlap.
    virtual void on_trigger_enter(Collider& /*other*/) {}

    // Routines owned by this component (see routine.h).
    RoutineId start_routine(Routine routine, std::string name = {});
    void stop_routine(RoutineId id);
    void stop_all_routines();

    // Timed call of one of this component's methods after `delay` seconds of scaled game
    // time. The name is kept for logs and cancel_invoke; it does not run once this
    // component is destroyed; nothing else cancels it.
    void invoke(std::string name, double delay, std::function<void()> call);
    template <class T>
    void invoke(std::string name, double delay, void (T::*method)()) {
        T* self = static_cast<T*>(this);
        invoke(std::move(name), delay, [self, method] { (self->*method)(); });
    }
    void cancel_invoke(std::string_view name = {});
    bool is_invoking(std::string_view name = {}) const;

    // A copy for GameObject cloning. Components that can be copied override this
    // (NF_CLONEABLE below); handles into the copied tree are remapped by on_cloned.
    virtual std::shared_ptr<Component> clone() const { return nullptr; }
    virtual void on_cloned(const struct CloneMap& /*map*/) {}

    template <class T> std::shared_ptr<T> shared_self() { return std::static_pointer_cast<T>(shared_from_this()); }

private:
    friend class GameObject;
    friend class Engine;
    // Whether the frame calls may run (started, enabled, active in the hierarchy, not
    // destroyed), worked out whenever one of those changes so the frame loop reads one
    // byte of the component and never touches its object.
    bool runs_frame_calls() const { return m_runs; }
    void refresh_runs() { m_runs = m_started && m_enabled && m_owner_active && !m_destroyed; }

    GameObject* m_owner = nullptr;
    const FrameCalls* m_frame_calls = nullptr;  // nullptr: every hook, called virtually
    bool m_owner_active = true;             // the owner's active_in_hierarchy, mirrored
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_enabled_called = false;  // on_enable ran and on_disable has not since
    bool m_started = false;
    bool m_destroy_requested = false;
    bool m_destroyed = false;
    bool m_runs = false;  // see runs_frame_calls
};

// The component as a T, or nullptr. dynamic_cast searches the class graph; a final
// class has no subclasses, so comparing the object's own type answers the same question
// far cheaper, and searches and the renderer ask it of every component they pass.
template <class T>
T* component_cast(Component* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
        return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

namespace detail {
// For each hook: whether T declares (or inherits from something between it and
// Component) its own version, and a caller of T's version. Where the override cannot be
// told (an overloaded name) it counts as overridden; where T's version cannot be named
// (it is private) the caller goes through the virtual call. Both are always correct.
#define NF_DETAIL_FRAME_HOOK(hook)                                                              \
    template <class T>                                                                          \
    constexpr bool overrides_##hook() {                                                         \
        if constexpr (requires { &T::hook; })                                                   \
            return !std::is_same_v<decltype(&T::hook), void (Component::*)()>;                  \
        else                                                                                    \
            return true;                                                                        \
    }                                                                                           \
    template <class T>                                                                          \
    void call_##hook(Component& c) {                                                            \
        if constexpr (requires(T& t) { t.T::hook(); })                                          \
            static_cast<T&>(c).T::hook();                                                       \
        else                                                                                    \
            c.hook();                                                                           \
    }
NF_DETAIL_FRAME_HOOK(fixed_update)
NF_DETAIL_FRAME_HOOK(update)
NF_DETAIL_FRAME_HOOK(late_update)
#undef NF_DETAIL_FRAME_HOOK

// Only for the type a component was made as: the calls are not virtual.
template <class T>
inline constexpr FrameCalls frame_calls_of{
    overrides_fixed_update<T>() ? &call_fixed_update<T> : nullptr,
    overrides_update<T>() ? &call_update<T> : nullptr,
    overrides_late_update<T>() ? &call_late_update<T> : nullptr,
};
}  // namespace detail

#define NF_CLONEABLE(Type) \
    std::shared_ptr<::nf::Component> clone() const override { return std::make_shared<Type>(*this); }

class GameObject final : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *m_engine; }
    const std::string& name() const { return m_name; }
    void set_name(std::string_view name) { m_name = name; }
    const std::string& tag() const { return m_tag; }
    void set_tag(std::string_view tag) { m_tag = tag; }
    bool compare_tag(std::string_view tag) const { return m_tag == tag; }

    bool active_self() const { return m_active_self; }
    bool active_in_hierarchy() const { return m_active_in_hierarchy; }
    // Deactivating disables the frame calls of every component below and stops their
    // routines (at their next wait); timed calls stay scheduled.
    void set_active(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    GameObject* parent() const { return m_parent; }
    std::size_t child_count() const { return m_children.size(); }
    GameObject* child(std::size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }
    // First direct child with this name, or nullptr.
    GameObject* find_child(std::string_view name) const;
    // Depth-first search below this object (not this object), inactive ones included.
    GameObject* find_descendant(std::string_view name) const;
    void set_parent(GameObject* parent, bool keep_world = true);
    bool is_descendant_of(const GameObject& other) const;

    // Adds a component. Outside a scene build or template instantiation its awake (and,
    // when active, on_enable) run before this returns; inside one they run when the
    // build ends, so fields the build sets are already in place.
    template <class T, class... Args>
    T* add_component(Args&&... args) {
        auto c = std::allocate_shared<T>(PoolAllocator<T>(component_pool()), std::forward<Args>(args)...);
        c->m_frame_calls = &detail::frame_calls_of<T>;
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }

    template <class T>
    T* get_component() const {
        for (auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = component_cast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = component_cast<T>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its children depth-first, in hierarchy order; inactive
    // objects are skipped unless asked for.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !m_active_in_hierarchy) return nullptr;
        if (auto* t = get_component<T>()) return t;
        for (auto& ch : m_children)
            if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children(out, include_inactive);
        return out;
    }
    template <class T>
    T* get_component_in_parent() const {
        for (const GameObject* g = this; g; g = g->m_parent)
            if (auto* t = g->get_component<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return m_components; }
    // Adds an already-made component (cloning); same rules as add_component. Its frame
    // hooks are called virtually, in every phase.
    Component* add_component_shared(std::shared_ptr<Component> c) {
        Component* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // True while something outside the tree shares one of this object's components.
    bool shared_elsewhere() const {
        for (auto& c : m_components)
            if (c.use_count() > 1) return true;
        return false;
    }

    bool destroy_requested() const { return m_destroy_requested; }
    bool persistent() const { return m_persistent; }

private:
    friend class Engine;
    friend class Transform;
    template <class T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !m_active_in_hierarchy) return;
        for (auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = component_cast<T>(c.get())) out.push_back(t);
        for (auto& ch : m_children) ch->collect_in_children(out, include_inactive);
    }
    void attach(std::shared_ptr<Component> component);
    void refresh_active(bool parent_active);
    const std::shared_ptr<ComponentPool>& component_pool() const;

    Engine* m_engine;
    std::string m_name;
    std::string m_tag = "Untagged";
    bool m_active_self = true;
    bool m_active_in_hierarchy = true;
    bool m_destroy_requested = false;
    bool m_persistent = false;
    Transform m_transform;
    GameObject* m_parent = nullptr;
    std::vector<std::shared_ptr<GameObject>> m_children;
    std::vector<std::shared_ptr<Component>> m_components;
};

// Old object -> its copy, for remapping handles after GameObject cloning.
struct CloneMap {
    std::vector<std::pair<const Object*, Object*>> pairs;
    Object* find(const Object* original) const {
        for (auto& [from, to] : pairs)
            if (from == original) return to;
        return nullptr;
    }
    // A handle into the copied tree now points at the copy; any other handle is kept.
    template <class T>
    Handle<T> remap(const Handle<T>& h) const {
        if (auto* to = find(h.get())) return Handle<T>(static_cast<T*>(to));
        return h;
    }
};

template <class T> T* Component::get_component() const { return m_owner->get_component<T>(); }
template <class T> T* Component::get_component_in_children(bool include_inactive) const {
    return m_owner->get_component_in_children<T>(include_inactive);
}

}  // namespace nf
