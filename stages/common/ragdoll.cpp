/*
 * Switches a figure's collected bone bodies between held and simulated, and forwards animator
 * parameters when there is an animator. collect() has to run first, since a switch over an empty
 * list moves no bones. Both switches end in after_switch(), which starts or stops the corpse rest
 * on the root. Bodies are kept as handles and tested at each use, so one that is gone is skipped.
 */
#include "stages/common/ragdoll.h"

#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/kit_names.h"

namespace game::ragdoll {

void Bodies::collect(const nf::GameObject& root) {
    m_bodies.clear();
    for (nf::RigidBody* body : root.get_components_in_children<nf::RigidBody>(false)) m_bodies.emplace_back(body);
}

void Bodies::switch_to(bool kinematic, nf::Animator* anim, const nf::Transform& root, float push) const {
    if (kinematic) {
        for (const auto& handle : m_bodies)
            if (auto* body = handle.get()) body->set_kinematic(true);
        after_switch(true, root);
        return;
    }
    // Stopped before the bones go dynamic, so that the animation does not pose them against the
    // simulation.
    if (anim) anim->set_enabled(false);
    // Out of play: the figure's ground ring does not stay to mark where it fell.
    if (auto* rig = root.game_object().get_component_in_children<kit::FigureRig>())
        if (auto* ring = rig->ground_ring.get()) ring->set_active(false);
    for (const auto& handle : m_bodies) {
        auto* body = handle.get();
        if (!body) continue;
        // Dynamic first, then the push: a kinematic body would ignore the impulse. With push 2 and
        // a forward of (0, 0, 1) each body gets (0, 0, -2).
        body->set_kinematic(false);
        if (push != 0.0f) body->add_force(-push * root.forward(), nf::ForceMode::impulse);
    }
    after_switch(false, root);
}

void Bodies::set_all(bool kinematic, const nf::Transform& root, float force) const {
    for (const auto& handle : m_bodies) {
        auto* body = handle.get();
        if (!body) continue;
        body->set_kinematic(kinematic);
        // A kinematic body ignores impulses, so a hold pushes nothing whatever the force.
        body->add_force(-force * root.forward(), nf::ForceMode::impulse);
    }
    after_switch(kinematic, root);
}

void Bodies::after_switch(bool kinematic, const nf::Transform& root) const {
    if (!m_rest) return;
    nf::GameObject& g = root.game_object();
    auto* rest = g.get_component<corpse_rest>();
    if (kinematic) {
        if (rest) rest->set_enabled(false);
        return;
    }
    // Added at the first release and reused later; bodies and rule are copied in afresh before
    // arm().
    if (!rest) rest = g.add_component<corpse_rest>();
    rest->bodies.assign(m_bodies.begin(), m_bodies.end());
    rest->rule = *m_rest;
    rest->arm();
}

void set_pose_bools(nf::Animator* anim, bool run, bool idle, bool jump_goal) {
    set_bool(anim, kit::params::is_run, run);
    set_bool(anim, kit::params::is_idle, idle);
    set_bool(anim, kit::params::is_jump_goal, jump_goal);
}

void set_bool(nf::Animator* anim, std::string_view name, bool value) {
    if (anim) anim->set_bool(name, value);
}

void set_trigger(nf::Animator* anim, std::string_view name) {
    if (anim) anim->set_trigger(name);
}

}  // namespace game::ragdoll
