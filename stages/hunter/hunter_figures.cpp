#include "stages/hunter/hunter_figures.h"

#include <memory>

#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/hair_set.h"
#include "scenes/kit/variants.h"
#include "stages/common/enemy_die.h"
#include "stages/common/player_die.h"
#include "stages/common/share_body_look.h"
#include "stages/hunter/victory_pose.h"

namespace hunter::figures {

namespace {

// The kit's pelvis, drawn on the hips bone itself so that the root's first child
// carries the suit (the hips' own scale stays 1, so the mesh carries the size).
std::shared_ptr<const nf::Mesh> pelvis_mesh() {
    static const std::shared_ptr<const nf::Mesh> mesh = [] {
        // The shared sphere is copied before its points are scaled, so other users of the
        // primitive keep their round one. The bounds are computed afterwards because they would
        // still describe the unscaled sphere. Being static, the mesh is built on the first call
        // and shared by every figure.
        auto m = std::make_shared<nf::Mesh>(*nf::primitives::sphere());
        for (glm::vec3& p : m->positions) p *= glm::vec3(0.36f, 0.26f, 0.24f);
        m->recompute_bounds();
        return std::shared_ptr<const nf::Mesh>(m);
    }();
    return mesh;
}

// Expects the hips to be the root's first child. The kit's own pelvis is hidden, not removed, so
// that only the new mesh on the hips shows.
kit::FigureRig* suited(nf::GameObject& root, kit::FigureOptions options) {
    kit::FigureRig* rig = kit::build_figure(root, options);
    nf::GameObject* hips = root.child(0);
    if (nf::GameObject* old = hips->find_child("Pelvis")) old->set_active(false);
    auto* r = hips->add_component<nf::MeshRenderer>();
    r->mesh = pelvis_mesh();
    r->set_shared_material(rig->body_material);
    // Inserted at the front, not appended: callers read front() as the hips and loop over the rest
    // from index 1.
    rig->body_renderers.insert(rig->body_renderers.begin(), nf::Handle<nf::MeshRenderer>(r));
    return rig;
}

}  // namespace

nf::Template armed(glm::vec4 suit, bool trigger) {
    return nf::Template("Fighter", [suit, trigger](nf::GameObject& root) {
        kit::FigureRig* rig = suited(root, {.name = "Fighter", .kind = kit::FigureKind::hunter, .body_color = suit,
                                             .root_trigger = trigger});
        for (nf::GameObject* w : kit::build_weapons(*rig->weapon_slot.get())) rig->weapons.emplace_back(w);
        // The hit zone only weapons (triggers) enter: in a crowd it would otherwise pair
        // with every bone and corpse around it, each step, for nothing.
        if (trigger) root.get_component<nf::BoxCollider>()->set_meets_only_triggers(true);
    });
}

nf::Template corpse() {
    return nf::Template("Corpse", [](nf::GameObject& root) {
        kit::FigureRig* rig = suited(root, {.name = "Corpse", .number = false});
        // SetSkin dresses the hips before the first frame; this then dresses the rest.
        auto* look = root.add_component<game::share_body_look>();
        look->source = rig->body_renderers.front();
        // Starts at 1 because entry 0 is the source itself.
        for (std::size_t i = 1; i < rig->body_renderers.size(); ++i) look->targets.push_back(rig->body_renderers[i]);
        root.add_component<game::enemy_die>()->anim = rig->animator;
    });
}

// The player's own look (no ring: the arena's rings are the game's).
nf::Template dead_player() {
    return nf::Template("PlayerDie", [](nf::GameObject& root) {
        kit::FigureRig* rig = suited(root, {.name = "PlayerDie", .number = false});
        kit::dress(*rig, kit::player_look(false, false));
        auto* dead = root.add_component<game::player_die>();
        dead->anim = rig->animator;
        dead->hair.HeadTop_End = rig->head_top;
        dead->hair.pre_Hair = kit::hair_set_template();
    });
}

nf::Template winner() {
    return nf::Template("PlayerWin", [](nf::GameObject& root) {
        kit::FigureRig* rig = suited(root, {.name = "PlayerWin", .ragdoll = false, .number = false});
        kit::dress(*rig, kit::player_look(false, false));
        auto* pose = root.add_component<victory_pose>();
        pose->anim = rig->animator;
        pose->hair.HeadTop_End = rig->head_top;
        pose->hair.pre_Hair = kit::hair_set_template();
    });
}

}  // namespace hunter::figures
