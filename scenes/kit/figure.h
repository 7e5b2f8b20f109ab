#pragma once
// The kit's toy figure, built from primitives: a template and the FigureRig component on
// its root that hands game code the parts. It looks like a painted toy: a capsule body, a
// round head a little large for it, mitten hands, two ink dot eyes and a soft blob shadow
// that follows the hips (a ragdoll's shadow goes with it, not left where it stood).
//
//   nf::Template runner = kit::figure_template({.kind = kit::FigureKind::runner_triggers});
//   nf::GameObject* g = engine.instantiate(runner, {x, 0, z}, nf::quat_from_euler({0, 0, 0}));
//   auto* rig = g->get_component<kit::FigureRig>();
//   rig->number->text = std::to_string(n);        // the badges on chest and back show it
//   kit::dress(*rig, kit::runner_look(i));        // or kit::player_look(...)
//   ... kit::release(*rig, -2.0f * g->transform().forward());   // the ragdoll switch
//
// Layout (root at the feet, facing +Z, 1.95 tall to the head top): Hips > Spine > Head > HeadTop_End;
// Spine > UpperArm_L/R > LowerArm_L/R > Hand_L/R (Hand_R > WeaponSlot); Hips >
// UpperLeg_L/R > LowerLeg_L/R. Every bone except the head top and hands has a collider,
// a kinematic RigidBody (held: the animation carries it) and a Joint to its parent bone.
// The root has the Animator and the FigureRig, the hips the BlobShadow; MarkerSlot floats
// above the head; NumberSlot on the back of the spine carries the shirt number (a Text3D)
// over a round badge, and a second badge on the chest repeats it.
//
// Colours: every clothed part of one figure shares one body Material (the figure's
// own, made for it), so set_body_color / set_body_material recolour the whole suit;
// skin parts share a skin Material. A renderer's own material copy
// (MeshRenderer::material()) would recolour only that one part.
//
// Physics notes: a released figure's bones collide with the world and with each other
// (not with the bone they are jointed to). A trigger on the root (root_trigger) lets
// zones notice the figure: the root counts as physical because its bones carry bodies.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/render.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "scenes/kit/figure_clips.h"
#include "scenes/kit/palette.h"

namespace kit {

struct FigureOptions {
    std::string name = "Figure";
    FigureKind kind = FigureKind::runner_bools;  // which animator controller
    glm::vec4 body_color = palette::mint;  // the one-piece outfit
    glm::vec4 skin_color{0.98f, 0.76f, 0.60f, 1.0f};
    glm::vec4 shoe_color = palette::cream;
    bool ragdoll = true;        // bone colliders, kinematic bodies and joints
    bool root_trigger = false;  // a trigger box on the root (0.6 x 1.8 x 0.5)
    bool nav_agent = false;     // a NavMeshAgent on the root (radius 0.35, speed 0)
    bool shadow = true;
    bool number = true;         // the badges on chest and back, with the shirt number
    std::string number_text;    // what the badges show until the game numbers the figure
    bool eyes = true;
};

// Handles to the parts of one figure (on its root).
class FigureRig final : public nf::Component {
public:
    NF_CLONEABLE(FigureRig)

    nf::Handle<nf::GameObject> hips, spine, head, head_top;
    nf::Handle<nf::GameObject> upper_arm_l, lower_arm_l, hand_l, upper_arm_r, lower_arm_r, hand_r;
    nf::Handle<nf::GameObject> upper_leg_l, lower_leg_l, upper_leg_r, lower_leg_r;
    nf::Handle<nf::GameObject> number_slot, marker_slot, weapon_slot;
    nf::Handle<nf::Text3D> number;        // on the back badge: the game writes here
    nf::Handle<nf::Text3D> number_front;  // on the chest badge: repeats `number`
    std::vector<nf::Handle<nf::MeshRenderer>> badge_renderers;  // the two discs
    std::vector<nf::Handle<nf::GameObject>> stars;              // a star on each badge (player_look without a number)
    nf::Handle<nf::GameObject> ground_ring;                     // player_look: the ring under the feet
    nf::Handle<nf::Animator> animator;
    nf::Handle<nf::MeshRenderer> body_renderer;               // the torso
    std::vector<nf::Handle<nf::MeshRenderer>> body_renderers;  // every clothed part
    std::vector<nf::Handle<nf::MeshRenderer>> skin_renderers;
    std::shared_ptr<nf::Material> body_material;  // this figure's own
    std::shared_ptr<nf::Material> skin_material;
    std::vector<nf::Handle<nf::RigidBody>> bodies;  // bone bodies, parents first
    std::vector<nf::Handle<nf::GameObject>> weapons;  // an opponent's weapons in the hand (bat, knife, gun)

    void set_body_color(const glm::vec4& color);
    // Every clothed part draws with this material from now on (a shared look from a list).
    void set_body_material(std::shared_ptr<nf::Material> material);
    // The bone objects in order (hips first), for tests and tools.
    std::vector<nf::GameObject*> bones() const;

    // The chest badge follows whatever the game wrote on the back one.
    void late_update() override;
    void on_cloned(const nf::CloneMap& map) override;
};

// What a figure wears: a stage names a look rather than mixing colours.
struct FigureLook {
    glm::vec4 outfit = palette::mint;
    glm::vec4 badge = palette::white;
    glm::vec4 badge_ink = palette::ink;  // the number or star on the badge
    bool trim = false;   // gold collar, belt, cuffs and boots
    bool star = false;   // the badges carry a star instead of a number
    bool ring = false;   // a soft gold ring on the ground under the feet
};

// A runner or opponent: one of the nine colours (index taken modulo nine, so a crowd
// numbered in order wears all nine), a white badge with its number.
FigureLook runner_look(std::size_t index);
// The player: cream with gold trim, a gold badge (its number when the game numbers it,
// else a star), and the gold ring when `ring` (a stage with rings of its own says no).
FigureLook player_look(bool numbered, bool ring = true);
// Puts a look on a built figure (its outfit material, badges, trim, ring). Dress a
// figure once; its outfit colour can still be changed as before.
void dress(FigureRig& rig, const FigureLook& look);

// The paint a hit splashes: set on a particle system from the outfit it hits.
void paint_particles(nf::ParticleSystem& particles, const glm::vec4& outfit);

// Sets a splash's paint from its figure's outfit when the scene starts, after the
// figure's outfit has been chosen (add it after any component that picks the outfit).
class PaintSplash final : public nf::Component {
public:
    NF_CLONEABLE(PaintSplash)
    nf::Handle<nf::ParticleSystem> splash;
    nf::Handle<nf::MeshRenderer> outfit;
    void start() override;
    void on_cloned(const nf::CloneMap& map) override;
};

nf::Template figure_template(FigureOptions options = {});
// Builds the figure into an existing root (templates of variants start from this).
FigureRig* build_figure(nf::GameObject& root, const FigureOptions& options);

// The ragdoll switch, for the game's IsKinematic / AddForce operations.
// hold: every body kinematic (the animator is not touched).
void hold(FigureRig& rig);
// release: animator off, the ground ring hidden, then every body dynamic, then an instant impulse (N·s, dv = J/m)
// on each. A figure released on the ground collapses and comes to rest within a few
// seconds.
void release(FigureRig& rig, const glm::vec3& impulse);

// Mass of each bone, kg (the push of a release moves light bones more).
float bone_mass(std::string_view bone);

}  // namespace kit
