#include "engine/engine.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <exception>

#include "engine/store/memory_store.h"
#include "engine/tween/tween.h"

namespace nf {

namespace {
// Lets a sum of frame times that rounding left a hair under one fixed step still count as a full
// step.
constexpr double step_epsilon = 1e-9;
constexpr int max_fixed_steps_per_frame = 20;

template <class F>
void guarded(Log& log, const Component& c, const char* hook, F&& f) {
    // One component's fault must not take the frame down with it; the log says where.
    try {
        f();
    } catch (const std::exception& e) {
        log.error("{} in {} of {}: {}", "Exception", hook, c.game_object().name(), e.what());
    }
}
}  // namespace

// Members are built in the order the class declares them, not the order written here. The
// scheduler takes references to the time, clock and log, so those must stay declared before it.
Engine::Engine(EngineOptions options)
    : m_log(options.log ? std::move(options.log) : std::make_shared<Log>(false)),
      m_clock(options.clock ? std::move(options.clock) : std::make_unique<VirtualClock>()),
      m_store(options.store ? std::move(options.store) : std::make_unique<MemoryStore>()),
      m_random(options.seed),
      m_scenes(*this),
      m_scheduler(m_time, *m_clock, *m_log),
      m_tweens(std::make_unique<TweenManager>(*this)) {
    // Stays null for any other kind of clock, and step() then leaves the clock alone.
    m_virtual_clock = dynamic_cast<VirtualClock*>(m_clock.get());
    m_input.set_ui_claim([this](glm::vec2 screen_px) { return m_ui.claims_press(*this, screen_px); });
}

Engine::~Engine() { shutdown(); }

void Engine::shutdown() {
    // The destructor calls this again after an explicit shutdown, and the flag, set before any
    // teardown, makes the second call do nothing.
    if (m_shut_down) return;
    m_shut_down = true;
    m_store->save();
    // Routines and tweens first: their frames may refer to components.
    m_scheduler.clear();
    m_tweens->clear();
    m_audio.stop_all();
    // All trees end their life while all their memory is still held; the objects are released
    // further down, when m_roots is cleared.
    for (auto& root : m_roots) root->end_life();
    m_components.clear();
    m_fixed_update_calls.clear();
    m_update_calls.clear();
    m_late_update_calls.clear();
    m_pending_start.clear();
    m_roots.clear();
    m_graveyard.clear();
    // Systems go after the objects. The index stores positions in m_systems, so the two are
    // emptied together.
    m_systems.clear();
    m_system_index.clear();
    m_log->flush();
}

// ---- objects ----

GameObject* Engine::create_object(std::string_view name, GameObject* parent) {
    auto g = std::make_shared<GameObject>(*this, std::string(name));
    GameObject* raw = g.get();
    if (parent) {
        raw->m_parent = parent;
        // Taking over the parent's state matters for components added later: awaken() passes over
        // those whose object is inactive in the hierarchy.
        raw->m_active_in_hierarchy = parent->m_active_in_hierarchy;
        parent->m_children.push_back(std::move(g));
    } else {
        m_roots.push_back(std::move(g));
    }
    return raw;
}

// The depth counter lets builds nest. A template that instantiates another goes 1, 2, 1, 0, and
// the waiting awakes run only at 0, when the outer tree is complete. An invalid template still
// gives an object with its name.
GameObject* Engine::instantiate(const Template& t, GameObject* parent) {
    ++m_build_depth;
    GameObject* root = create_object(t.name(), parent);
    if (t.valid()) t.build(*root);
    if (--m_build_depth == 0) end_build();
    return root;
}

GameObject* Engine::instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                                GameObject* parent) {
    ++m_build_depth;
    GameObject* root = create_object(t.name(), parent);
    if (t.valid()) t.build(*root);
    // The pose is set before the depth drops, so awake() already sees the object in its final
    // place.
    root->transform().set_position(position);
    root->transform().set_rotation(rotation);
    if (--m_build_depth == 0) end_build();
    return root;
}

namespace {
// Copies one object, then its children depth first. It records each original with its copy in the
// map and collects the new components in made, so that clone() can fix references once the whole
// tree exists.
void copy_tree(Engine& e, const GameObject& from, GameObject& to, CloneMap& map, std::vector<Component*>& made) {
    to.set_tag(from.tag());
    to.transform().set_local_position(from.transform().local_position());
    to.transform().set_local_rotation(from.transform().local_rotation());
    to.transform().set_local_scale(from.transform().local_scale());
    map.pairs.emplace_back(&from, &to);
    for (auto& c : from.components()) {
        if (!c->alive()) continue;
        auto copy = c->clone();
        if (!copy) {
            e.log().error("Cloning {}: a component of it cannot be copied and was left out", from.name());
            continue;
        }
        // The raw pointer is taken first because the move on the next line empties copy.
        Component* raw = copy.get();
        to.add_component_shared(std::move(copy));
        map.pairs.emplace_back(c.get(), raw);
        made.push_back(raw);
    }
    for (std::size_t i = 0; i < from.child_count(); ++i) {
        const GameObject& ch = *from.child(i);
        GameObject* dst = e.create_object(ch.name(), &to);
        copy_tree(e, ch, *dst, map, made);
        // A child is switched off after its subtree has been copied, and still inside the build,
        // so its components are not awoken when the build ends.
        if (!ch.active_self()) dst->set_active(false);
    }
}
}  // namespace

GameObject* Engine::clone(const GameObject& original, GameObject* parent) {
    ++m_build_depth;
    GameObject* root = create_object(original.name(), parent);
    CloneMap map;
    std::vector<Component*> made;
    copy_tree(*this, original, *root, map, made);
    // Waits for the complete map: a component on the first child may refer to one on the last
    // child, whose copy did not exist while the first was being made.
    for (Component* c : made) c->on_cloned(map);
    if (!original.active_self()) root->set_active(false);
    if (--m_build_depth == 0) end_build();
    return root;
}

// Only marks and queues. The object stays alive until flush_destroys, though the find functions
// skip it from now on; the mark keeps a second call from queuing it twice.
void Engine::destroy(GameObject* object) {
    if (!object || !object->alive() || object->m_destroy_requested) return;
    object->m_destroy_requested = true;
    m_destroy_objects.push_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || !component->alive() || component->m_destroy_requested) return;
    component->m_destroy_requested = true;
    m_destroy_components.push_back(component);
}

// load_scene_now looks at the mark on roots alone, so it is set on the topmost ancestor. Calling
// this for a grandchild therefore keeps the whole tree it belongs to.
void Engine::dont_destroy_on_load(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->m_parent) root = root->m_parent;
    root->m_persistent = true;
}

namespace {
void find_all_in(const GameObject& g, std::string_view tag, std::vector<GameObject*>& out) {
    // An inactive or doomed object hides its whole subtree from the search. Otherwise parents are
    // listed before their children.
    if (!g.active_in_hierarchy() || g.destroy_requested()) return;
    if (g.tag() == tag) out.push_back(const_cast<GameObject*>(&g));
    for (std::size_t i = 0; i < g.child_count(); ++i) find_all_in(*g.child(i), tag, out);
}
// Walks in the same order as find_all_in, with the same pruning, but stops at the first match.
GameObject* find_first(const GameObject& g, const auto& pred) {
    if (!g.active_in_hierarchy() || g.destroy_requested()) return nullptr;
    if (pred(g)) return const_cast<GameObject*>(&g);
    for (std::size_t i = 0; i < g.child_count(); ++i)
        if (auto* f = find_first(*g.child(i), pred)) return f;
    return nullptr;
}
}  // namespace

GameObject* Engine::find(std::string_view name) const {
    for (auto& r : m_roots)
        if (auto* f = find_first(*r, [&](const GameObject& g) { return g.name() == name; })) return f;
    return nullptr;
}

GameObject* Engine::find_with_tag(std::string_view tag) const {
    for (auto& r : m_roots)
        if (auto* f = find_first(*r, [&](const GameObject& g) { return g.tag() == tag; })) return f;
    return nullptr;
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& r : m_roots) find_all_in(*r, tag, out);
    return out;
}

RoutineId Engine::spawn(Routine routine, std::string name) {
    // With no owner, the stop_all calls made when a component is disabled or destroyed do not
    // reach this routine.
    return m_scheduler.start(std::move(routine), nullptr, std::move(name));
}

// ---- lifecycle ----

void Engine::register_component(Component& c) {
    // Registration comes before awaken(), so components created inside this one's awake() land
    // behind it and the lists stay in creation order.
    m_components.push_back(&c);
    // A component of a type the engine did not make (a copy's type is its original's)
    // gets every hook, called virtually.
    static constexpr FrameCalls virtual_calls{
        [](Component& x) { x.fixed_update(); },
        [](Component& x) { x.update(); },
        [](Component& x) { x.late_update(); },
    };
    // A null entry in the chosen table keeps the component out of that list, so a frame spends
    // nothing on hooks it lacks.
    const FrameCalls& calls = c.m_frame_calls ? *c.m_frame_calls : virtual_calls;
    if (calls.fixed_update) m_fixed_update_calls.push_back({&c, calls.fixed_update});
    if (calls.update) m_update_calls.push_back({&c, calls.update});
    if (calls.late_update) m_late_update_calls.push_back({&c, calls.late_update});
    if (m_build_depth > 0)
        m_pending_awake.push_back(&c);
    else
        awaken(c);
}

void Engine::awaken(Component& c) {
    // An inactive object's components are passed over here and awoken by on_activation_changed
    // when the object is switched on.
    if (c.m_awoken || c.m_destroyed || !c.m_owner->active_in_hierarchy()) return;
    // Set before the call, so that awake() switching its own object off and on cannot run it a
    // second time.
    c.m_awoken = true;
    guarded(*m_log, c, "awake", [&] { c.awake(); });
    // Checked afresh because awake() may have disabled or destroyed the component, deactivated its
    // object, or already led to on_enable.
    if (c.m_enabled && !c.m_destroyed && !c.m_enabled_called && c.m_owner->active_in_hierarchy()) {
        c.m_enabled_called = true;
        guarded(*m_log, c, "on_enable", [&] { c.on_enable(); });
    }
    // Queued even when disabled; run_starts holds it back until it is enabled and active.
    m_pending_start.push_back(&c);
}

void Engine::end_build() {
    // The list is moved out because an awake() may instantiate, which fills m_pending_awake and
    // ends a build of its own. A component queued twice does no harm, since awaken() ignores one
    // already awoken.
    auto pending = std::move(m_pending_awake);
    m_pending_awake.clear();
    for (Component* c : pending) awaken(*c);
}

void Engine::on_activation_changed(GameObject& g, bool active) {
    // Goes by index because a hook may add a component to this object and so reallocate the
    // vector. Children are not visited here.
    for (std::size_t i = 0; i < g.m_components.size(); ++i) {
        Component& c = *g.m_components[i];
        c.m_owner_active = active;
        c.refresh_runs();
        if (c.m_destroyed) continue;
        if (active) {
            if (!c.m_awoken) {
                // Inside a build the awake waits for the build's end like every other.
                if (m_build_depth == 0)
                    awaken(c);
                else
                    m_pending_awake.push_back(&c);
            } else if (c.m_enabled && !c.m_enabled_called) {
                c.m_enabled_called = true;
                guarded(*m_log, c, "on_enable", [&] { c.on_enable(); });
            }
        } else {
            // m_enabled_called pairs the hooks: on_disable runs only after an on_enable, and
            // changing the flag before each call stops a nested change from repeating it.
            if (c.m_enabled_called) {
                c.m_enabled_called = false;
                guarded(*m_log, c, "on_disable", [&] { c.on_disable(); });
            }
            // Deactivation stops the component's routines; its timed calls are cancelled only in
            // destroy_component_now.
            m_scheduler.stop_all(&c);
        }
    }
}

void Engine::run_starts() {
    // Components created by a start() go into the emptied member list and so wait for the next
    // frame.
    auto pending = std::move(m_pending_start);
    m_pending_start.clear();
    std::vector<Component*> later;
    for (Component* c : pending) {
        if (c->m_destroyed || c->m_started) continue;
        if (!c->is_active_and_enabled()) {
            later.push_back(c);  // starts when it is first enabled and active
            continue;
        }
        // Marked before start() runs, so a start() that throws is logged once and not tried again
        // next frame.
        c->m_started = true;
        c->refresh_runs();
        guarded(*m_log, *c, "start", [&] { c->start(); });
    }
    // Held-back components go in front of newer ones. If A is disabled and B's start() creates C,
    // the list becomes A, C.
    m_pending_start.insert(m_pending_start.begin(), later.begin(), later.end());
}

void Engine::run_frame_calls(const std::vector<FrameCall>& list, const char* name) {
    // By index over the ones present now: components created by a frame call join the
    // list at its end and are not started yet; destroyed ones stay until the end of the
    // frame and are skipped.
    // One try around the whole walk rather than one per call: a fault logs, skips that
    // component and walks on, and the loop itself keeps nothing alive for a handler.
    const std::size_t n = list.size();
    std::size_t i = 0;
    while (i < n) {
        try {
            for (; i < n; ++i) {
                // Copied out because the call may create components, and the list's growth would
                // invalidate a reference into it.
                const FrameCall fc = list[i];
                if (fc.component->runs_frame_calls()) fc.call(*fc.component);
            }
        } catch (const std::exception& e) {
            m_log->error("{} in {} of {}: {}", "Exception", name, list[i].component->game_object().name(), e.what());
            // Steps past the component that threw. With three entries and a fault at index 1, the
            // walk resumes at 2; without this it would call index 1 again and might never end.
            ++i;
        }
    }
}

// ---- destroying ----

void Engine::destroy_component_now(Component& c) {
    if (c.m_destroyed) return;
    // Each closing hook needs its opening one: on_disable follows on_enable and on_destroy follows
    // awake, so a component that was never awoken gets neither.
    if (c.m_enabled_called) {
        c.m_enabled_called = false;
        guarded(*m_log, c, "on_disable", [&] { c.on_disable(); });
    }
    if (c.m_awoken) guarded(*m_log, c, "on_destroy", [&] { c.on_destroy(); });
    c.m_destroyed = true;
    c.refresh_runs();
    m_scheduler.stop_all(&c);
    // Its timed calls would never run; dropping them keeps is_invoking honest for a new
    // component that happens to reuse the address.
    m_scheduler.cancel_invoke(&c);
    c.end_life();
    // The call lists still point at this component; compact_components takes it out once the walks
    // over them are done.
    m_components_dirty = true;
}

void Engine::destroy_now(GameObject& g) {
    if (!g.alive()) return;
    // Children first, so a parent's on_destroy still finds its tree's state settled.
    while (!g.m_children.empty()) {
        // The recursive call removes the child from m_children, which is what brings the loop to
        // its end. Children added by an on_destroy are taken too.
        GameObject& last = *g.m_children.back();
        destroy_now(last);
    }
    // Systems are told while the object's components are still in place.
    for (auto& s : m_systems) s->on_object_destroyed(g);
    // By index: an on_destroy may add a component to its own object.
    for (std::size_t i = 0; i < g.m_components.size(); ++i) destroy_component_now(*g.m_components[i]);
    g.end_life();
    auto& list = g.m_parent ? g.m_parent->m_children : m_roots;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &g) {
            // Moving the owner into the graveyard keeps g valid for the rest of this function and
            // for raw pointers still held in the queues and call lists.
            m_graveyard.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    g.m_parent = nullptr;
}

void Engine::flush_destroys() {
    // Repeats because on_disable and on_destroy may call destroy(). Each round works on moved-out
    // lists, so new requests go to the next round.
    while (!m_destroy_objects.empty() || !m_destroy_components.empty()) {
        auto comps = std::move(m_destroy_components);
        m_destroy_components.clear();
        for (Component* c : comps) {
            destroy_component_now(*c);
            auto& list = c->m_owner->m_components;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    // Kept here rather than freed, since the call lists are not compacted until
                    // the loop is over.
                    m_dead_components.push_back(std::move(*it));
                    list.erase(it);
                    break;
                }
        }
        auto objects = std::move(m_destroy_objects);
        m_destroy_objects.clear();
        for (GameObject* g : objects)
            if (g->alive()) destroy_now(*g);
    }
    compact_components();
}

void Engine::compact_components() {
    if (!m_components_dirty) return;
    m_components_dirty = false;
    // These tests read the components themselves, so this has to run before release_graveyard
    // frees any. Erasing keeps the creation order of the rest.
    std::erase_if(m_components, [](Component* c) { return c->m_destroyed; });
    auto gone = [](const FrameCall& fc) { return fc.component->m_destroyed; };
    std::erase_if(m_fixed_update_calls, gone);
    std::erase_if(m_update_calls, gone);
    std::erase_if(m_late_update_calls, gone);
    std::erase_if(m_pending_start, [](Component* c) { return c->m_destroyed; });
    std::erase_if(m_pending_awake, [](Component* c) { return c->m_destroyed; });
}

void Engine::release_graveyard() {
    // A destroyed object's memory stays while anything (a pending lookup) still shares
    // one of its components.
    std::erase_if(m_graveyard, [](const std::shared_ptr<GameObject>& g) { return !g->shared_elsewhere(); });
    // A count of 1 is this list's own share; a component shared elsewhere stays for a later
    // frame's pass.
    std::erase_if(m_dead_components, [](const std::shared_ptr<Component>& c) { return c.use_count() == 1; });
}

// ---- scenes ----

void Engine::load_scene_now(int index) {
    // Collected first because destroy_now erases from m_roots, which would break a loop over it.
    std::vector<GameObject*> doomed;
    for (auto& r : m_roots)
        if (!r->m_persistent) doomed.push_back(r.get());
    for (GameObject* g : doomed) destroy_now(*g);
    // on_destroy calls during the teardown may have asked for more destroys; settle them
    // now, while every target's memory is still held, not next frame.
    flush_destroys();
    m_fixed_accumulator = 0.0;
    m_scenes.m_active = index;
    // The whole scene is one build, so an awake() can find objects that the builder created after
    // its own. Their start() waits for the next frame.
    ++m_build_depth;
    m_scenes.m_scenes[static_cast<std::size_t>(index)].builder(*this);
    if (--m_build_depth == 0) end_build();
    for (auto& s : m_systems) s->on_scene_loaded();
    m_log->info("Scene loaded: {} ({})", m_scenes.name_of(index), index);
}

// ---- the frame ----

int Engine::add_before_frame(std::function<void()> hook) {
    // The counter is shared with the app state listeners, so one id never names both a hook and a
    // listener.
    int id = m_next_hook++;
    m_before_frame.emplace_back(id, std::move(hook));
    return id;
}

void Engine::remove_before_frame(int id) {
    std::erase_if(m_before_frame, [id](auto& p) { return p.first == id; });
}

int Engine::add_app_state_listener(std::function<void(bool)> listener) {
    int id = m_next_hook++;
    m_app_state_listeners.emplace_back(id, std::move(listener));
    return id;
}

void Engine::set_background(bool background) {
    if (background == m_background) return;
    m_background = background;
    m_audio.set_paused(background);
    if (background) {
        // Presses in progress are dropped, so none is still held when the application comes back.
        m_input.reset();
        m_ui.cancel_presses();
    } else {
        m_resumed = true;
    }
    for (auto& [id, l] : m_app_state_listeners) l(background);
}

void Engine::step(double real_dt) {
    if (m_shut_down) return;
    if (real_dt < 0) real_dt = 0;
    m_dispatcher.bind_main_thread();
    if (m_virtual_clock) m_virtual_clock->advance(real_dt);

    // 1. services and posted work
    for (auto& [id, hook] : m_before_frame) hook();
    m_dispatcher.run_pending();
    if (m_background) return;

    double dt = std::min(real_dt, Time::max_delta);
    if (m_resumed) {
        // Whatever the window measured across the pause, play resumes with a short frame.
        dt = std::min(dt, 1.0 / 60.0);
        m_resumed = false;
    }
    m_time.frame += 1;
    m_time.unscaled_delta = dt;
    m_time.unscaled_time += dt;
    m_time.delta = dt * std::max(0.0, m_time.time_scale);
    m_time.time += m_time.delta;

    // 2. input (the UI's hit test reads last frame's layout at this frame's screen size)
    m_ui.set_screen(m_input.screen_size());
    m_input.begin_frame();

    // 3. starts
    run_starts();

    // 4. fixed steps
    m_fixed_accumulator += m_time.delta;
    int steps = 0;
    while (m_fixed_accumulator + step_epsilon >= Time::fixed_delta && steps < max_fixed_steps_per_frame) {
        m_fixed_accumulator -= Time::fixed_delta;
        ++steps;
        m_time.fixed_time += Time::fixed_delta;
        m_time.in_fixed_step = true;
        run_frame_calls(m_fixed_update_calls, "fixed_update");
        for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->fixed_step(Time::fixed_delta);
        for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->after_fixed_step();
        m_time.in_fixed_step = false;
    }
    if (steps == max_fixed_steps_per_frame) m_fixed_accumulator = 0.0;

    // 5. frame calls, 6. UI
    run_frame_calls(m_update_calls, "update");
    m_ui.dispatch(*this);

    // 7. timed calls and routines
    m_scheduler.run_due();

    // 8. systems and tweens
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->frame_update(m_time.delta);
    m_tweens->advance(m_time.delta);

    // 9. late frame calls
    run_frame_calls(m_late_update_calls, "late_update");
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->late_frame(m_time.delta);
    m_audio.advance(dt);

    // 10. draw
    if (m_draw_hook) m_draw_hook();

    // 11. end of frame, 12. destroys
    m_scheduler.run_end_of_frame();
    flush_destroys();

    // 13. scene load
    const bool loading = m_scenes.m_pending.has_value();
    if (loading) {
        int index = *m_scenes.m_pending;
        m_scenes.m_pending.reset();
        load_scene_now(index);
    }

    // 14. save point
    m_store->save();
    release_graveyard();
    if (loading) return_free_memory();
}

void Engine::return_free_memory() {
#ifdef __GLIBC__
    // The scene just gone leaves its memory free in the middle of the heap, where the
    // allocator keeps it for good; the next scene's pieces then settle elsewhere, and over
    // hundreds of levels the heap's touched pages creep up. Handing the free pages back
    // after each load keeps a long run's memory where its largest scene puts it.
    malloc_trim(0);
#endif
}

// ---- SceneManager ----

int SceneManager::add_scene(std::string name, Builder builder) {
    m_scenes.push_back({std::move(name), std::move(builder)});
    return scene_count() - 1;
}

// With duplicate names the lowest index wins.
std::optional<int> SceneManager::index_of(std::string_view name) const {
    for (std::size_t i = 0; i < m_scenes.size(); ++i)
        if (m_scenes[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

bool SceneManager::load(int index) {
    if (!has_index(index)) {
        m_engine.log().error("Scene with build index {} is not in the build ({} scenes); the current scene stays",
                             index, scene_count());
        return false;
    }
    // Only a request: step() loads the scene near the end of the frame. Calling load(1) and then
    // load(2) in one frame loads scene 2 alone.
    m_pending = index;
    return true;
}

bool SceneManager::load(std::string_view name) {
    auto index = index_of(name);
    if (!index) {
        m_engine.log().error("Scene '{}' is not in the build; the current scene stays", name);
        return false;
    }
    m_pending = *index;
    return true;
}

}  // namespace nf
