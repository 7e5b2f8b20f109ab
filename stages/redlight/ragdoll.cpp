/*
 * Switches a figure's bone bodies between animation and simulation. collect() gathers the handles,
 * and the hold and release functions walk that list in order, skipping a handle that no longer
 * resolves. The animator helpers do nothing when given null.
 */
#include "stages/redlight/ragdoll.h"

#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "stages/redlight/redlight_texts.h"

namespace game::ragdoll {

Bodies collect(const nf::GameObject& root) {
    Bodies out;
    for (nf::RigidBody* body : root.get_components_in_children<nf::RigidBody>(false)) out.emplace_back(body);
    return out;
}

void hold(const Bodies& bodies) {
    for (const auto& handle : bodies)
        if (auto* body = handle.get()) body->set_kinematic(true);
}

void release(nf::Animator* anim, const Bodies& bodies, const nf::Transform& root, float push) {
    // Off before the bones are freed, so the animation no longer drives the pose they are about to
    // fall out of.
    if (anim) anim->set_enabled(false);
    for (const auto& handle : bodies) {
        auto* body = handle.get();
        if (!body) continue;
        body->set_kinematic(false);
        // The body must already be non-kinematic here, or the impulse would be lost.
        if (push != 0.0f) body->add_force(-push * root.forward(), nf::ForceMode::impulse);
    }
}

void set_bodies(const Bodies& bodies, bool kinematic, const nf::Transform& root, float force) {
    for (const auto& handle : bodies) {
        auto* body = handle.get();
        if (!body) continue;
        body->set_kinematic(kinematic);
        // A kinematic body ignores impulses, so a hold pushes nothing whatever the force.
        body->add_force(-force * root.forward(), nf::ForceMode::impulse);
    }
}

// Writes all three bools, so none from an earlier pose stays set.
void set_pose_bools(nf::Animator* anim, bool run, bool idle, bool jump_goal) {
    set_bool(anim, redlight_texts::bool_run, run);
    set_bool(anim, redlight_texts::bool_idle, idle);
    set_bool(anim, redlight_texts::bool_jump_goal, jump_goal);
}

void set_bool(nf::Animator* anim, std::string_view name, bool value) {
    if (anim) anim->set_bool(name, value);
}

void set_trigger(nf::Animator* anim, std::string_view name) {
    if (anim) anim->set_trigger(name);
}

}  // namespace game::ragdoll
