#pragma once
// Figure variants the stages need, each a template built on the kit humanoid (or, for
// the watcher, on its own):
//
//   seated_figure_template    sits on a stool (animator kind seated); bones held.
//   rope_figure_template      leans back on a rope (kind pull: triggers Pull, Victory).
//                             No bone bodies: one 50 kg body on the root with a solid
//                             capsule, kinematic, so the whole figure falls as one when
//                             released (gravity on, non-kinematic, an impulse); RopeGrip
//                             sits between the hands.
//   guard_template            the masked guard in a pink-red suit with a rifle in the
//                             right hand (kind guard: float Blend, trigger Fire; the
//                             "fire" clip calls TurnOnGun, then Shoot). The muzzle carries
//                             the shot's ParticleSystem and a hidden flash. GuardRig on the
//                             root has the handles.
//   watcher_template          the giant doll, several times a figure's height, whose head
//                             turns on its own; the head's FIRST child is the glowing
//                             eyes (hidden). WatcherRig on the root has the handles.
//   opponent_template         a hunter-kind figure (bools isRun, isIdle, isJumpGoal,
//                             isBongChay, isKnife, isShoot) holding, in WeaponSlot, the
//                             three weapons bat, knife and gun, hidden; each is tagged
//                             "Weapon" and carries a disabled trigger MeshCollider (the
//                             hit volume). FigureRig::weapons lists them in that order.

#include <string>

#include <glm/glm.hpp>

#include "engine/render/render.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "scenes/kit/figure.h"

namespace kit {

nf::Template seated_figure_template(FigureOptions options = {});
nf::Template rope_figure_template(FigureOptions options = {});

enum class MaskShape { circle, triangle, square };

struct GuardOptions {
    std::string name = "Guard";
    MaskShape mask = MaskShape::circle;
    bool gun_visible = true;  // false: hidden until the game shows it (TurnOnGun)
    bool ragdoll = false;
};

class GuardRig final : public nf::Component {
public:
    NF_CLONEABLE(GuardRig)
    nf::Handle<nf::GameObject> gun;
    nf::Handle<nf::GameObject> muzzle;        // at the barrel's tip, facing along it
    nf::Handle<nf::GameObject> muzzle_flash;  // hidden flash at the muzzle
    nf::Handle<nf::ParticleSystem> shot;      // on the muzzle: one play() is one shot
    void on_cloned(const nf::CloneMap& map) override;
};

nf::Template guard_template(GuardOptions options = {});

struct WatcherOptions {
    std::string name = "Watcher";
    float height = 7.0f;  // metres to the top of the head
};

// The watcher's body faces its own forward. Place it with its back to the field: turned
// round (watching) its head looks at the field, facing forward (not watching) it looks
// away.
class WatcherRig final : public nf::Component {
public:
    NF_CLONEABLE(WatcherRig)
    nf::Handle<nf::GameObject> head;       // turns alone about its vertical axis
    nf::Handle<nf::GameObject> eyes_glow;  // the head's first child
    // World Euler angles for the head (for a rotate tween): watching = turned round.
    glm::vec3 head_euler(bool watching) const;
    void on_cloned(const nf::CloneMap& map) override;
};

nf::Template watcher_template(WatcherOptions options = {});

nf::Template opponent_template(FigureOptions options = {});

// The three hunter weapons, hidden, under a hand slot, in the order bat, knife, gun.
std::vector<nf::GameObject*> build_weapons(nf::GameObject& slot);

}  // namespace kit
