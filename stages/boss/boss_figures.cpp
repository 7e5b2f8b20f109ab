#include "stages/boss/boss_figures.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "scenes/kit/build.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/figure_clips.h"
#include "scenes/kit/kit_names.h"
#include "scenes/kit/variants.h"
#include "stages/boss/boss_texts.h"

namespace boss::figures {

namespace {

std::string s(std::string_view v) { return std::string(v); }

// The hunters' controller with only the bat: idle and a drawn-out swing. The kit's clips
// pose channels by index, so the channels are named in the kit's own order.
std::shared_ptr<const nf::AnimatorController> batter_controller(const nf::AnimationClip& swing) {
    static std::shared_ptr<const nf::AnimatorController> made;
    if (made) return made;
    auto base = kit::controller(kit::FigureKind::hunter);
    auto c = std::make_shared<nf::AnimatorController>("batter");
    for (const auto& ch : base->channels()) c->channel(ch);
    for (auto p : {kit::params::is_run, kit::params::is_idle, kit::params::is_jump_goal, kit::params::bat})
        c->add_parameter(s(p), nf::ParamType::boolean);
    c->add_clip(*base->clip(kit::clips::idle));
    c->add_clip(swing);
    c->add_state({s(kit::clips::idle), s(kit::clips::idle)});
    c->add_state({s(kit::clips::bat_swing), s(kit::clips::bat_swing)});
    c->add_transition({"", s(kit::clips::bat_swing), {nf::Condition::is_true(s(kit::params::bat))}, false, 1.0f, 0.1f});
    c->add_transition({s(kit::clips::bat_swing), s(kit::clips::idle), {nf::Condition::is_false(s(kit::params::bat))}, false, 1.0f, 0.2f});
    made = c;
    return made;
}

void hold_bat(kit::FigureRig& rig) {
    auto weapons = kit::build_weapons(*rig.weapon_slot.get());
    if (!weapons.empty()) weapons.front()->set_active(true);
}

}  // namespace

std::shared_ptr<const nf::AnimationClip> swing_clip() {
    auto clip = std::make_shared<nf::AnimationClip>(*kit::controller(kit::FigureKind::hunter)->clip(kit::clips::bat_swing));
    clip->length = timing::swing_seconds;
    return clip;
}

Batter batter(nf::Engine& e, nf::GameObject* parent, glm::vec3 position, const nf::AnimationClip& swing) {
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

nf::GameObject* victor(nf::Engine& e, nf::GameObject* parent, glm::vec3 position) {
    static const nf::Template t = kit::figure_template({.name = "Victor", .kind = kit::FigureKind::pull});
    nf::GameObject* root = e.instantiate(t, position, nf::quat_from_euler({0.0f, 200.0f, 0.0f}), parent);
    kit::dress(*root->get_component<kit::FigureRig>(), kit::player_look(false, false));
    hold_bat(*root->get_component<kit::FigureRig>());
    root->set_active(false);
    return root;
}

nf::GameObject* boss_model(nf::Engine& e, nf::GameObject* parent) {
    const kit::Build b{e};
    nf::GameObject* boss = b.object(parent, {.name = texts::names::boss, .position = timing::home, .euler = timing::facing});
    auto hide = kit::lit("BossHide", {0.36f, 0.16f, 0.52f, 1.0f});
    auto mask = kit::lit("BossMask", {0.96f, 0.94f, 0.90f, 1.0f});
    auto dark = kit::unlit("BossEye", {0.08f, 0.02f, 0.10f, 1.0f});
    auto glow = kit::unlit("BossGlow", {1.0f, 0.30f, 0.45f, 1.0f});
    auto horn = kit::lit("BossHorn", {0.98f, 0.82f, 0.35f, 1.0f});
    namespace prim = nf::primitives;
    b.mesh(boss, {.name = "Body", .mesh = prim::sphere(), .material = hide, .scale = {1.5f, 1.45f, 1.4f}});
    b.mesh(boss, {.name = "Mask", .mesh = prim::sphere(), .material = mask, .position = {0.0f, 0.12f, 0.52f}, .scale = {0.95f, 0.8f, 0.4f}});
    for (float side : {-1.0f, 1.0f}) {
        b.mesh(boss, {.name = "Eye", .mesh = prim::sphere(), .material = dark, .position = {side * 0.2f, 0.22f, 0.7f}, .scale = {0.2f, 0.13f, 0.08f}});
        b.mesh(boss, {.name = "Pupil", .mesh = prim::sphere(), .material = glow, .position = {side * 0.2f, 0.22f, 0.74f}, .scale = {0.08f, 0.06f, 0.04f}});
        b.mesh(boss, {.name = "Horn", .mesh = prim::cone(), .material = horn, .position = {side * 0.5f, 0.78f, 0.05f}, .scale = {0.26f, 0.5f, 0.26f}, .euler = {0.0f, 0.0f, -side * 28.0f}});
        b.mesh(boss, {.name = "Fist", .mesh = prim::sphere(), .material = hide, .position = {side * 1.0f, -0.2f, 0.35f}, .scale = {0.42f, 0.42f, 0.42f}});
    }
    b.mesh(boss, {.name = "Mouth", .mesh = prim::cube(), .material = dark, .position = {0.0f, -0.12f, 0.7f}, .scale = {0.36f, 0.07f, 0.06f}});
    b.mesh(boss, {.name = "Ring", .mesh = prim::cylinder(), .material = kit::unlit("BossRing", {1.0f, 0.45f, 0.70f, 0.55f}),
                  .position = {0.0f, -0.95f, 0.0f}, .scale = {1.3f, 0.03f, 1.3f}});
    return boss;
}

}  // namespace boss::figures
