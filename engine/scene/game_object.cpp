/*
 * Keeps the object tree and the active and enabled state of its components consistent. Activation
 * flows downward: a changed flag or parent recomputes an object's effective state, tells the
 * engine, then visits the children. Components reach the engine through their owner, which passes
 * their routines and timed calls to the scheduler with the component as owner.
 */
#include "engine/scene/game_object.h"

#include "engine/engine.h"

namespace nf {

// ---- Component ----

// A copy's frame hooks are called virtually: its dynamic type need not be its
// original's (a clone() inherited from a base class makes the base).
Component::Component(const Component& other)
    : Object(other), std::enable_shared_from_this<Component>(), m_enabled(other.m_enabled) {}

// The owner is null until attach runs, so none of these three may be used in a component's
// constructor.
Transform& Component::transform() const { return m_owner->transform(); }
Engine& Component::engine() const { return m_owner->engine(); }
const std::string& Component::name() const { return m_owner->name(); }

// Does not ask whether start has run, so it can be true while the frame calls are still held back.
bool Component::is_active_and_enabled() const {
    return m_enabled && !m_destroyed && m_owner->active_in_hierarchy();
}

void Component::set_enabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Must come before the early return below, so the frame loop sees the new flag even when no
    // hook is due.
    refresh_runs();
    if (m_destroyed || !m_awoken || !m_owner->active_in_hierarchy()) return;
    if (enabled && !m_enabled_called) {
        // Set before the hook: if on_enable disables the component again, the nested call sees the
        // flag and runs on_disable.
        m_enabled_called = true;
        on_enable();
    } else if (!enabled && m_enabled_called) {
        m_enabled_called = false;
        on_disable();
    }
}

RoutineId Component::start_routine(Routine routine, std::string name) {
    if (m_destroyed || !m_owner->active_in_hierarchy()) {
        engine().log().error("Cannot start routine {} on {}: its object is inactive or destroyed",
                             name.empty() ? "(unnamed)" : name, m_owner->name());
        return {};
    }
    return engine().scheduler().start(std::move(routine), this, std::move(name));
}

void Component::stop_routine(RoutineId id) { engine().scheduler().stop(id); }
void Component::stop_all_routines() { engine().scheduler().stop_all(this); }

void Component::invoke(std::string name, double delay, std::function<void()> call) {
    engine().scheduler().invoke(this, std::move(name), delay, std::move(call));
}
void Component::cancel_invoke(std::string_view name) { engine().scheduler().cancel_invoke(this, name); }
bool Component::is_invoking(std::string_view name) const { return engine().scheduler().is_invoking(this, name); }

// ---- GameObject ----

GameObject::GameObject(Engine& engine, std::string name)
    : m_engine(&engine), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() = default;

const std::shared_ptr<ComponentPool>& GameObject::component_pool() const { return m_engine->m_component_pool; }

void GameObject::attach(std::shared_ptr<Component> component) {
    component->m_owner = this;
    component->m_owner_active = m_active_in_hierarchy;
    // Taken before the move empties the pointer; the owner is already set when the engine receives
    // the component.
    Component& c = *component;
    m_components.push_back(std::move(component));
    m_engine->register_component(c);
}

void GameObject::set_active(bool active) {
    if (m_active_self == active) return;
    m_active_self = active;
    refresh_active(m_parent ? m_parent->m_active_in_hierarchy : true);
}

// Stops where the effective state stays the same: a child switched off itself remains inactive
// when its parent wakes, and its subtree is not visited.
void GameObject::refresh_active(bool parent_active) {
    bool now = parent_active && m_active_self;
    if (now == m_active_in_hierarchy) return;
    m_active_in_hierarchy = now;
    m_engine->on_activation_changed(*this, now);
    // Indexing and rereading the size keeps the walk valid if the list grows during it.
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->refresh_active(now);
}

GameObject* GameObject::find_child(std::string_view name) const {
    for (auto& c : m_children)
        if (c->m_name == name) return c.get();
    return nullptr;
}

// A match deep under the first child wins over a direct child that comes later.
GameObject* GameObject::find_descendant(std::string_view name) const {
    for (auto& c : m_children) {
        if (c->m_name == name) return c.get();
        if (auto* d = c->find_descendant(name)) return d;
    }
    return nullptr;
}

// An object is not its own descendant, which is why set_parent tests for itself separately.
bool GameObject::is_descendant_of(const GameObject& other) const {
    for (const GameObject* p = m_parent; p; p = p->m_parent)
        if (p == &other) return true;
    return false;
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
    if (parent == m_parent) return;
    if (parent == this || (parent && parent->is_descendant_of(*this))) {
        m_engine->log().error("Cannot parent {} under {}: that would make a loop", m_name, parent->m_name);
        return;
    }
    // Read while the old ancestors still apply, since the world pose depends on them.
    const glm::vec3 world_pos = m_transform.position();
    const glm::quat world_rot = m_transform.rotation();
    const glm::vec3 world_scale = m_transform.lossy_scale();

    // Take our owning pointer out of the old parent (or the scene roots).
    std::shared_ptr<GameObject> self;
    auto& from = m_parent ? m_parent->m_children : m_engine->m_roots;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == this) {
            // Holds ownership between the two lists; without it the erase could destroy this
            // object.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    m_parent = parent;
    m_transform.changed();  // a new chain of ancestors, even where no local value changes
    (parent ? parent->m_children : m_engine->m_roots).push_back(std::move(self));

    if (keep_world) {
        m_transform.set_position(world_pos);
        m_transform.set_rotation(world_rot);
        // Local scale is world scale over the parent's: 2 under a parent of 4 gives 0.5. The floor
        // avoids dividing by a zero scale.
        glm::vec3 ps = parent ? parent->transform().lossy_scale() : glm::vec3(1.0f);
        m_transform.set_local_scale(world_scale / glm::max(ps, glm::vec3(1e-6f)));
    }
    if (!parent) m_persistent = false;
    // Comes last, so whatever reacts to the activation change finds the object in its new place
    // with its final pose.
    refresh_active(parent ? parent->m_active_in_hierarchy : true);
}

}  // namespace nf
