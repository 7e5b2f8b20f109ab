/*
 * Builds the boss stage's three figures: the player with a bat, the player's victory figure and
 * the boss toy. Batter and victor come from kit templates, each made once and then instantiated,
 * dressed and given a bat by the same helpers. The batter also gets a small controller of its own,
 * which plays the clip made by swing_clip, so that clip has to exist before batter is called. The
 * boss is assembled from primitive meshes instead.
 */
#include "stages/boss/boss_figures.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "scenes/kit/build.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/figure_clips.h"
#include "scenes/kit/kit_names.h"
#include "scenes/kit/palette.h"
#include "scenes/kit/variants.h"
#include "stages/boss/boss_texts.h"
#include "stages/boss/toy_wobble.h"

namespace boss::figures {

namespace {

std::string s(std::string_view v) { return std::string(v); }

// The hunters' controller with only the bat: idle and a drawn-out swing. The kit's clips
// pose channels by index, so the channels are named in the kit's own order.
std::shared_ptr<const nf::AnimatorController> batter_controller(const nf::AnimationClip& swing) {
    // Built on the first call with that call's swing, then shared; later calls return it as it
    // stands, whatever clip they pass.
    static std::shared_ptr<const nf::AnimatorController> made;
    if (made) return made;
    auto base = kit::controller(kit::FigureKind::hunter);
    auto c = std::make_shared<nf::AnimatorController>("batter");
    for (const auto& ch : base->channels()) c->channel(ch);
    for (auto p : {kit::params::is_run, kit::params::is_idle, kit::params::is_jump_goal, kit::params::bat})
        c->add_parameter(s(p), nf::ParamType::boolean);
    c->add_clip(*base->clip(kit::clips::idle));
    // The swing state below names its clip bat_swing, so this clip must carry that name; the copy
    // from swing_clip keeps it.
    c->add_clip(swing);
    c->add_state({s(kit::clips::idle), s(kit::clips::idle)});
    c->add_state({s(kit::clips::bat_swing), s(kit::clips::bat_swing)});
    c->add_transition({"", s(kit::clips::bat_swing), {nf::Condition::is_true(s(kit::params::bat))}, false, 1.0f, 0.1f});
    // The one way out of the swing needs bat to be false, so the code that sets bat must also
    // clear it, or the figure never returns to idle.
    c->add_transition({s(kit::clips::bat_swing), s(kit::clips::idle), {nf::Condition::is_false(s(kit::params::bat))}, false, 1.0f, 0.2f});
    made = c;
    return made;
}

// Takes the first weapon build_weapons returns as the bat, so it depends on that list's order. An
// empty list leaves the hands empty; the rig must have a weapon slot.
void hold_bat(kit::FigureRig& rig) {
    auto weapons = kit::build_weapons(*rig.weapon_slot.get());
    if (!weapons.empty()) weapons.front()->set_active(true);
}

}  // namespace

std::shared_ptr<const nf::AnimationClip> swing_clip() {
    // Works on a copy, because the original belongs to the hunters' controller and a new length
    // there would reach them as well.
    auto clip = std::make_shared<nf::AnimationClip>(*kit::controller(kit::FigureKind::hunter)->clip(kit::clips::bat_swing));
    clip->length = timing::swing_seconds;
    return clip;
}

Batter batter(nf::Engine& e, nf::GameObject* parent, glm::vec3 position, const nf::AnimationClip& swing) {
    // The figure has to be of the hunter kind: batter_controller copies that kind's channel list,
    // and the swing poses channels by their index in it.
    static const nf::Template t = kit::figure_template({.name = "Batter", .kind = kit::FigureKind::hunter});
    nf::GameObject* root = e.instantiate(t, position, nf::quat_from_euler({0.0f, 0.0f, 0.0f}), parent);
    Batter b;
    b.root = root;
    b.rig = root->get_component<kit::FigureRig>();
    kit::dress(*b.rig, kit::player_look(false));
    b.rig->animator->controller = batter_controller(swing);
    hold_bat(*b.rig);
    return b;
}

// Comes back inactive, already dressed and holding its bat, so the caller has to activate it when
// it is due. It is turned 200 degrees about y and, unlike the batter, is assigned no controller
// here.
nf::GameObject* victor(nf::Engine& e, nf::GameObject* parent, glm::vec3 position) {
    static const nf::Template t = kit::figure_template({.name = "Victor", .kind = kit::FigureKind::pull});
    nf::GameObject* root = e.instantiate(t, position, nf::quat_from_euler({0.0f, 200.0f, 0.0f}), parent);
    kit::dress(*root->get_component<kit::FigureRig>(), kit::player_look(false, false));
    hold_bat(*root->get_component<kit::FigureRig>());
    root->set_active(false);
    return root;
}

// Returns the outer object, which carries the home position and is the one to move. Motion applied
// to the inner toy would mix with what toy_wobble does there.
nf::GameObject* boss_model(nf::Engine& e, nf::GameObject* parent) {
    const kit::Build b{e};
    namespace pal = kit::palette;
    nf::GameObject* boss = b.object(parent, {.name = texts::names::boss, .position = timing::home, .euler = timing::facing});
    // The drawing hangs on a child of its own, so the toy can wobble and spin inside the
    // moves the game gives the boss.
    nf::GameObject* toy = b.object(boss, {.name = "Toy"});
    toy->add_component<toy_wobble>()->facing = timing::facing;
    // One material shared by body, arms and tuft, so a change to it recolours them together.
    auto hide = kit::lit("BossHide", pal::orchid);
    // A tenth of the hide's own colour as emission keeps some orchid in the parts the light does
    // not reach.
    hide->emission = glm::vec3(pal::orchid) * 0.1f;
    auto belly = kit::lit("BossBelly", pal::cream);
    auto ink = kit::lit("BossEye", pal::ink);
    auto shine = kit::unlit("BossShine", pal::white);
    auto cheek = kit::lit("BossCheek", pal::rose);
    auto sole = kit::lit("BossSole", pal::tangerine);
    namespace prim = nf::primitives;
    // A giant round toy: one big ball with a cream belly, stubby arms and feet.
    b.mesh(toy, {.name = "Body", .mesh = prim::sphere(), .material = hide, .scale = {2.9f, 2.8f, 2.7f}});
    b.mesh(toy, {.name = "Belly", .mesh = prim::sphere(), .material = belly, .position = {0.0f, -0.35f, 0.82f}, .scale = {1.7f, 1.5f, 1.1f}});
    // Mirrors the paired parts across x = 0, so the eyes land at -0.45 and 0.45 and the arms tilt
    // by -55 and 55 degrees. The face is on the +z side.
    for (float side : {-1.0f, 1.0f}) {
        // Big ink eyes, each with a white glint.
        b.mesh(toy, {.name = "Eye", .mesh = prim::sphere(), .material = ink, .position = {side * 0.45f, 0.42f, 1.2f}, .scale = {0.5f, 0.62f, 0.3f}});
        // The 0.1 is not multiplied by side, so the glints sit at -0.35 and 0.55: both shifted the
        // same way, as if lit by one lamp. The larger z puts them in front of the eyes.
        b.mesh(toy, {.name = "Glint", .mesh = prim::sphere(), .material = shine, .position = {side * 0.45f + 0.1f, 0.58f, 1.34f}, .scale = {0.15f, 0.17f, 0.06f}});
        b.mesh(toy, {.name = "Cheek", .mesh = prim::sphere(), .material = cheek, .position = {side * 0.9f, 0.02f, 1.0f}, .scale = {0.36f, 0.22f, 0.12f}});
        b.mesh(toy, {.name = "Arm", .mesh = prim::capsule(), .material = hide, .position = {side * 1.45f, -0.15f, 0.25f}, .scale = {0.42f, 0.34f, 0.42f}, .euler = {0.0f, 0.0f, side * 55.0f}});
        b.mesh(toy, {.name = "Foot", .mesh = prim::sphere(), .material = sole, .position = {side * 0.62f, -1.3f, 0.35f}, .scale = {0.7f, 0.4f, 0.9f}});
    }
    b.mesh(toy, {.name = "Mouth", .mesh = prim::sphere(), .material = ink, .position = {0.0f, 0.02f, 1.3f}, .scale = {0.34f, 0.14f, 0.08f}});
    b.mesh(toy, {.name = "Tuft", .mesh = prim::sphere(), .material = hide, .position = {0.0f, 1.42f, 0.1f}, .scale = {0.4f, 0.5f, 0.4f}});
    return boss;
}

}  // namespace boss::figures
