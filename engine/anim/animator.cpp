/*
 * Plays a controller's state machine on a hierarchy of named bones. Each late update moves the
 * current state's clip on, fires the events it passed, takes at most one transition, samples a
 * pose and writes it to the bones relative to their rest pose. Parameters set by name land in one
 * array of floats, which transitions and blends read by index. Binding is lazy: the first advance
 * or play after the controller pointer changes looks the bones up again and enters the default
 * state. Bones, rest poses and pose buffers all share the controller's channel order.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace nf {

// The parameter values are copied together with the controller they belong to, so the copy keeps
// them instead of resetting to defaults. Event handlers, the current state and a running fade are
// not carried over.
Animator::Animator(const Animator& other)
    : Component(other),
      controller(other.controller),
      speed(other.speed),
      m_values_for(other.m_values_for),
      m_values(other.m_values) {
    // A copy of a posed figure must not take that pose as its rest: it keeps the
    // original's rest pose and finds its own bones.
    m_rest = other.m_rest;
    // A non-empty m_rest means the source is itself a copy that has not bound yet, so its
    // inherited rest is passed on. Otherwise the rest comes from the source's bindings, without
    // their bone handles.
    if (m_rest.empty())
        for (auto& b : other.m_bones) m_rest.push_back({{}, b.rest_position, b.rest_rotation});
}

// ---- parameters ----

bool Animator::prepare_values() const {
    if (!controller) return false;
    // Values run parallel to the controller's parameter list. A different controller makes the old
    // indices meaningless, so everything restarts from its defaults.
    if (m_values_for != controller.get()) {
        m_values.clear();
        for (auto& p : controller->parameters()) m_values.push_back(p.default_value);
        m_values_for = controller.get();
    }
    return true;
}

// Turns a name into an index into m_values, or -1 when the controller is missing, the name is
// unknown or the type differs. Setters then do nothing and getters return false or zero.
int Animator::param(std::string_view name, ParamType type, const char* use) const {
    if (!prepare_values()) {
        if (std::find(m_reported.begin(), m_reported.end(), "") == m_reported.end()) {
            m_reported.emplace_back();
            engine().log().error("Animator on {} has no controller; {} '{}' is ignored", game_object().name(), use, name);
        }
        return -1;
    }
    const int i = controller->parameter_index(name);
    if (i >= 0 && controller->parameters()[static_cast<std::size_t>(i)].type == type) return i;
    // The list of reported names is shared with clip_length and fire_events, so a name is logged
    // once per animator rather than every frame.
    if (std::find(m_reported.begin(), m_reported.end(), name) == m_reported.end()) {
        m_reported.emplace_back(name);
        engine().log().error("Animator on {}: controller '{}' has no {} parameter '{}'", game_object().name(),
                             controller->name(), use, name);
    }
    return -1;
}

void Animator::set_bool(std::string_view name, bool value) {
    const int i = param(name, ParamType::boolean, "bool");
    if (i >= 0) m_values[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
}

bool Animator::get_bool(std::string_view name) const {
    const int i = param(name, ParamType::boolean, "bool");
    return i >= 0 && m_values[static_cast<std::size_t>(i)] != 0.0f;
}

void Animator::set_float(std::string_view name, float value) {
    const int i = param(name, ParamType::number, "float");
    if (i >= 0) m_values[static_cast<std::size_t>(i)] = value;
}

float Animator::get_float(std::string_view name) const {
    const int i = param(name, ParamType::number, "float");
    return i >= 0 ? m_values[static_cast<std::size_t>(i)] : 0.0f;
}

// The trigger stays set until a transition that lists it is taken or reset_trigger clears it,
// however many frames that takes.
void Animator::set_trigger(std::string_view name) {
    const int i = param(name, ParamType::trigger, "trigger");
    if (i >= 0) m_values[static_cast<std::size_t>(i)] = 1.0f;
}

void Animator::reset_trigger(std::string_view name) {
    const int i = param(name, ParamType::trigger, "trigger");
    if (i >= 0) m_values[static_cast<std::size_t>(i)] = 0.0f;
}

bool Animator::is_trigger_set(std::string_view name) const {
    const int i = param(name, ParamType::trigger, "trigger");
    return i >= 0 && m_values[static_cast<std::size_t>(i)] != 0.0f;
}

float Animator::clip_length(std::string_view clip) const {
    if (controller && controller->clip(clip)) return controller->clip_length(clip);
    if (std::find(m_reported.begin(), m_reported.end(), clip) == m_reported.end()) {
        m_reported.emplace_back(clip);
        engine().log().error("Animator on {}: no clip '{}'", game_object().name(), clip);
    }
    return 0.0f;
}

// After a controller swap m_state still indexes the old controller's states until prepare runs,
// hence the check on m_bound_for.
const std::string& Animator::current_state() const {
    static const std::string none;
    if (!controller || m_state < 0 || m_bound_for != controller.get()) return none;
    return controller->states()[static_cast<std::size_t>(m_state)].name;
}

// Not wrapped for looping clips: 5 s into a 2 s clip gives 2.5.
float Animator::normalized_time() const {
    if (!controller || m_state < 0 || m_bound_for != controller.get()) return 0.0f;
    const AnimationClip* c = controller->states()[static_cast<std::size_t>(m_state)].clip;
    return c && c->length > 0.0f ? m_time / c->length : 0.0f;
}

void Animator::on_event(std::string name, std::function<void()> handler) {
    m_handlers.emplace_back(std::move(name), std::move(handler));
}

// ---- running ----

bool Animator::prepare() {
    if (!prepare_values()) return false;
    // Already bound: without a current state there is nothing to play, so a controller with no
    // default state stays idle until play enters one.
    if (m_bound_for == controller.get()) return m_state >= 0;
    m_bound_for = controller.get();
    for (const std::string& p : controller->problems())
        engine().log().error("Animator controller '{}': {}", controller->name(), p);
    // A rest pose inherited from a copied animator is used only if it has one entry per channel.
    // It is cleared afterwards, so a later controller reads the rest from the bones.
    bind(m_rest.size() == controller->channels().size());
    m_rest.clear();
    m_state = -1;
    m_fading = false;
    if (controller->default_state() < 0) return false;
    enter(controller->default_state(), 0.0f);
    return true;
}

// Reads every rest from the bones' present transforms, so whatever pose they hold at the call
// becomes the rest. State and clip time carry on.
void Animator::rebind() { bind(false); }

void Animator::bind(bool keep_rest) {
    m_bones.clear();
    if (!controller) return;
    GameObject& root = game_object();
    const auto& names = controller->channels();
    for (std::size_t i = 0; i < names.size(); ++i) {
        GameObject* bone = root.name() == names[i] ? &root : root.find_descendant(names[i]);
        Binding b;
        if (keep_rest) b = m_rest[i];
        if (bone) {
            b.bone = bone;
            if (!keep_rest) {
                b.rest_position = bone->transform().local_position();
                b.rest_rotation = bone->transform().local_rotation();
            }
        }
        // A channel without a matching bone still gets an entry, since apply pairs bones and poses
        // by index.
        m_bones.push_back(b);
    }
    const std::size_t n = controller->channels().size();
    m_pose.assign(n, BonePose{});
    m_from.assign(n, BonePose{});
    m_scratch.assign(n, BonePose{});
    m_blend.assign(n, BonePose{});
}

void Animator::enter(int state, float normalized) {
    m_state = state;
    const AnimationClip* c = controller->states()[static_cast<std::size_t>(state)].clip;
    m_time = c ? normalized * c->length : 0.0f;
    // Makes the next advance include its start time, so an event at exactly 0 fires on entry.
    m_entered = true;
}

void Animator::play(std::string_view state, float normalized) {
    if (!prepare_values()) return;
    const int i = controller->state_index(state);
    if (i < 0) {
        engine().log().error("Animator on {}: controller '{}' has no state '{}'", game_object().name(),
                             controller->name(), state);
        return;
    }
    // Must come before enter, because a first binding enters the default state and would replace
    // the requested one. The result is ignored: a state can be played even when there is no
    // default.
    prepare();
    enter(i, normalized);
    m_fading = false;
}

void Animator::late_update() { advance(static_cast<float>(engine().time().delta)); }

void Animator::advance(float dt) {
    if (!enabled() || !prepare()) return;
    // The animator's speed scales clip and fade alike; the state's own speed scales only the clip.
    dt *= speed;
    const auto& states = controller->states();
    const auto& st = states[static_cast<std::size_t>(m_state)];
    const float from = m_time;
    m_time += dt * st.speed;
    const bool inclusive = m_entered;
    m_entered = false;
    if (st.clip) {
        // A handler may destroy this component, so the handle is checked before any member is
        // touched again.
        const Handle<Component> self(this);
        fire_events(*st.clip, from, m_time, inclusive);
        if (!self || !enabled()) return;  // a handler switched the animator off
    }
    // Runs after the events, so parameters set by a handler can already cause a transition in this
    // frame.
    take_transitions();
    if (m_fading) {
        m_fade += dt;
        if (m_fade >= m_fade_duration) m_fading = false;
    }
    sample_into(m_state, m_time, m_scratch);
    if (m_fading) {
        const float w = std::clamp(m_fade / std::max(m_fade_duration, 1e-6f), 0.0f, 1.0f);
        // Smoothstep easing: 0.05 s into a 0.2 s fade, w is 0.25 and s about 0.16.
        const float s = w * w * (3.0f - 2.0f * w);
        for (std::size_t i = 0; i < m_pose.size(); ++i) {
            m_pose[i].rotation = glm::slerp(m_from[i].rotation, m_scratch[i].rotation, s);
            m_pose[i].offset = glm::mix(m_from[i].offset, m_scratch[i].offset, s);
        }
    } else {
        m_pose = m_scratch;
    }
    apply();
}

void Animator::fire_events(const AnimationClip& clip, float from, float to, bool inclusive) {
    // Time running backwards fires nothing. Otherwise the range leaves out its start and includes
    // its end, so an event on a frame boundary fires once, not in both frames.
    if (clip.events.empty() || to < from) return;
    std::vector<const std::string*> due;
    auto pass = [&](float lo, float hi, bool lo_inclusive) {
        for (const ClipEvent& e : clip.events)
            if ((e.time > lo || (lo_inclusive && e.time >= lo)) && e.time <= hi) due.push_back(&e.name);
    };
    const float len = clip.length;
    if (!clip.loop || len <= 0.0f) {
        pass(from, to, inclusive);
    } else {
        // Each loop crossed plays the clip's events again (a huge step plays at most ten).
        const double first = std::floor(from / len), last = std::floor(to / len);
        // With a 1 s clip going from 0.9 to 2.3 there are two wraps: the passes cover 0.9 to 1,
        // one whole loop, then 0 to 0.3.
        const int wraps = static_cast<int>(std::min(last - first, 10.0));
        const float lo = from - static_cast<float>(first) * len;
        const float hi = to - static_cast<float>(last) * len;
        if (wraps == 0) {
            pass(lo, hi, inclusive);
        } else {
            pass(lo, len, inclusive);
            for (int i = 1; i < wraps; ++i) pass(0.0f, len, true);
            pass(0.0f, hi, true);
        }
    }
    const Handle<Component> self(this);
    for (const std::string* name : due) {
        bool handled = false;
        // Copied: a handler may register others.
        auto handlers = m_handlers;
        // Every handler registered under the name runs, in order of registration. If one disables
        // or destroys the animator, the remaining handlers and events are dropped.
        for (auto& [n, fn] : handlers)
            if (n == *name && fn) {
                handled = true;
                fn();
                if (!self || !enabled()) return;
            }
        if (!handled && std::find(m_reported.begin(), m_reported.end(), *name) == m_reported.end()) {
            m_reported.push_back(*name);
            engine().log().error("Animator on {}: clip '{}' fires '{}', which nothing handles", game_object().name(),
                                 clip.name, *name);
        }
    }
}

void Animator::take_transitions() {
    const auto& states = controller->states();
    auto holds = [&](const AnimatorController::ResolvedTransition& t) {
        if (t.has_exit_time) {
            const AnimationClip* c = states[static_cast<std::size_t>(m_state)].clip;
            // A state without a clip counts as finished. With an exit time of 0.75, a 2 s clip
            // lets the transition through from 1.5 s on.
            const float n = c && c->length > 0.0f ? m_time / c->length : 1.0f;
            if (n < t.exit_time) return false;
        }
        // All conditions must hold, and an empty list passes. A value equal to the threshold
        // satisfies neither greater nor less.
        for (auto& c : t.conditions) {
            const float v = m_values[static_cast<std::size_t>(c.parameter)];
            switch (c.mode) {
            case Condition::Mode::if_true:
            case Condition::Mode::trigger:
                if (v == 0.0f) return false;
                break;
            case Condition::Mode::if_false:
                if (v != 0.0f) return false;
                break;
            case Condition::Mode::greater:
                if (!(v > c.threshold)) return false;
                break;
            case Condition::Mode::less:
                if (!(v < c.threshold)) return false;
                break;
            }
        }
        return true;
    };
    const AnimatorController::ResolvedTransition* taken = nullptr;
    // Transitions from any state (negative from) are tried first, then those of the current state;
    // within each pass the first in list order wins.
    for (int pass = 0; pass < 2 && !taken; ++pass)
        for (auto& t : controller->transitions()) {
            const bool any = t.from < 0;
            if ((pass == 0) != any) continue;
            if (!any && t.from != m_state) continue;
            // Without this, a condition that stays true would restart the state every frame.
            if (any && t.to == m_state && !t.can_transition_to_self) continue;
            if (holds(t)) {
                taken = &t;
                break;
            }
        }
    if (!taken) return;
    // Only the triggers of the transition taken are used up; others stay pending.
    for (auto& c : taken->conditions)
        if (c.mode == Condition::Mode::trigger) m_values[static_cast<std::size_t>(c.parameter)] = 0.0f;
    // The fade starts from the pose last shown, held still, so interrupting a running fade causes
    // no jump.
    m_from = m_pose;
    m_fading = taken->duration > 0.0f;
    m_fade = 0.0f;
    m_fade_duration = taken->duration;
    enter(taken->to, 0.0f);
}

void Animator::sample_into(int state, float time, Pose& out) const {
    std::fill(out.begin(), out.end(), BonePose{});
    const auto& st = controller->states()[static_cast<std::size_t>(state)];
    auto sample = [&](const AnimationClip& clip, Pose& pose) {
        if (!clip.sample) return;
        ClipSample s;
        s.length = clip.length;
        s.animator = this;
        // A looping clip wraps, so 2.5 s in a 2 s clip samples 0.5 s; others hold their last
        // frame. Negative times sample the start.
        if (clip.loop && clip.length > 0.0f)
            s.time = std::fmod(std::max(time, 0.0f), clip.length);
        else
            s.time = std::clamp(time, 0.0f, std::max(clip.length, 0.0f));
        clip.sample(s, pose);
    };
    if (st.clip) sample(*st.clip, out);
    // The second clip is sampled at the same time in seconds, wrapped or clamped by its own
    // length, then mixed in by the parameter limited to 0..1.
    if (st.blend_parameter >= 0 && st.blend_clip) {
        const float w = std::clamp(m_values[static_cast<std::size_t>(st.blend_parameter)], 0.0f, 1.0f);
        if (w <= 0.0f) return;
        Pose& b = m_blend;
        std::fill(b.begin(), b.end(), BonePose{});
        sample(*st.blend_clip, b);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i].rotation = glm::slerp(out[i].rotation, b[i].rotation, w);
            out[i].offset = glm::mix(out[i].offset, b[i].offset, w);
        }
    }
}

void Animator::apply() {
    for (std::size_t i = 0; i < m_bones.size(); ++i) {
        GameObject* bone = m_bones[i].bone.get();
        if (!bone) continue;
        Transform& t = bone->transform();
        // Computed from the stored rest, not the current transform, so poses never accumulate. The
        // order matters: the pose rotation applies within the bone's rest orientation.
        t.set_local_rotation(m_bones[i].rest_rotation * m_pose[i].rotation);
        t.set_local_position(m_bones[i].rest_position + m_pose[i].offset);
    }
}

}  // namespace nf
