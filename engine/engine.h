#pragma once
// The engine: owns the scene tree, time, routines, tweens, input, store, log and the
// models the window frontend draws and plays. One frame is one call of step().
//
// Frame order (the contract every component relies on):
//   1. work posted to the main-loop dispatcher (before-frame hooks first: services pump
//      their worker threads here, so an event due at a frame arrives before it runs)
//   2. input is sampled (queued pointer events become this frame's state; a press that
//      begins on a visible interactive control belongs to the UI alone, see Input)
//   3. start() for every component that has not started yet (created last frame or
//      during the previous scene load)
//   4. zero or more fixed steps of 0.02 s: fixed_update() on every component, then each
//      system's fixed_step (physics simulation), then after_fixed_step (trigger enters)
//   5. update() on every active, enabled component, in creation order
//   6. UI dispatch of this frame's pointer events (buttons, joystick)
//   7. timed calls and routines that are due (by due time, then scheduling order)
//   8. systems' frame_update (navigation agents), then tweens advance
//   9. late_update(), then systems' late_frame (particles, audio voices)
//  10. the draw hook (window frontend)
//  11. end-of-frame routines
//  12. deferred destroys
//  13. a deferred scene load (builds the new scene: awake + on_enable for all of it)
//  14. the store's save point (one transaction)
// Components created during a frame get awake/on_enable at once (outside builds) and
// start at step 3 of the next frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/dispatcher.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/render/render_settings.h"
#include "engine/routine/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/system.h"
#include "engine/scene/template.h"
#include "engine/store/key_value_store.h"
#include "engine/time/time.h"
#include "engine/ui/ui_system.h"

namespace nf {

class TweenManager;

struct EngineOptions {
    std::unique_ptr<KeyValueStore> store;  // nullptr: an in-memory store
    std::unique_ptr<Clock> clock;          // nullptr: a virtual clock
    std::shared_ptr<Log> log;              // nullptr: a log without console
    std::uint64_t seed = 1;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- services ----
    Log& log() { return *m_log; }
    std::shared_ptr<Log> shared_log() { return m_log; }
    Clock& clock() { return *m_clock; }
    // The virtual clock, or nullptr when the engine runs on the system clock.
    VirtualClock* virtual_clock() { return m_virtual_clock; }
    MainLoopDispatcher& dispatcher() { return m_dispatcher; }
    Random& random() { return m_random; }
    KeyValueStore& store() { return *m_store; }
    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    Input& input() { return m_input; }
    SceneManager& scenes() { return m_scenes; }
    Scheduler& scheduler() { return m_scheduler; }
    TweenManager& tweens() { return *m_tweens; }
    AudioSystem& audio() { return m_audio; }
    RenderSettings& render_settings() { return m_render; }
    UiSystem& ui() { return m_ui; }

    // A system of type T, created on first use (physics, navigation…).
    template <class T>
    T& system() {
        auto key = std::type_index(typeid(T));
        auto it = m_system_index.find(key);
        if (it != m_system_index.end()) return static_cast<T&>(*m_systems[it->second]);
        m_systems.push_back(std::make_unique<T>(*this));
        m_system_index.emplace(key, m_systems.size() - 1);
        return static_cast<T&>(*m_systems.back());
    }
    template <class T>
    T* find_system() {
        auto it = m_system_index.find(std::type_index(typeid(T)));
        return it == m_system_index.end() ? nullptr : static_cast<T*>(m_systems[it->second].get());
    }

    // ---- objects ----
    GameObject* create_object(std::string_view name, GameObject* parent = nullptr);
    // Builds a copy of the template under `parent` (nullptr: scene root).
    GameObject* instantiate(const Template& t, GameObject* parent = nullptr);
    GameObject* instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                            GameObject* parent = nullptr);
    // Copies a live object and its subtree: cloneable components are copied, handles
    // pointing inside the subtree are remapped to the copy.
    GameObject* clone(const GameObject& original, GameObject* parent = nullptr);
    // Deferred to the end of the frame.
    void destroy(GameObject* object);
    void destroy(Component* component);
    // The object (a root) survives scene loads.
    void dont_destroy_on_load(GameObject* object);

    // First active object with this name / tag, in hierarchy order; nullptr if none.
    GameObject* find(std::string_view name) const;
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    // First component of type T on an active object, in hierarchy order (a disabled
    // component is still found, as by get_component_in_children).
    template <class T>
    T* find_component() const {
        for (auto& root : m_roots)
            if (auto* t = root->get_component_in_children<T>(false)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> find_components(bool include_inactive = false) const {
        std::vector<T*> out;
        for (auto& root : m_roots) {
            auto part = root->get_components_in_children<T>(include_inactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return m_roots; }

    // ---- detached main-loop tasks ----
    // Starts a routine that no component owns: it runs on the main loop until it ends,
    // is stopped through scheduler().stop(id), or the engine shuts down. Its scene may
    // be unloaded first, so it must hold what it writes by shared_ptr (pass
    // Component::shared_self<T>() as a parameter, never capture `this`). Wall-clock waits
    // (wait_wall_seconds) read clock(), which is virtual in headless runs.
    RoutineId spawn(Routine routine, std::string name = {});

    // ---- the frame ----
    // Runs one frame of `real_dt` seconds (the headless driver passes a fixed value).
    void step(double real_dt);
    // Runs before each frame's dispatcher drain; returns an id for remove_before_frame.
    int add_before_frame(std::function<void()> hook);
    void remove_before_frame(int id);
    void set_draw_hook(std::function<void()> hook) { m_draw_hook = std::move(hook); }

    // Application state. In the background the engine stops advancing: no game time,
    // routines, tweens, physics or frame calls; only posted work still runs (so services
    // hear about the change). The first frame after the return is a normal short frame.
    void set_background(bool background);
    bool in_background() const { return m_background; }
    // Fired on the main loop when set_background changes the state.
    int add_app_state_listener(std::function<void(bool background)> listener);

    // Saves the store and frees the scene (also done by the destructor).
    void shutdown();

    // True inside a scene build or template instantiation (awake is deferred).
    bool building() const { return m_build_depth > 0; }

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    void register_component(Component& c);
    void awaken(Component& c);
    void on_activation_changed(GameObject& g, bool active);
    struct FrameCall {
        Component* component;
        void (*call)(Component&);
    };
    void run_frame_calls(const std::vector<FrameCall>& list, const char* name);
    void release_graveyard();
    void return_free_memory();
    void run_starts();
    void flush_destroys();
    void destroy_now(GameObject& g);
    void destroy_component_now(Component& c);
    void load_scene_now(int index);
    void end_build();
    void compact_components();

    std::shared_ptr<Log> m_log;
    std::unique_ptr<Clock> m_clock;
    VirtualClock* m_virtual_clock = nullptr;
    std::unique_ptr<KeyValueStore> m_store;
    MainLoopDispatcher m_dispatcher;
    Random m_random;
    Time m_time;
    Input m_input;
    SceneManager m_scenes;
    Scheduler m_scheduler;
    std::unique_ptr<TweenManager> m_tweens;
    AudioSystem m_audio;
    RenderSettings m_render;
    UiSystem m_ui;
    std::vector<std::unique_ptr<EngineSystem>> m_systems;
    std::unordered_map<std::type_index, std::size_t> m_system_index;

    std::shared_ptr<ComponentPool> m_component_pool = std::make_shared<ComponentPool>();
    std::vector<std::shared_ptr<GameObject>> m_roots;
    std::vector<std::shared_ptr<GameObject>> m_graveyard;        // destroyed, still shared
    std::vector<std::shared_ptr<Component>> m_dead_components;
    std::vector<Component*> m_components;       // creation order
    // Those that override each frame hook, in creation order (see FrameCalls).
    std::vector<FrameCall> m_fixed_update_calls;
    std::vector<FrameCall> m_update_calls;
    std::vector<FrameCall> m_late_update_calls;
    std::vector<Component*> m_pending_start;
    std::vector<Component*> m_pending_awake;    // inside builds
    std::vector<GameObject*> m_destroy_objects;
    std::vector<Component*> m_destroy_components;
    int m_build_depth = 0;
    bool m_components_dirty = false;
    double m_fixed_accumulator = 0.0;
    bool m_background = false;
    bool m_resumed = false;
    bool m_shut_down = false;
    std::vector<std::pair<int, std::function<void()>>> m_before_frame;
    std::vector<std::pair<int, std::function<void(bool)>>> m_app_state_listeners;
    int m_next_hook = 1;
    std::function<void()> m_draw_hook;
};

}  // namespace nf
