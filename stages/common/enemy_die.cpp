#include "stages/common/enemy_die.h"

#include "engine/engine.h"

namespace game {

void enemy_die::start() {
    ragdoll::set_pose_bools(anim.get(), false, true, false);
    rbs.collect(game_object());
    rbs.rest_when_still();  // a corpse on the arena's sand, among many
    IsKinematic(false);
}

void enemy_die::SetSkin(std::shared_ptr<nf::Material> newSkin) {
    if (auto* body = game_object().child(0))
        if (auto* renderer = body->get_component<nf::MeshRenderer>()) renderer->set_shared_material(std::move(newSkin));
}

}  // namespace game
