#pragma once
// The ragdoll switch every human figure of the stages carries, as one member (`rbs`).
// While a figure lives its bone bodies are kinematic and follow the animation; at death
// the animator stops, the bodies are handed to the simulation and each gets the same
// push straight backwards (a heavier bone moves less, so the figure tips over as a whole).
//
//     ragdoll::Bodies rbs;                       // a field of the figure
//     void start() { rbs.collect(game_object()); IsKinematic(true); }
//     void IsKinematic(bool option) { rbs.switch_to(option, anim.get(), transform()); }
//
// The figure classes keep their own IsKinematic / AddForce operations (the game's names)
// as one-line calls of this member.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"
#include "stages/common/corpse_rest.h"

namespace nf {
class Animator;
class RigidBody;
}  // namespace nf

namespace game::ragdoll {

// Push of the figure classes' IsKinematic(false).
inline constexpr float default_push = 2.0f;

class Bodies {
public:
    using List = std::vector<nf::Handle<nf::RigidBody>>;

    // Every rigid body on the figure's own object and its active descendants, in
    // hierarchy order (replaces what was collected before).
    void collect(const nf::GameObject& root);

    // The figure classes' switch: true holds (every body kinematic; the animator is not
    // touched); false releases (animator off first, then each body in order made
    // dynamic and given an impulse of `push` against the root's forward, read as each
    // body is pushed). push 0: the figure drops without any push.
    void switch_to(bool kinematic, nf::Animator* anim, const nf::Transform& root, float push = default_push) const;

    // The crowd's variant: every body set to `kinematic`, then pushed by `force` against
    // the root's forward, in both directions of the switch (a kinematic body ignores the
    // push). The animator is left alone.
    void set_all(bool kinematic, const nf::Transform& root, float force) const;

    // For figures that die on the ground among many (a crowd's runners, an arena's
    // corpses): from now on every release also lays the figure to rest once it lies still
    // (corpse_rest.h, on the root), and every hold stops that.
    void rest_when_still(const RestRule& rule = {}) { m_rest = rule; }

    const nf::Handle<nf::RigidBody>& operator[](std::size_t i) const { return m_bodies[i]; }
    const nf::Handle<nf::RigidBody>& front() const { return m_bodies.front(); }
    List::const_iterator begin() const { return m_bodies.begin(); }
    List::const_iterator end() const { return m_bodies.end(); }
    std::size_t size() const { return m_bodies.size(); }
    bool empty() const { return m_bodies.empty(); }

private:
    // After a switch: arms or stops the root's corpse_rest (when rest_when_still is on).
    void after_switch(bool kinematic, const nf::Transform& root) const;

    List m_bodies;
    std::optional<RestRule> m_rest;
};

// The animator parameters the figures set, tolerating a figure without an animator.
void set_pose_bools(nf::Animator* anim, bool run, bool idle, bool jump_goal);
void set_bool(nf::Animator* anim, std::string_view name, bool value);
void set_trigger(nf::Animator* anim, std::string_view name);

}  // namespace game::ragdoll
