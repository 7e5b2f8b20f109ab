#pragma once
// A small animation state machine described in code, shared by every Animator of one
// figure kind (it is read-only once animators use it).
//
//   auto c = std::make_shared<nf::AnimatorController>("runner");
//   const int leg = c->channel("UpperLeg_L");             // a bone, by object name
//   c->add_parameter("isRun", nf::ParamType::boolean);
//   c->add_clip({"run", 0.6f, true, {}, [leg](const nf::ClipSample& s, nf::Pose& p) {
//       p[leg].rotation = nf::euler(-40.0f * std::sin(s.phase()), 0, 0); }});
//   c->add_state({"idle", "idle"});                       // the first state is the default
//   c->add_state({"run", "run"});
//   c->add_transition({"idle", "run", {nf::Condition::is_true("isRun")}});
//
// Clips are procedural: a function that poses the controller's channels for a time.
// A pose is an offset from each bone's rest pose (the pose the bone had when the
// animator first bound it): local rotation = rest rotation * pose rotation, local
// position = rest position + pose offset. Every channel the controller names is
// written every frame, so a clip that leaves a channel alone puts it back at rest.
//
// Transitions: checked once per update, "any state" ones (from = "") first, then those
// of the current state, each list in the order added; the first whose conditions all
// hold (and whose exit time has come, if it has one) is taken. Triggers named in its
// conditions are consumed when it is taken; a trigger nothing consumes stays set.
// A transition cross-fades from the pose shown when it was taken over `duration`.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace nf {

class Animator;

struct BonePose {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 offset{0.0f};
};
using Pose = std::vector<BonePose>;  // one per controller channel

// Rotation from Euler degrees, in the engine's order (see transform.h).
glm::quat euler(float x_deg, float y_deg, float z_deg);

struct ClipSample {
    float time = 0.0f;    // seconds into the clip (a looping clip's time wraps)
    float length = 1.0f;  // the clip's length
    const Animator* animator = nullptr;  // for parameter reads; may be null
    float normalized() const { return length > 0.0f ? time / length : 0.0f; }
    // 0 .. 2 pi over one clip length, for sine-driven cycles.
    float phase() const { return normalized() * 6.28318530718f; }
};

struct ClipEvent {
    float time = 0.0f;  // seconds into the clip
    std::string name;   // the handler registered on the animator under this name is called
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = true;     // a clip that does not loop holds its last pose
    std::vector<ClipEvent> events;
    std::function<void(const ClipSample&, Pose&)> sample;
};

enum class ParamType { boolean, trigger, number };

struct Condition {
    enum class Mode { if_true, if_false, greater, less, trigger };
    std::string parameter;
    Mode mode = Mode::if_true;
    float threshold = 0.0f;
    static Condition is_true(std::string p) { return {std::move(p), Mode::if_true, 0.0f}; }
    static Condition is_false(std::string p) { return {std::move(p), Mode::if_false, 0.0f}; }
    static Condition greater(std::string p, float t) { return {std::move(p), Mode::greater, t}; }
    static Condition less(std::string p, float t) { return {std::move(p), Mode::less, t}; }
    static Condition trigger(std::string p) { return {std::move(p), Mode::trigger, 0.0f}; }
};

struct AnimatorTransition {
    std::string from;  // "" = any state
    std::string to;
    std::vector<Condition> conditions;  // all must hold
    bool has_exit_time = false;
    float exit_time = 1.0f;      // in clip lengths of the current state (1 = one full play)
    float duration = 0.15f;      // cross-fade seconds
    bool can_transition_to_self = false;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    std::string clip;
    float speed = 1.0f;
    // Optional blend: the pose goes from `clip` (parameter 0) to `blend_clip` (1) with
    // the float parameter `blend_parameter`.
    std::string blend_parameter;
    std::string blend_clip;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = {}) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    // The channel of a bone (an object in the animator's hierarchy, by name), added on
    // first use.
    int channel(std::string_view bone);
    const std::vector<std::string>& channels() const { return m_channels; }

    void add_parameter(std::string name, ParamType type, float default_value = 0.0f);
    void add_clip(AnimationClip clip);
    void add_state(AnimatorState state);  // the first state added is the default one
    void set_default_state(std::string_view state);
    void add_transition(AnimatorTransition transition);

    const AnimationClip* clip(std::string_view name) const;
    // Seconds; 0 for a clip the controller does not have.
    float clip_length(std::string_view name) const;

    // Names that do not resolve (a state's clip, a transition's state or parameter);
    // empty when the controller is sound. Animators log these once.
    std::vector<std::string> problems() const;

    // ---- resolved form, for the Animator ----
    struct Param {
        std::string name;
        ParamType type;
        float default_value;
    };
    struct ResolvedCondition {
        int parameter;
        Condition::Mode mode;
        float threshold;
    };
    struct ResolvedTransition {
        int from;  // -1: any state
        int to;
        std::vector<ResolvedCondition> conditions;
        bool has_exit_time;
        float exit_time;
        float duration;
        bool can_transition_to_self;
    };
    struct ResolvedState {
        std::string name;
        const AnimationClip* clip;
        float speed;
        int blend_parameter;  // -1: none
        const AnimationClip* blend_clip;
    };
    const std::vector<Param>& parameters() const { return m_params; }
    int parameter_index(std::string_view name) const;
    int state_index(std::string_view name) const;
    const std::vector<ResolvedState>& states() const;
    const std::vector<ResolvedTransition>& transitions() const;
    int default_state() const;

private:
    void resolve() const;

    std::string m_name;
    std::vector<std::string> m_channels;
    std::vector<Param> m_params;
    std::vector<std::unique_ptr<AnimationClip>> m_clips;  // stable addresses
    std::vector<AnimatorState> m_states;
    std::vector<AnimatorTransition> m_transitions;
    std::string m_default;
    // Resolved on first use after a change.
    mutable bool m_resolved = false;
    mutable std::vector<ResolvedState> m_rstates;
    mutable std::vector<ResolvedTransition> m_rtransitions;
    mutable int m_rdefault = -1;
};

}  // namespace nf
