/*
 * Each figure gathers its bones in start() and sets its animator's pose bools. The two dead ones
 * then release the bones at once and fall under the figure_push impulse, while the idle one leaves
 * its bodies alone. IsKinematic() can move bones only once start() has filled rbs.
 */
#include "stages/redlight/ragdoll_figures.h"

#include "engine/engine.h"
#include "stages/redlight/redlight_texts.h"

namespace game {

namespace timing = redlight_timing;

// ---- player_die ----

void player_die::awake() { hair.attach(engine()); }

void player_die::start() {
    ragdoll::set_pose_bools(anim.get(), false, true, false);
    rbs = ragdoll::collect(game_object());
    IsKinematic(false);  // lies down at once
}

void player_die::update() { hair.update(engine(), HairGate::every_frame); }

// The two directions are not mirror images: true holds the bones but does not turn a released
// animator back on.
void player_die::IsKinematic(bool option) {
    if (option)
        ragdoll::hold(rbs);
    else
        ragdoll::release(anim.get(), rbs, transform(), timing::figure_push);
}

// ---- enemy_die ----

void enemy_die::start() {
    ragdoll::set_pose_bools(anim.get(), false, true, false);
    rbs = ragdoll::collect(game_object());
    IsKinematic(false);
}

void enemy_die::Die() { IsKinematic(false); }

// Does nothing when there is no first child or it has no MeshRenderer.
void enemy_die::SetSkin(std::shared_ptr<nf::Material> newSkin) {
    if (auto* body = game_object().child(0))
        if (auto* renderer = body->get_component<nf::MeshRenderer>()) renderer->set_shared_material(std::move(newSkin));
}

void enemy_die::IsKinematic(bool option) {
    if (option)
        ragdoll::hold(rbs);
    else
        ragdoll::release(anim.get(), rbs, transform(), timing::figure_push);
}

// ---- player_idle ----

void player_idle::start() {
    rbs = ragdoll::collect(game_object());
    ragdoll::set_pose_bools(anim.get(), false, false, false);
}

}  // namespace game
