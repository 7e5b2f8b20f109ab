/*
 * Poses the figure by formula rather than from recorded data, and wires those poses into animator
 * controllers. A shape function turns a clip's time into Limbs, plain angles in degrees;
 * Limbs::apply converts them to bone rotations, and PoseMemo saves repeating that work when many
 * figures ask for the same moment. clip() ties the three together as an AnimationClip. Each
 * builder, such as hunter(), calls channels() on its new controller before making clips, because
 * the clips capture the bone indices. controller() builds the whole set on its first call and
 * shares it by kind.
 */
#include "scenes/kit/figure_clips.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <string>

#include "scenes/kit/kit_names.h"

namespace kit {

namespace {

using nf::AnimationClip;
using nf::AnimatorController;
using nf::AnimatorState;
using nf::AnimatorTransition;
using nf::ClipSample;
using nf::Condition;
using nf::ParamType;
using nf::Pose;

constexpr float pi = 3.14159265f;

// Bone axes at rest are the figure's: +x right, +y up, +z forward. So, for the pose
// helpers below: a leg or arm (pointing down) swings forward with a negative turn about
// x, a knee bends (foot back) with a positive one, an elbow (forearm forward) with a
// negative one, the spine leans forward with a positive one; an arm lifts sideways with
// a turn about z (negative on the left); a positive turn about y faces the chest right.

struct Ch {
    // Indices into a Pose for the bones that the clips move. They come from one controller's
    // channel() and belong with poses of that controller.
    std::size_t hips, spine, head, ual, lal, uar, lar, ull, lll, ulr, llr;
};

// The values are listed in the field order of Ch, because the aggregate is filled by position:
// swapping two lines would swap two bones without a compile error.
Ch channels(AnimatorController& c) {
    auto at = [&](std::string_view n) { return static_cast<std::size_t>(c.channel(n)); };
    return {at(bones::hips),        at(bones::spine),       at(bones::head),        at(bones::upper_arm_l),
            at(bones::lower_arm_l), at(bones::upper_arm_r), at(bones::lower_arm_r), at(bones::upper_leg_l),
            at(bones::lower_leg_l), at(bones::upper_leg_r), at(bones::lower_leg_r)};
}

glm::quat rx(float d) { return nf::euler(d, 0, 0); }
float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
// Smoothstep: flat at both ends, so a movement built on it starts and stops without a jerk. For
// example 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5.
float ease(float t) {
    t = clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}
// 0 before a, 1 after b, linear between.
float seg(float t, float a, float b) { return clamp01((t - a) / (b - a)); }
float mixf(float a, float b, float t) { return a + (b - a) * t; }

// Angles of one figure pose, in degrees; `apply` writes them to a Pose.
struct Limbs {
    // Shapes fill this by position as {forward, out, elbow}. Positive out is away from the body on
    // both sides, so a negative one brings the hand across the chest.
    struct Arm {
        float forward = 4, out = 6, elbow = 10;
    } arm_l, arm_r;
    // Filled as {forward, out, knee}. The knee bends back against the thigh's forward swing, so
    // {88, 6, 88} leaves the shin hanging about straight down.
    struct Leg {
        float forward = 0, out = 2, knee = 2;
    } leg_l, leg_r;
    // The defaults in this struct are the resting stance, so a shape sets only what differs from
    // standing still.
    float lean = 2, twist = 0, nod = -2;  // spine forward, spine yaw, head forward
    float hips_turn = 0, hips_tilt = 0;   // hips yaw, hips pitch (negative: backwards)
    // Moves the whole figure, since the other bones hang from the hips; jumps, crouches and the
    // sitting height are made with it.
    glm::vec3 hips_offset{0.0f};

    // Blends angle by angle, a at t = 0 and b at t = 1. t is not clamped here; the shapes pass
    // eased values, which already lie within 0 to 1.
    static Limbs mix(const Limbs& a, const Limbs& b, float t) {
        auto arm = [t](const Arm& x, const Arm& y) {
            return Arm{mixf(x.forward, y.forward, t), mixf(x.out, y.out, t), mixf(x.elbow, y.elbow, t)};
        };
        auto leg = [t](const Leg& x, const Leg& y) {
            return Leg{mixf(x.forward, y.forward, t), mixf(x.out, y.out, t), mixf(x.knee, y.knee, t)};
        };
        Limbs r;
        r.arm_l = arm(a.arm_l, b.arm_l);
        r.arm_r = arm(a.arm_r, b.arm_r);
        r.leg_l = leg(a.leg_l, b.leg_l);
        r.leg_r = leg(a.leg_r, b.leg_r);
        r.lean = mixf(a.lean, b.lean, t);
        r.twist = mixf(a.twist, b.twist, t);
        r.nod = mixf(a.nod, b.nod, t);
        r.hips_turn = mixf(a.hips_turn, b.hips_turn, t);
        r.hips_tilt = mixf(a.hips_tilt, b.hips_tilt, t);
        r.hips_offset = glm::mix(a.hips_offset, b.hips_offset, t);
        return r;
    }

    // Turns the body-relative angles into signed bone turns: forward and elbow are negated, and
    // out is negated on the left only, so equal numbers left and right give a mirrored pose. It
    // overwrites rather than adds. A bone or offset added here must also be added to PoseMemo, or
    // a remembered pose would lack it.
    void apply(const Ch& c, Pose& p) const {
        p[c.hips].rotation = nf::euler(hips_tilt, hips_turn, 0);
        p[c.hips].offset = hips_offset;
        p[c.spine].rotation = nf::euler(lean, twist, 0);
        p[c.head].rotation = rx(nod);
        p[c.ual].rotation = nf::euler(-arm_l.forward, 0, -arm_l.out);
        p[c.lal].rotation = rx(-arm_l.elbow);
        p[c.uar].rotation = nf::euler(-arm_r.forward, 0, arm_r.out);
        p[c.lar].rotation = rx(-arm_r.elbow);
        p[c.ull].rotation = nf::euler(-leg_l.forward, 0, -leg_l.out);
        p[c.lll].rotation = rx(leg_l.knee);
        p[c.ulr].rotation = nf::euler(-leg_r.forward, 0, leg_r.out);
        p[c.llr].rotation = rx(leg_r.knee);
    }
};

// The default stance, which attacks blend out of and back into.
const Limbs rest{};

using Shape = Limbs (*)(const ClipSample&);

// The runners of a crowd start their clips on the same frame and play them in step, so
// one clip at one time poses many figures alike: a few recent poses are remembered (per
// thread, as engines may run side by side) and copied instead of worked out again.
// A shape reads only the time and length, so those and the channels make the key.
class PoseMemo {
public:
    // On a hit, writes the remembered pose into p and returns true; on a miss p is left untouched.
    // Unused entries cannot match because their shape is null.
    bool find(Shape shape, const ClipSample& s, const Ch& c, Pose& p) {
        for (const Entry& e : m_entries)
            if (e.shape == shape && bits(e.time) == bits(s.time) && bits(e.length) == bits(s.length) && same(e.ch, c)) {
                write(e, c, p);
                return true;
            }
        return false;
    }
    // Stores the pose just applied, reading it back from p, and replaces the oldest entry: the
    // ninth call overwrites the first. clip() calls it only after find() has missed, so the same
    // key is not stored twice.
    void keep(Shape shape, const ClipSample& s, const Ch& c, const Pose& p) {
        Entry& e = m_entries[m_next];
        m_next = (m_next + 1) % m_entries.size();
        e.shape = shape;
        e.time = s.time;
        e.length = s.length;
        e.ch = c;
        const std::array<std::size_t, 11> at = order(c);
        for (std::size_t i = 0; i < at.size(); ++i) e.rotation[i] = p[at[i]].rotation;
        e.hips_offset = p[c.hips].offset;
    }

private:
    struct Entry {
        Shape shape = nullptr;
        float time = 0.0f, length = 0.0f;
        Ch ch{};
        std::array<glm::quat, 11> rotation{};
        glm::vec3 hips_offset{0.0f};
    };
    // The one list that ties rotation[i] to a bone. keep() and write() both go through it, so they
    // stay in step whatever the sequence is.
    static std::array<std::size_t, 11> order(const Ch& c) {
        return {c.hips, c.spine, c.head, c.ual, c.lal, c.uar, c.lar, c.ull, c.lll, c.ulr, c.llr};
    }
    static bool same(const Ch& a, const Ch& b) { return order(a) == order(b); }
    // Keys are compared by bit pattern, so only an identical time matches. Times that differ in
    // the last bit, or 0 and -0, merely cost a fresh calculation.
    static std::uint32_t bits(float f) {
        std::uint32_t u;  // the browser build's library has no std::bit_cast
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    // Exactly the fields Limbs::apply writes.
    static void write(const Entry& e, const Ch& c, Pose& p) {
        const std::array<std::size_t, 11> at = order(c);
        for (std::size_t i = 0; i < at.size(); ++i) p[at[i]].rotation = e.rotation[i];
        p[c.hips].offset = e.hips_offset;
    }
    std::array<Entry, 8> m_entries{};
    std::size_t m_next = 0;
};

// Wraps a shape as a clip. The lambda holds copies of the channels and the function pointer, so it
// stays valid after the builder's local Ch is gone.
AnimationClip clip(std::string_view name, float length, bool loop, const Ch& c, Shape shape,
                   std::vector<nf::ClipEvent> events = {}) {
    return {std::string(name), length, loop, std::move(events), [c, shape](const ClipSample& s, Pose& p) {
                // One memo per thread serves all the clips, since every closure made here runs
                // this same function body. That is why the shape has to be part of the key.
                thread_local PoseMemo memo;
                if (memo.find(shape, s, c, p)) return;
                shape(s).apply(c, p);
                memo.keep(shape, s, c, p);
            }};
}

// ---- the clips ----

Limbs idle(const ClipSample& s) {
    const float b = std::sin(s.phase());
    Limbs l;
    l.lean = 2 + 1.2f * b;
    l.nod = -2 - 0.8f * b;
    l.arm_l.forward = l.arm_r.forward = 4 + 2 * b;
    // Moves between 0 and -0.008, so breathing never lifts the figure above its rest height.
    l.hips_offset.y = -0.004f * (1 - b);
    return l;
}

Limbs run(const ClipSample& s) {
    const float ph = s.phase(), sn = std::sin(ph), cs = std::cos(ph);
    Limbs l;
    // The legs swing in opposition. At ph = 0 the left thigh passes under the body going forward,
    // with its knee at 10 + 75 = 85, while the right leg carries the body with its knee at 20.
    l.leg_l.forward = 42 * sn;
    l.leg_r.forward = -42 * sn;
    // The knee folds most as the leg swings through under the body.
    l.leg_l.knee = 10 + 75 * std::pow(std::max(0.0f, cs), 1.5f) + 10 * std::max(0.0f, -cs);
    // The same curve as the left knee, half a cycle later. The max() is needed: pow() of a
    // negative number with exponent 1.5 gives NaN.
    l.leg_r.knee = 10 + 75 * std::pow(std::max(0.0f, -cs), 1.5f) + 10 * std::max(0.0f, cs);
    // Each arm swings against the leg of its own side, and the elbow folds a little more as the
    // arm goes back: 90 degrees at the rear, 70 in front.
    l.arm_l = {-38 * sn, 8, 80 + 10 * sn};
    l.arm_r = {38 * sn, 8, 80 - 10 * sn};
    l.lean = 12;
    l.twist = -7 * sn;  // the right shoulder comes forward with the left foot
    l.hips_turn = 5 * sn;
    // Cancels most of the spine's 12 degree lean, so the face stays nearly level.
    l.nod = -10;
    // abs() makes the body bob twice per cycle, once for each step: -0.04 as the legs pass each
    // other, +0.01 at the widest stride.
    l.hips_offset.y = -0.04f + 0.05f * std::abs(sn);
    return l;
}

// raise 0 gives the resting arms and 1 puts them nearly overhead. wave is added on the left and
// subtracted on the right, so both arms sway to the same side instead of opening and closing.
Limbs arms_up(float raise, float wave) {
    Limbs l;
    l.arm_l = {mixf(4, 8, raise), mixf(6, 150, raise) + wave, mixf(10, 15, raise)};
    l.arm_r = {mixf(4, 8, raise), mixf(6, 150, raise) - wave, mixf(10, 15, raise)};
    return l;
}

Limbs jump_goal(const ClipSample& s) {
    const float t = s.time;
    // Rising ease times falling ease makes a bump: full crouch at 0.22 s, gone by 0.32 s, so the
    // legs are still unfolding just after take-off. The times are fixed seconds and do not scale
    // with the clip, whose length must cover them.
    const float dip = ease(seg(t, 0.0f, 0.22f)) * (1 - ease(seg(t, 0.22f, 0.32f)));
    // Fraction of the flight done: 0 at take-off, 1 at touchdown, and clamped outside it.
    const float u = seg(t, 0.22f, 0.72f);
    const float air = t > 0.22f && t < 0.72f ? std::sin(pi * u) : 0.0f;
    // The landing crouch is deepest from 0.82 to 0.85 s and has gone by 1.15 s, inside the 1.3 s
    // clip.
    const float land = ease(seg(t, 0.72f, 0.82f)) * (1 - ease(seg(t, 0.85f, 1.15f)));
    // Take-off and landing share one crouch value; the landing goes only 80% as deep.
    const float crouch = std::max(dip, 0.8f * land);
    const float raise = ease(seg(t, 0.2f, 0.45f));
    Limbs l = arms_up(raise, 0);
    // Replaces the forward angle from arms_up(): the arms swing back up to 25 degrees in the
    // crouch before they rise. Once raise is 1 the landing crouch no longer moves them.
    l.arm_l.forward = l.arm_r.forward = mixf(-25 * crouch, 8, raise);
    l.leg_l.forward = l.leg_r.forward = 50 * crouch + 25 * air;
    l.leg_l.knee = l.leg_r.knee = 95 * crouch + 55 * air;
    l.lean = 20 * crouch - 5 * air;
    l.nod = -10 * raise;
    // The flight is a parabola, 4u(1 - u), which peaks at 0.45 halfway, at 0.47 s; a quarter of
    // the way through it is 0.45 * 0.75 = 0.34.
    l.hips_offset.y = -0.2f * crouch + 0.45f * 4 * u * (1 - u) * (t < 0.72f ? 1.0f : 0.0f);
    return l;
}

Limbs jump(const ClipSample& s) {
    const float t = s.time;
    // Built like jump_goal with shorter phases: take-off at 0.2 s, touchdown at 0.65 s, upright
    // again at 0.9 s, which is the clip's length.
    const float dip = ease(seg(t, 0.0f, 0.2f)) * (1 - ease(seg(t, 0.2f, 0.28f)));
    const float u = seg(t, 0.2f, 0.65f);
    const float air = t > 0.2f && t < 0.65f ? std::sin(pi * u) : 0.0f;
    const float land = ease(seg(t, 0.65f, 0.75f)) * (1 - ease(seg(t, 0.75f, 0.9f)));
    const float crouch = std::max(dip, 0.8f * land);
    Limbs l;
    l.arm_l = {-30 * crouch + 70 * air, 15, 20};
    l.arm_r = {-30 * crouch + 70 * air, 15, 20};
    // In the air the legs split, unlike in jump_goal: midway the left thigh is 60 degrees forward
    // and the right one 20 back.
    l.leg_l = {50 * crouch + 60 * air, 2, 95 * crouch + 40 * air};
    l.leg_r = {50 * crouch - 20 * air, 2, 95 * crouch + 70 * air};
    l.lean = 20 * crouch + 10 * air;
    l.hips_offset.y = -0.2f * crouch + 0.35f * 4 * u * (1 - u) * (t < 0.65f ? 1.0f : 0.0f);
    return l;
}

Limbs victory(const ClipSample& s) {
    const float sn = std::sin(s.phase());
    Limbs l = arms_up(1.0f, 12 * sn);
    // 1 when the arms are centred and 0 at either end of the sway, so the figure bounces twice for
    // each sway. The knees bend 28 degrees as the hips sink 0.06, then straighten as they rise.
    const float low = 1 - std::abs(sn);
    l.leg_l.forward = l.leg_r.forward = 15 * low;
    l.leg_l.knee = l.leg_r.knee = 28 * low;
    l.hips_offset.y = -0.06f * low + 0.05f * std::abs(sn);
    l.lean = -5;
    l.nod = -8;
    return l;
}

Limbs pull(const ClipSample& s) {
    const float sn = std::sin(s.phase());
    Limbs l;
    // The backward tilt of the hips adds to the backward lean of the spine below, so the chest
    // lies back by roughly 28 degrees.
    l.hips_tilt = -8;
    l.hips_offset = {0.0f, -0.12f + 0.02f * sn, -0.06f};
    l.lean = -20 + 4 * sn;
    l.arm_l = {80, -12, 25 + 15 * sn};  // both hands forward on the rope
    l.arm_r = {80, -12, 25 + 15 * sn};
    l.leg_l = {45, 3, 55};              // front foot planted
    l.leg_r = {8, 3, 25};
    l.nod = 5;
    return l;
}

// An attack that winds up, strikes and comes back to rest over the clip.
Limbs bat_swing(const ClipSample& s) {
    const float t = s.time;
    // wind and hit stay at 1 after their windows, so the pose holds from 0.55 to 0.7 s, before
    // back returns it to rest.
    const float wind = ease(seg(t, 0.0f, 0.35f)), hit = ease(seg(t, 0.35f, 0.55f)), back = ease(seg(t, 0.7f, 1.0f));
    Limbs l;
    l.arm_r = {70, 35, 60 - 40 * hit};
    l.arm_l = {75, -15, 70};
    // The chest winds to -55 degrees, then sweeps through to -55 + 115 = 60; the hips follow with
    // 40% of it.
    l.twist = -55 * wind + 115 * hit;
    l.hips_turn = 0.4f * l.twist;
    l.leg_l = {15, 6, 20};
    l.leg_r = {-5, 6, 15};
    // The inner mix brings the figure from rest into the swing and the outer one takes it back, so
    // the clip starts and ends exactly at rest.
    return Limbs::mix(Limbs::mix(rest, l, std::max(wind, hit)), rest, back);
}

Limbs knife_stab(const ClipSample& s) {
    const float t = s.time;
    const float draw = ease(seg(t, 0.0f, 0.25f)), thrust = ease(seg(t, 0.25f, 0.4f)), back = ease(seg(t, 0.55f, 0.8f));
    Limbs l;
    // Nested mixes chain two moves: draw pulls the arm back to -25 with the elbow at 100, then
    // thrust takes it from there to 85 with the elbow almost straight at 5.
    l.arm_r = {mixf(mixf(5, -25, draw), 85, thrust), 10, mixf(mixf(10, 100, draw), 5, thrust)};
    l.arm_l = {30, -10, 60};
    l.twist = -20 * draw + 35 * thrust;
    l.lean = 8 * thrust;
    l.leg_l = {25 * thrust, 4, 25 * thrust};
    return Limbs::mix(Limbs::mix(rest, l, std::max(draw, thrust)), rest, back);
}

Limbs gun_shoot(const ClipSample& s) {
    const float t = s.time;
    const float raise = ease(seg(t, 0.0f, 0.2f)), back = ease(seg(t, 0.6f, 0.8f));
    // A triangular recoil: 0 until 0.30 s, 1 at 0.38 s, 0 again from 0.46 s. It falls after the
    // arm is fully raised at 0.2 s and before it starts down at 0.6 s.
    const float kick = std::max(0.0f, 1 - std::abs(t - 0.38f) / 0.08f);
    Limbs l;
    l.arm_r = {88 + 12 * kick, 0, 5 + 25 * kick};
    l.arm_l = {70, -25, 60};
    l.twist = -10;
    l.nod = -5;
    return Limbs::mix(Limbs::mix(rest, l, raise), rest, back);
}

// The guard holds a rifle in the right hand, its barrel along the forearm.
Limbs guard_idle(const ClipSample& s) {
    const float b = std::sin(s.phase());
    Limbs l;
    // Upper arm and elbow add up to 80 degrees from hanging straight down, so the forearm, and the
    // barrel along it, is close to level.
    l.arm_r = {25, 5, 55};
    l.arm_l = {35, -20, 75};
    l.lean = 2 + b;
    l.leg_l.out = l.leg_r.out = 5;
    return l;
}

Limbs guard_aim(const ClipSample& s) {
    // Starts from guard_idle so that both share the wide stance; blending between them then moves
    // only the upper body. The arm now adds up to 80 + 10 = 90 degrees.
    Limbs l = guard_idle(s);
    l.arm_r = {80, 0, 10};
    l.arm_l = {80, -25, 30};
    l.lean = 4;
    l.nod = 5;
    return l;
}

Limbs fire(const ClipSample& s) {
    const float t = s.time;
    const float raise = ease(seg(t, 0.1f, 0.45f));
    const float kick = std::max(0.0f, 1 - std::abs(t - 0.74f) / 0.08f);
    Limbs aim = guard_aim(s);
    aim.arm_r.forward += 10 * kick;
    aim.arm_r.elbow += 20 * kick;
    aim.lean -= 4 * kick;
    // There is no return to rest here: the clip ends with the rifle still aimed.
    return Limbs::mix(rest, aim, raise);
}

Limbs sit(const ClipSample& s) {
    const float b = std::sin(s.phase());
    Limbs l;
    l.hips_offset.y = -0.47f;
    l.leg_l = {88, 6, 88};
    l.leg_r = {88, 6, 88};
    l.lean = 6 + 1.5f * b;
    l.arm_l = {35, 8, 40};  // hands on the knees
    l.arm_r = {35, 8, 40};
    l.nod = 3;
    return l;
}

Limbs fall(const ClipSample& s) {
    const float ph = s.phase();
    Limbs l;
    // The arms flail half a cycle apart, each between 95 and 145 degrees out.
    l.arm_l = {10, 120 + 25 * std::sin(ph), 30};
    l.arm_r = {10, 120 + 25 * std::sin(ph + pi), 30};
    l.leg_l = {20 + 15 * std::sin(ph), 4, 30 + 20 * std::sin(ph)};
    l.leg_r = {20 - 15 * std::sin(ph), 4, 30 - 20 * std::sin(ph)};
    l.lean = -10;
    return l;
}

Limbs brake(const ClipSample& s) {
    // Three shakes per cycle; the factor must stay a whole number for the loop to join without a
    // jump.
    const float shake = 1.5f * std::sin(s.phase() * 3);
    Limbs l;
    l.hips_offset.y = -0.32f;
    l.leg_l = {70, 8, 110};
    l.leg_r = {70, 8, 110};
    l.lean = 35 + shake;
    l.arm_l = {40, 45, 30};
    l.arm_r = {40, 45, 30};
    return l;
}

Limbs die(const ClipSample& s) {
    // The fall is over at 0.6 s, and the rest of the 1 s clip holds the figure lying down.
    const float f = ease(seg(s.time, 0.0f, 0.6f));
    Limbs l;
    l.hips_tilt = -85 * f;  // over backwards: the whole body turns about the hips
    l.hips_offset = {0.0f, -0.8f * f, -0.3f * f};
    l.arm_l = {-30 * f, 80 * f, 20};
    l.arm_r = {-30 * f, 80 * f, 20};
    l.leg_l = {30 * f, 4, 20 * f};
    l.leg_r = {10 * f, 4, 35 * f};
    l.nod = -20 * f;
    return l;
}

// ---- controllers ----

using Controller = std::shared_ptr<AnimatorController>;

// Initial values are given as floats even for booleans, so 1.0 makes is_idle start out true.
void add_runner_bools(AnimatorController& c) {
    c.add_parameter(std::string(params::is_run), ParamType::boolean);
    c.add_parameter(std::string(params::is_idle), ParamType::boolean, 1.0f);
    c.add_parameter(std::string(params::is_jump_goal), ParamType::boolean);
}

// An empty from means the transition can start in any state. No exit time is set here, so the
// conditions alone decide.
AnimatorTransition go(std::string_view from, std::string_view to, std::vector<Condition> when, float fade = 0.15f) {
    AnimatorTransition t;
    t.from = std::string(from);
    t.to = std::string(to);
    t.conditions = std::move(when);
    t.duration = fade;
    return t;
}
AnimatorTransition on_trigger(std::string_view trigger, std::string_view to, float fade = 0.15f) {
    AnimatorTransition t = go("", to, {Condition::trigger(std::string(trigger))}, fade);
    t.can_transition_to_self = true;  // consumed even when already there
    return t;
}
// Has no conditions: reaching the end of the clip is what moves the figure on.
AnimatorTransition at_end(std::string_view from, std::string_view to, float fade = 0.2f) {
    AnimatorTransition t = go(from, to, {}, fade);
    t.has_exit_time = true;
    t.exit_time = 1.0f;
    return t;
}
// The state takes its clip's name, which is why the transitions below can use the clip names as
// state names.
AnimatorState state(std::string_view name) { return {std::string(name), std::string(name)}; }
std::string s(std::string_view v) { return std::string(v); }

void add_runner_clips(AnimatorController& c, const Ch& ch) {
    c.add_clip(clip(clips::idle, 2.4f, true, ch, idle));
    c.add_clip(clip(clips::run, 0.62f, true, ch, run));
    c.add_clip(clip(clips::jump_goal, 1.3f, false, ch, jump_goal));
    c.add_state(state(clips::idle));
    c.add_state(state(clips::run));
    c.add_state(state(clips::jump_goal));
}

void add_bool_moves(AnimatorController& c) {
    c.add_transition(go("", clips::jump_goal, {Condition::is_true(s(params::is_jump_goal))}, 0.1f));
    c.add_transition(go(clips::jump_goal, clips::run,
                        {Condition::is_false(s(params::is_jump_goal)), Condition::is_true(s(params::is_run))}));
    // This condition also holds when is_run is set, so it overlaps the transition to run above;
    // the narrower one is added first.
    c.add_transition(go(clips::jump_goal, clips::idle, {Condition::is_false(s(params::is_jump_goal))}, 0.25f));
    c.add_transition(go(clips::idle, clips::run, {Condition::is_true(s(params::is_run))}));
    c.add_transition(go(clips::run, clips::idle, {Condition::is_false(s(params::is_run))}, 0.2f));
}

// The flags are levels, not events: the figure stays in jump_goal until game code clears
// is_jump_goal, even after the clip has played out.
Controller runner_bools() {
    auto c = std::make_shared<AnimatorController>("runner_bools");
    const Ch ch = channels(*c);
    add_runner_bools(*c);
    add_runner_clips(*c, ch);
    add_bool_moves(*c);
    return c;
}

Controller runner_triggers() {
    auto c = std::make_shared<AnimatorController>("runner_triggers");
    const Ch ch = channels(*c);
    for (auto p : {params::run, params::idle, params::jump_goal}) c->add_parameter(s(p), ParamType::trigger);
    add_runner_clips(*c, ch);
    c->add_transition(on_trigger(params::jump_goal, clips::jump_goal, 0.1f));
    c->add_transition(on_trigger(params::run, clips::run));
    c->add_transition(on_trigger(params::idle, clips::idle, 0.2f));
    // With triggers there is no flag to clear, so the jump has to return to idle by itself.
    c->add_transition(at_end(clips::jump_goal, clips::idle));
    return c;
}

Controller hunter() {
    auto c = std::make_shared<AnimatorController>("hunter");
    const Ch ch = channels(*c);
    add_runner_bools(*c);
    for (auto p : {params::bat, params::knife, params::shoot}) c->add_parameter(s(p), ParamType::boolean);
    add_runner_clips(*c, ch);
    // Pairs each flag with its attack, so the loop below can wire them alike: in from any state
    // while the flag is true, back to idle once it is false.
    const std::pair<std::string_view, AnimationClip> attacks[] = {
        {params::bat, clip(clips::bat_swing, 1.0f, false, ch, bat_swing)},
        {params::knife, clip(clips::knife_stab, 0.8f, false, ch, knife_stab)},
        {params::shoot, clip(clips::gun_shoot, 0.8f, false, ch, gun_shoot)},
    };
    for (const auto& [flag, attack] : attacks) {
        c->add_clip(attack);
        c->add_state(state(attack.name));
        c->add_transition(go("", attack.name, {Condition::is_true(s(flag))}, 0.1f));
        c->add_transition(go(attack.name, clips::idle, {Condition::is_false(s(flag))}, 0.2f));
    }
    add_bool_moves(*c);
    return c;
}

// Nothing leads back to idle: after the first trigger the figure only moves between pull and
// victory.
Controller pull_kind() {
    auto c = std::make_shared<AnimatorController>("pull");
    const Ch ch = channels(*c);
    add_runner_bools(*c);
    c->add_parameter(s(params::pull), ParamType::trigger);
    c->add_parameter(s(params::victory), ParamType::trigger);
    c->add_clip(clip(clips::idle, 2.4f, true, ch, idle));
    c->add_clip(clip(clips::pull, 1.2f, true, ch, pull));
    c->add_clip(clip(clips::victory, 1.0f, true, ch, victory));
    c->add_state(state(clips::idle));
    c->add_state(state(clips::pull));
    c->add_state(state(clips::victory));
    c->add_transition(on_trigger(params::pull, clips::pull, 0.3f));
    c->add_transition(on_trigger(params::victory, clips::victory, 0.3f));
    return c;
}

Controller glass() {
    auto c = std::make_shared<AnimatorController>("glass");
    const Ch ch = channels(*c);
    add_runner_bools(*c);
    c->add_parameter(s(params::jump), ParamType::trigger);
    c->add_parameter(s(params::jump_goal), ParamType::trigger);
    c->add_clip(clip(clips::idle, 2.4f, true, ch, idle));
    c->add_clip(clip(clips::jump, 0.9f, false, ch, jump));
    c->add_clip(clip(clips::jump_goal, 1.3f, false, ch, jump_goal));
    c->add_state(state(clips::idle));
    c->add_state(state(clips::jump));
    c->add_state(state(clips::jump_goal));
    c->add_transition(on_trigger(params::jump, clips::jump, 0.1f));
    c->add_transition(on_trigger(params::jump_goal, clips::jump_goal, 0.1f));
    // Only the plain jump returns to idle. jump_goal has no exit of its own, so the figure keeps
    // its arms up until another trigger arrives.
    c->add_transition(at_end(clips::jump, clips::idle));
    return c;
}

Controller guard_kind() {
    auto c = std::make_shared<AnimatorController>("guard");
    const Ch ch = channels(*c);
    c->add_parameter(s(params::blend), ParamType::number);
    c->add_parameter(s(params::fire), ParamType::trigger);
    c->add_clip(clip(clips::guard_idle, 2.0f, true, ch, guard_idle));
    c->add_clip(clip(clips::guard_aim, 2.0f, true, ch, guard_aim));
    c->add_clip(clip(clips::fire, 1.2f, false, ch, fire,
                     {{0.25f, s(events::turn_on_gun)}, {0.7f, s(events::shoot)}}));
    // The one state here not named after its clip: idle plays guard_idle and mixes in guard_aim by
    // the blend parameter. Both clips have to be added under exactly these names.
    c->add_state({s(clips::idle), s(clips::guard_idle), 1.0f, s(params::blend), s(clips::guard_aim)});
    c->add_state(state(clips::fire));
    // The only transition, so once fired the guard does not go back to idle; another fire trigger
    // plays the clip again.
    c->add_transition(on_trigger(params::fire, clips::fire, 0.05f));
    return c;
}

Controller seated() {
    auto c = std::make_shared<AnimatorController>("seated");
    const Ch ch = channels(*c);
    add_runner_bools(*c);
    c->add_clip(clip(clips::sit, 3.0f, true, ch, sit));
    c->add_state(state(clips::sit));
    return c;
}

Controller fall_kind() {
    auto c = std::make_shared<AnimatorController>("fall");
    const Ch ch = channels(*c);
    c->add_parameter(s(params::down), ParamType::boolean);
    c->add_clip(clip(clips::fall, 0.8f, true, ch, fall));
    c->add_clip(clip(clips::brake, 1.0f, true, ch, brake));
    c->add_state(state(clips::fall));
    c->add_state(state(clips::brake));
    // The two transitions test the same flag in opposite ways, so at most one of them can apply.
    c->add_transition(go(clips::fall, clips::brake, {Condition::is_true(s(params::down))}, 0.12f));
    c->add_transition(go(clips::brake, clips::fall, {Condition::is_false(s(params::down))}, 0.2f));
    return c;
}

Controller track_runner() {
    auto c = std::make_shared<AnimatorController>("track_runner");
    const Ch ch = channels(*c);
    c->add_parameter(s(params::moving), ParamType::boolean);
    c->add_parameter(s(params::die), ParamType::trigger);
    c->add_parameter(s(params::win), ParamType::trigger);
    c->add_clip(clip(clips::idle, 2.4f, true, ch, idle));
    c->add_clip(clip(clips::run, 0.62f, true, ch, run));
    c->add_clip(clip(clips::die, 1.0f, false, ch, die));
    c->add_clip(clip(clips::victory, 1.0f, true, ch, victory));
    c->add_state(state(clips::idle));
    c->add_state(state(clips::run));
    c->add_state(state(clips::die));
    c->add_state(state(clips::victory));
    c->add_transition(on_trigger(params::die, clips::die, 0.05f));
    c->add_transition(on_trigger(params::win, clips::victory, 0.2f));
    // moving is tested only in idle and run, so changing it cannot raise a figure that is in die
    // or stop one in victory; only the die and win triggers lead out of those.
    c->add_transition(go(clips::idle, clips::run, {Condition::is_true(s(params::moving))}));
    c->add_transition(go(clips::run, clips::idle, {Condition::is_false(s(params::moving))}, 0.2f));
    return c;
}

}  // namespace

// The first call builds all the controllers, whichever kind is asked for; the language makes that
// initialisation happen once even if several threads arrive together.
std::shared_ptr<const nf::AnimatorController> controller(FigureKind kind) {
    // Built once per kind, then shared read-only by every figure of that kind.
    static const std::array<std::shared_ptr<const AnimatorController>, 9> all = {
        runner_bools(), runner_triggers(), hunter(), pull_kind(), glass(), guard_kind(), seated(), fall_kind(),
        track_runner()};
    // The enum value is used directly as the index, without a range check. The list above must
    // therefore follow the order of FigureKind, and a new kind needs its builder at the matching
    // place and a larger array.
    return all[static_cast<std::size_t>(kind)];
}

}  // namespace kit
