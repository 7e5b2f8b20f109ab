/*
 * Gathers channels, parameters, clips, states and transitions by name, and turns the names into
 * indices and clip pointers on the first states(), transitions() or default_state() call after a
 * change. Changes that affect that result clear m_resolved, and resolve() then rebuilds it whole,
 * so a transition may be added before the states it names. problems() checks the same names and
 * describes the ones that fail, where resolve() drops them or falls back without a word.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>

#include "engine/scene/transform.h"

namespace nf {

glm::quat euler(float x_deg, float y_deg, float z_deg) { return quat_from_euler({x_deg, y_deg, z_deg}); }

// The index returned is the bone's place in a Pose. Channels are only appended, so an index a clip
// captured stays valid: a first name gets 0, a second 1, and the first name asked again gives 0.
// The resolved form holds no channels, so m_resolved is left alone.
int AnimatorController::channel(std::string_view bone) {
    for (std::size_t i = 0; i < m_channels.size(); ++i)
        if (m_channels[i] == bone) return static_cast<int>(i);
    m_channels.emplace_back(bone);
    return static_cast<int>(m_channels.size()) - 1;
}

void AnimatorController::add_parameter(std::string name, ParamType type, float default_value) {
    // A trigger starts unset whatever default was passed.
    m_params.push_back({std::move(name), type, type == ParamType::trigger ? 0.0f : default_value});
    m_resolved = false;
}

void AnimatorController::add_clip(AnimationClip clip) {
    // Events end up in time order; std::sort does not promise to keep the added order of events
    // that share a time.
    std::sort(clip.events.begin(), clip.events.end(),
              [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    // A clip with a known name is overwritten in place, so pointers handed out by clip() keep
    // pointing at a live clip with the new content.
    for (auto& c : m_clips)
        if (c->name == clip.name) {
            *c = std::move(clip);
            m_resolved = false;
            return;
        }
    m_clips.push_back(std::make_unique<AnimationClip>(std::move(clip)));
    m_resolved = false;
}

void AnimatorController::add_state(AnimatorState state) {
    // A default named before the first state was added is kept.
    if (m_states.empty() && m_default.empty()) m_default = state.name;
    m_states.push_back(std::move(state));
    m_resolved = false;
}

void AnimatorController::set_default_state(std::string_view state) {
    m_default = std::string(state);
    m_resolved = false;
}

void AnimatorController::add_transition(AnimatorTransition transition) {
    m_transitions.push_back(std::move(transition));
    m_resolved = false;
}

const AnimationClip* AnimatorController::clip(std::string_view name) const {
    for (auto& c : m_clips)
        if (c->name == name) return c.get();
    return nullptr;
}

float AnimatorController::clip_length(std::string_view name) const {
    const AnimationClip* c = clip(name);
    return c ? c->length : 0.0f;
}

int AnimatorController::parameter_index(std::string_view name) const {
    for (std::size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::state_index(std::string_view name) const {
    for (std::size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> AnimatorController::problems() const {
    std::vector<std::string> out;
    for (auto& s : m_states) {
        if (!clip(s.clip)) out.push_back("state '" + s.name + "' plays a missing clip '" + s.clip + "'");
        if (!s.blend_parameter.empty()) {
            const int p = parameter_index(s.blend_parameter);
            // The p < 0 test must come first, as it guards the index into m_params.
            if (p < 0 || m_params[static_cast<std::size_t>(p)].type != ParamType::number)
                out.push_back("state '" + s.name + "' blends by '" + s.blend_parameter + "', which is no float parameter");
            if (!clip(s.blend_clip)) out.push_back("state '" + s.name + "' blends to a missing clip '" + s.blend_clip + "'");
        }
    }
    for (auto& t : m_transitions) {
        if (!t.from.empty() && state_index(t.from) < 0) out.push_back("a transition leaves a missing state '" + t.from + "'");
        if (state_index(t.to) < 0) out.push_back("a transition goes to a missing state '" + t.to + "'");
        for (auto& c : t.conditions) {
            const int p = parameter_index(c.parameter);
            if (p < 0) {
                out.push_back("a transition to '" + t.to + "' tests a missing parameter '" + c.parameter + "'");
                continue;
            }
            const ParamType type = m_params[static_cast<std::size_t>(p)].type;
            const bool wants_trigger = c.mode == Condition::Mode::trigger;
            // Only a mix-up between triggers and the other kinds is reported; a greater test on a
            // boolean parameter passes.
            if (wants_trigger != (type == ParamType::trigger))
                out.push_back("a transition to '" + t.to + "' tests '" + c.parameter + "' as the wrong kind of parameter");
        }
    }
    if (!m_states.empty() && state_index(m_default) < 0) out.push_back("the default state '" + m_default + "' is missing");
    return out;
}

void AnimatorController::resolve() const {
    if (m_resolved) return;
    m_rstates.clear();
    m_rtransitions.clear();
    // Each state is kept, even with a null clip, so an index from state_index() fits m_rstates as
    // well. Users of the list must expect null clips.
    for (auto& s : m_states)
        m_rstates.push_back({s.name, clip(s.clip), s.speed, s.blend_parameter.empty() ? -1 : parameter_index(s.blend_parameter),
                             s.blend_clip.empty() ? nullptr : clip(s.blend_clip)});
    for (auto& t : m_transitions) {
        ResolvedTransition r{t.from.empty() ? -1 : state_index(t.from), state_index(t.to), {}, t.has_exit_time,
                             t.exit_time, t.duration, t.can_transition_to_self};
        // In the resolved form a from of -1 means any state, so a transition whose named source is
        // missing has to be dropped here or it would fire from everywhere.
        if (r.to < 0 || (!t.from.empty() && r.from < 0)) continue;  // reported by problems()
        bool ok = true;
        for (auto& c : t.conditions) {
            const int p = parameter_index(c.parameter);
            // One unknown parameter discards the whole transition; without its condition it could
            // be taken too easily.
            if (p < 0) ok = false;
            r.conditions.push_back({p, c.mode, c.threshold});
        }
        if (ok) m_rtransitions.push_back(std::move(r));
    }
    m_rdefault = state_index(m_default);
    // A missing default falls back to the first state, so -1 is left only when there are no
    // states.
    if (m_rdefault < 0 && !m_states.empty()) m_rdefault = 0;
    m_resolved = true;
}

// The reference is to the cache itself: after a later change, the next read refills it and earlier
// element pointers are no longer valid.
const std::vector<AnimatorController::ResolvedState>& AnimatorController::states() const {
    resolve();
    return m_rstates;
}

const std::vector<AnimatorController::ResolvedTransition>& AnimatorController::transitions() const {
    resolve();
    return m_rtransitions;
}

int AnimatorController::default_state() const {
    resolve();
    return m_rdefault;
}

}  // namespace nf
