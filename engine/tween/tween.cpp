/*
 * Drives values from a start to an end over time, one step per advance() call. The functions in
 * the tween namespace build a TweenState around two closures, capture to read the start value and
 * apply to write an eased one, and add it to the engine's TweenManager. advance() waits out the
 * delay, runs capture once, then feeds apply until the plays are used up and complete runs. The
 * returned Tween shares that state with the manager, so options set on it are seen when advance()
 * next reads them. Killing a tween just sets a flag; the state leaves the list when a walk ends.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/engine.h"
#include "engine/render/render.h"

namespace nf {

// Maps linear progress to eased progress; each curve gives 0 at t = 0 and 1 at t = 1, up to float
// rounding. The clamp keeps callers from running past either end.
float apply_ease(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = glm::pi<float>();
    switch (ease) {
    case Ease::linear: return t;
    case Ease::out_sine: return std::sin(t * pi * 0.5f);
    case Ease::in_out_sine: return -(std::cos(pi * t) - 1.0f) * 0.5f;
    case Ease::out_quad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::in_quad: return t * t;
    // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    case Ease::in_out_quad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) * 0.5f;
    case Ease::out_cubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    // Rises past 1 and settles back: t = 0.5 already gives about 1.088, so setters must accept
    // values beyond the target.
    case Ease::out_back: {
        constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
        return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
    }
    }
    return t;
}

// Shared by the manager's list and any Tween handles. started, killed and done only ever go from
// false to true, and a killed or done state is skipped from then on.
struct TweenState {
    const Object* target = nullptr;
    Handle<Object> alive;
    double duration = 0.0;
    double delay = 0.0;
    double elapsed = 0.0;  // time into the current loop
    double waited = 0.0;   // time spent in the start delay
    Ease ease = Ease::out_quad;
    int loops = 1;
    int played = 0;
    bool started = false;
    bool killed = false;
    bool done = false;
    std::function<void()> capture;       // reads the start value when the tween begins
    std::function<void(float)> apply;    // eased progress in [0, 1] (out_back may overshoot)
    std::function<void()> complete;
};

Tween& Tween::delay(double s) { if (m_state) m_state->delay = std::max(0.0, s); return *this; }
Tween& Tween::ease(Ease e) { if (m_state) m_state->ease = e; return *this; }
// A count of 0 becomes 1; any negative count repeats endlessly, because advance() compares played
// with loops only when loops is not negative.
Tween& Tween::loops(int count) { if (m_state) m_state->loops = count == 0 ? 1 : count; return *this; }
Tween& Tween::on_complete(std::function<void()> cb) { if (m_state) m_state->complete = std::move(cb); return *this; }
void Tween::kill() { if (m_state) m_state->killed = true; }
bool Tween::active() const { return m_state && !m_state->killed && !m_state->done; }

TweenManager::~TweenManager() = default;

std::shared_ptr<TweenState> TweenManager::add(std::shared_ptr<TweenState> s) {
    m_tweens.push_back(s);
    return s;
}

namespace {
// Frame times are sums of doubles: sixty frames of 1/60 s must finish a one-second tween
// on the sixtieth frame, not the sixty-first.
constexpr double time_epsilon = 1e-9;
}  // namespace

// Steps each live tween by dt. Callbacks may add or kill tweens meanwhile: additions land beyond
// n, and kills only set flags. The walk uses indices because an addition can reallocate the
// vector.
void TweenManager::advance(double dt) {
    const std::size_t n = m_tweens.size();  // tweens made by callbacks start next frame
    m_advancing = true;
    for (std::size_t i = 0; i < n; ++i) {
        // Nothing removes a state from the list during the walk (clear() only marks
        // them), so a plain pointer is enough: no reference counting per tween per frame.
        TweenState* s = m_tweens[i].get();
        if (s->killed || s->done) continue;
        // Must come before capture and apply, since the transform closures hold raw Transform
        // pointers that are not valid once the object is gone.
        if (s->target && !s->alive) {
            s->killed = true;  // its target is gone: stop quietly
            continue;
        }
        double step = dt;
        if (!s->started) {
            if (s->waited + step + time_epsilon < s->delay) {
                s->waited += step;
                continue;
            }
            // Only the part of the frame beyond the delay counts. With a delay of 0.5 and steps of
            // 0.2, the third frame has 0.1 left to wait and plays 0.1. The max covers a wait that
            // ended within time_epsilon, where the difference is slightly negative.
            step = std::max(0.0, step - (s->delay - s->waited));
            s->waited = s->delay;
            s->started = true;
            // Reading the start value here, not at creation, lets a delayed tween begin from
            // wherever its target is by then.
            if (s->capture) s->capture();
        }
        s->elapsed += step;
        // One long frame can finish several plays: duration 0.1 with 0.25 elapsed completes two
        // and leaves the third at 0.05.
        while (true) {
            // The floor avoids dividing by zero; a zero-duration tween fails the test below at
            // once and goes straight to its end value.
            const double d = std::max(s->duration, 1e-9);
            if (s->elapsed + time_epsilon < d) {
                s->apply(apply_ease(s->ease, static_cast<float>(s->elapsed / d)));
                break;
            }
            // Passes exactly 1 instead of an eased value, so each play lands on its target
            // whatever the rounding.
            s->apply(1.0f);
            s->played += 1;
            if (s->loops >= 0 && s->played >= s->loops) {
                // Set before the callback, so active() is already false inside it and a kill()
                // there does not count this tween.
                s->done = true;
                if (s->complete) s->complete();
                break;
            }
            // Restart from the captured start value; carry the overshoot into the next loop.
            s->elapsed = std::max(0.0, s->elapsed - d);
            // With no duration, elapsed can never fall behind, so an endless loop would spin here
            // forever; it gets one play per frame instead.
            if (s->duration <= 0.0) break;
        }
    }
    m_advancing = false;
    // Drops the manager's share only; a Tween handle still held keeps its state and can go on
    // asking active().
    std::erase_if(m_tweens, [](const std::shared_ptr<TweenState>& s) { return s->killed || s->done; });
}

// Returns how many tweens it newly stopped. The states stay listed until the next advance() sweeps
// them, which makes this callable from a tween callback.
int TweenManager::kill(const Object* target) {
    int killed = 0;
    for (auto& s : m_tweens)
        if (s->target == target && !s->killed && !s->done) {
            s->killed = true;
            ++killed;
        }
    return killed;
}

std::size_t TweenManager::count() const {
    return static_cast<std::size_t>(std::count_if(m_tweens.begin(), m_tweens.end(),
                                                  [](auto& s) { return !s->killed && !s->done; }));
}

void TweenManager::clear() {
    if (m_advancing) {
        for (auto& s : m_tweens) s->killed = true;  // freed when the walk is over
        return;
    }
    m_tweens.clear();
}

namespace tween {
namespace {

// Common path for every tween: records the target both as an address, which kill() compares, and
// as a handle, which tells advance() whether it still exists. Negative durations become 0.
Tween make(Engine& e, const Object& target, double duration, std::function<void()> capture,
           std::function<void(float)> apply) {
    auto s = std::make_shared<TweenState>();
    s->target = &target;
    s->alive = Handle<Object>(const_cast<Object*>(&target));
    s->duration = std::max(0.0, duration);
    s->capture = std::move(capture);
    s->apply = std::move(apply);
    return Tween(e.tweens().add(std::move(s)));
}

template <class Get, class Set>
Tween vec_tween(Engine& e, Transform& t, glm::vec3 to, double duration, Get get, Set set, int axis = -1) {
    // Both closures copy their captures, so the start value sits behind a shared pointer: capture
    // writes it and apply reads the same one.
    auto from = std::make_shared<glm::vec3>();
    Transform* tp = &t;
    return make(
        e, t.game_object(), duration, [=] { *from = get(*tp); },
        [=](float k) {
            glm::vec3 v = get(*tp);
            glm::vec3 target = to;
            if (axis >= 0) {
                // The other two components keep the value just read, so tweens on different axes
                // of one transform can run together. From 2 to 10 at k = 0.25 this axis is 4.
                v[axis] = (*from)[axis] + (to[axis] - (*from)[axis]) * k;
            } else {
                v = *from + (target - *from) * k;
            }
            set(*tp, v);
        });
}

auto world_get = [](Transform& t) { return t.position(); };
auto world_set = [](Transform& t, glm::vec3 v) { t.set_position(v); };
auto local_get = [](Transform& t) { return t.local_position(); };
auto local_set = [](Transform& t, glm::vec3 v) { t.set_local_position(v); };

// Captures the start both as a quaternion and as Euler angles, since the two modes interpolate
// different things.
Tween rotate_impl(Engine& e, Transform& t, glm::vec3 euler_to, double duration, RotateMode mode, bool local) {
    Transform* tp = &t;
    auto from_q = std::make_shared<glm::quat>();
    auto from_e = std::make_shared<glm::vec3>();
    const glm::quat to_q = quat_from_euler(euler_to);
    return make(
        e, t.game_object(), duration,
        [=] {
            *from_q = local ? tp->local_rotation() : tp->rotation();
            *from_e = euler_from_quat(*from_q);
        },
        [=](float k) {
            glm::quat q;
            if (mode == RotateMode::shortest) {
                q = glm::slerp(*from_q, to_q, k);  // glm takes the short arc
            } else {
                // Lerping angles keeps whole turns: a target two turns away is one turn along at k
                // = 0.5, while slerp would see no rotation to make.
                q = quat_from_euler(*from_e + (euler_to - *from_e) * k);
            }
            if (local)
                tp->set_local_rotation(q);
            else
                tp->set_rotation(q);
        });
}

}  // namespace

Tween move(Engine& e, Transform& t, glm::vec3 to, double d) { return vec_tween(e, t, to, d, world_get, world_set); }
Tween move_local(Engine& e, Transform& t, glm::vec3 to, double d) { return vec_tween(e, t, to, d, local_get, local_set); }
// The zeros are never read: with an axis given, only that component of the target counts.
Tween move_x(Engine& e, Transform& t, float to, double d) { return vec_tween(e, t, {to, 0, 0}, d, world_get, world_set, 0); }
Tween move_y(Engine& e, Transform& t, float to, double d) { return vec_tween(e, t, {0, to, 0}, d, world_get, world_set, 1); }
Tween move_z(Engine& e, Transform& t, float to, double d) { return vec_tween(e, t, {0, 0, to}, d, world_get, world_set, 2); }
Tween move_local_x(Engine& e, Transform& t, float to, double d) { return vec_tween(e, t, {to, 0, 0}, d, local_get, local_set, 0); }
Tween move_local_y(Engine& e, Transform& t, float to, double d) { return vec_tween(e, t, {0, to, 0}, d, local_get, local_set, 1); }
Tween move_local_z(Engine& e, Transform& t, float to, double d) { return vec_tween(e, t, {0, 0, to}, d, local_get, local_set, 2); }

Tween rotate(Engine& e, Transform& t, glm::vec3 to, double d, RotateMode m) { return rotate_impl(e, t, to, d, m, false); }
Tween rotate_local(Engine& e, Transform& t, glm::vec3 to, double d, RotateMode m) { return rotate_impl(e, t, to, d, m, true); }

Tween scale(Engine& e, Transform& t, glm::vec3 to, double d) {
    return vec_tween(e, t, to, d, [](Transform& x) { return x.local_scale(); },
                     [](Transform& x, glm::vec3 v) { x.set_local_scale(v); });
}

// The closures share ownership of the material, so it outlives the tween. Alpha is blended too,
// and everything drawn with this material changes.
Tween color(Engine& e, const Object& target, std::shared_ptr<Material> m, glm::vec4 to, double d) {
    auto from = std::make_shared<glm::vec4>();
    return make(
        e, target, d, [=] { *from = m->color; }, [=](float k) { m->color = *from + (to - *from) * k; });
}

// getter runs once, when the tween starts; setter runs on every step. Whatever they refer to
// should live as long as target, whose destruction ends the calls.
Tween value(Engine& e, const Object& target, std::function<float()> getter, std::function<void(float)> setter, float to,
            double d) {
    auto from = std::make_shared<float>();
    return make(
        e, target, d, [=] { *from = getter(); }, [=](float k) { setter(*from + (to - *from) * k); });
}

int kill(Engine& e, const Object& target) { return e.tweens().kill(&target); }
// Transform tweens are registered under their game object, so this stops every tween on that
// object, including colour and value tweens that named it.
int kill(Engine& e, const Transform& target) { return e.tweens().kill(&target.game_object()); }

}  // namespace tween
}  // namespace nf
