#pragma once
// Plays an AnimatorController on the bones below its object.
//
// When: the animator advances in late_update (after the frame calls, routines and
// tweens of the frame) by the frame's scaled time, so the pose a frame shows is the
// one its game code asked for; kinematic bone bodies then take that pose at the next
// fixed step. A disabled animator (set_enabled(false)) does nothing, so the bones keep
// the pose they had: a released ragdoll's bodies are then free to move them.
//
// Bones are found by name among the object's descendants (or the object itself) the
// first time the animator runs; a channel with no such bone is skipped.
//
// Clip events: when the current state's clip passes an event's time, every handler
// registered with on_event under the event's name is called, in registration order,
// inside late_update. An event nobody handles is logged once.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/scene/game_object.h"

namespace nf {

class Animator final : public Component {
public:
    NF_CLONEABLE(Animator)
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> c) : controller(std::move(c)) {}
    Animator(const Animator& other);  // controller, speed and parameter values; starts afresh

    std::shared_ptr<const AnimatorController> controller;
    float speed = 1.0f;  // playback rate of everything

    // Parameters. Naming one the controller does not have is logged once and ignored.
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    void set_float(std::string_view name, float value);
    float get_float(std::string_view name) const;
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    bool is_trigger_set(std::string_view name) const;

    float clip_length(std::string_view clip) const;
    const std::string& current_state() const;
    float state_time() const { return m_time; }  // seconds in the current state
    float normalized_time() const;               // in clip lengths
    bool in_transition() const { return m_fading; }
    // Jumps to a state at once (no cross-fade).
    void play(std::string_view state, float normalized_time = 0.0f);

    // Called when a clip passes an event named `name`.
    void on_event(std::string name, std::function<void()> handler);

    // One update: time, events, transitions, pose. late_update calls it.
    void advance(float dt);
    // Finds the bones again (after the hierarchy changed) and takes their current local
    // transforms as the rest pose.
    void rebind();

    void late_update() override;

private:
    struct Binding {
        Handle<GameObject> bone;
        glm::vec3 rest_position{0.0f};
        glm::quat rest_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void bind(bool keep_rest);
    bool prepare_values() const;
    bool prepare();
    int param(std::string_view name, ParamType type, const char* use) const;
    void enter(int state, float normalized);
    void fire_events(const AnimationClip& clip, float from, float to, bool inclusive);
    void take_transitions();
    void sample_into(int state, float time, Pose& out) const;
    void apply();

    const AnimatorController* m_bound_for = nullptr;   // bones found for this controller
    mutable const AnimatorController* m_values_for = nullptr;  // parameter values belong to this one
    std::vector<Binding> m_bones;
    std::vector<Binding> m_rest;  // a copy's rest pose, taken from the original
    mutable std::vector<float> m_values;  // per controller parameter
    std::vector<std::pair<std::string, std::function<void()>>> m_handlers;
    mutable std::vector<std::string> m_reported;  // names already logged
    int m_state = -1;
    float m_time = 0.0f;
    bool m_entered = false;  // the first update in this state includes time 0
    bool m_fading = false;
    float m_fade = 0.0f;
    float m_fade_duration = 0.0f;
    Pose m_pose, m_from, m_scratch;
    mutable Pose m_blend;
};

}  // namespace nf
