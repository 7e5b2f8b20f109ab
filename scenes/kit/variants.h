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
//   guard_template            the warden: a short round toy robot in ink with a gold band
//                             and a head lamp, a stubby foam blaster in the right hand
//                             (kind guard: float Blend, trigger Fire; the "fire" clip
//                             calls TurnOnGun, then Shoot). The muzzle carries the shot's
//                             ParticleSystem (a bright tracer) and a hidden puff; the lamp
//                             flashes with the puff. GuardRig on the root has the handles.
//   watcher_template          the giant wind-up toy robot in indigo on a low plinth,
//                             several times a figure's height, whose dome head turns on
//                             its own; the head's FIRST child is the visor that glows
//                             while it watches (hidden); a brass key on its back turns
//                             while it looks away. WatcherRig on the root has the handles.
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

struct GuardOptions {
    std::string name = "Guard";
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
    nf::Handle<nf::GameObject> lamp_flash;    // on the head: shown while the muzzle flashes
    void late_update() override;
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
    nf::Handle<nf::GameObject> eyes_glow;  // the head's first child: the visor
    nf::Handle<nf::GameObject> key;        // the wind-up key on its back
    float key_turn_speed = 160.0f;         // degrees per second while it looks away
    // World Euler angles for the head (for a rotate tween): watching = turned round.
    glm::vec3 head_euler(bool watching) const;
    void late_update() override;
    void on_cloned(const nf::CloneMap& map) override;
};

nf::Template watcher_template(WatcherOptions options = {});

nf::Template opponent_template(FigureOptions options = {});

// The three hunter weapons, hidden, under a hand slot, in the order bat, knife, gun.
std::vector<nf::GameObject*> build_weapons(nf::GameObject& slot);

}  // namespace kit
