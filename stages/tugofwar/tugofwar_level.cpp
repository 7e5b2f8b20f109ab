/*
 * Builds the stage's scene in one pass and wires its parts together by handles. Both teams and the
 * rope hang under one assembly object, so moving that single transform carries the whole match,
 * while pullControl on the gap's trigger zone receives the bodies, rope and lever it acts on. The
 * order in build_level matters: the feedback needs the finished match and the camera, and the HUD
 * then fills in the feedback's knob and hint. The start button is bound last, to the control made
 * along the way.
 */
#include "stages/tugofwar/tugofwar_level.h"

#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/anim/animator.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/render.h"
#include "engine/scene/bind.h"
#include "engine/ui/ui.h"
#include "scenes/kit/build.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/hair_set.h"
#include "scenes/kit/palette.h"
#include "scenes/kit/variants.h"
#include "shell/gamemanager.h"
#include "shell/level_scaffold.h"
#include "stages/common/feedback_hud.h"
#include "shell/ui_kit.h"
#include "stages/tugofwar/player_pull.h"
#include "stages/tugofwar/pull_control.h"
#include "stages/tugofwar/tug_feedback.h"
#include "stages/tugofwar/tugofwar_texts.h"

namespace tugofwar {

namespace {

using Builder = const kit::Build;
namespace palette = game::ui::palette;

constexpr glm::vec4 near_suit = kit::palette::sky;   // the player's side
constexpr glm::vec4 far_suit = kit::palette::coral;   // the opponents

// One side of the match: the figures' bodies and animators, in line order from the gap.
struct Team {
    // rope_figure appends to both lists together, so entry i of each belongs to the same figure.
    std::vector<nf::Handle<nf::RigidBody>> bodies;
    std::vector<nf::Handle<nf::Animator>> animators;
};

void build_lighting(Builder& b, nf::GameObject* world) {
    b.lighting(world, {.atmosphere = {.ambient = {0.50f, 0.50f, 0.56f}, .fog_color = {0.80f, 0.84f, 0.95f}, .fog_start = 40.0f, .fog_end = 120.0f},
                         .sun_euler = {50.0f, 35.0f, 0.0f}, .sun_intensity = 1.05f});
}

// Two tall blocks with striped near edges, a pit far below with its floor.
void build_platforms(Builder& b, nf::GameObject* world) {
    namespace pal = kit::palette;
    auto top = kit::lit("PlatformTop", pal::cream);
    auto pit = kit::lit("PitFloor", glm::mix(pal::indigo, pal::ink, 0.5f));
    auto cream = kit::lit("EdgeStripe", pal::cream);
    // 16 - 1.5 = 14.5 long and 28 high, so changing the gap or the pit in field resizes the blocks
    // with it.
    const float length = field::platform_end - field::gap_half;
    const float height = -field::pit_y;
    for (float side : {-1.0f, 1.0f}) {
        // Each side in its team's colour: the player's sky, the opponents' coral.
        auto wall = kit::lit("PlatformWall", side < 0 ? pal::sky : pal::coral);
        auto dark = kit::lit("Stripe", glm::mix(side < 0 ? pal::sky : pal::coral, pal::cream, 0.25f));
        // The centre lies at 1.5 + 7.25 = 8.75 on either side, which makes the deck run from the
        // gap's edge at 1.5 to platform_end at 16.
        const float cz = side * (field::gap_half + length / 2.0f);
        // Half a unit thick and centred at -0.25, the deck has its top at y = 0, the height at
        // which the figures are placed.
        nf::GameObject* p = b.mesh(world, {.name = side < 0 ? "NearPlatform" : "FarPlatform", .mesh = nf::primitives::cube(),
                                           .material = top, .position = {0.0f, -0.25f, cz}, .scale = {7.0f, 0.5f, length}});
        // Polished decks: a flung figure slides off the edge rather than tripping over.
        p->add_component<nf::BoxCollider>(glm::vec3(1.0f))->set_friction(0.02f);
        // Starts at the deck's underside, -0.5, and reaches -28.5, half a unit below the pit
        // floor's surface, so no slit shows at the foot. It is 0.2 narrower than the deck on each
        // side, leaving a small overhang.
        b.mesh(world, {.name = "Cliff", .mesh = nf::primitives::cube(), .material = wall,
                       .position = {0.0f, -0.5f - height / 2.0f, cz}, .scale = {6.6f, height, length - 0.4f}});
        // Soft stripes along the edge of the gap, cream and the side's colour.
        for (int i = 0; i < 7; ++i)
            b.mesh(world, {.name = "Hazard", .mesh = nf::primitives::cube(), .material = i % 2 ? dark : cream,
                           .position = {-3.0f + i * 1.0f, 0.01f, side * (field::gap_half + 0.3f)}, .scale = {1.0f, 0.04f, 0.6f}});
    }
    // Centred half its thickness below pit_y, so that the surface itself lies at pit_y.
    nf::GameObject* floor = b.mesh(world, {.name = "PitFloor", .mesh = nf::primitives::cube(), .material = pit,
                                           .position = {0.0f, field::pit_y - 0.5f, 0.0f}, .scale = {40.0f, 1.0f, 60.0f}});
    floor->add_component<nf::BoxCollider>(glm::vec3(1.0f));
}

std::shared_ptr<const nf::AnimatorController> lever_controller() {
    // Built on the first call and shared by every lever after that; the clip therefore must not
    // hold anything belonging to one particular level. The lambda captures only the channel index,
    // by value, as the local it comes from is gone when the clip is sampled.
    static const auto controller = [] {
        auto c = std::make_shared<nf::AnimatorController>("lever");
        const int arm = c->channel(names::lever);
        // The arm is thrown from back to front, overshoots a little and settles.
        c->add_clip({"throw", 0.8f, false, {}, [arm](const nf::ClipSample& s, nf::Pose& p) {
                         // The factor 1.4 ends the throw at 1 / 1.4, about 71% of the clip or 0.57
                         // s of its 0.8 s; the min holds the arm still for the rest.
                         const float t = std::min(1.0f, s.normalized() * 1.4f);
                         // Runs from -45 to 50 degrees. The sine term is zero at both ends and
                         // holds the arm back in between: at t = 0.5 the angle is -45 + 47.5 - 10
                         // = -7.5.
                         const float swing = -45.0f + 95.0f * t - 10.0f * std::sin(t * 3.14159f);
                         p[static_cast<std::size_t>(arm)].rotation = nf::euler(swing, 0.0f, 0.0f);
                     }});
        c->add_state({"throw", "throw"});
        return c;
    }();
    return controller;
}

// The lever machine beside the gap: a cabinet, a lamp and an arm that is thrown at the
// result. Its animator stays off until then.
nf::Animator* build_lever(Builder& b, nf::GameObject* world) {
    auto body = kit::lit("LeverBox", kit::palette::rose);
    auto metal = kit::lit("LeverArm", kit::palette::cream);
    auto knob = kit::lit("LeverKnob", kit::palette::ink);
    // On the near deck, 1.2 behind the edge. At x = -3 the 0.9 wide cabinet still fits on the
    // deck, which ends at -3.5, and stays clear of the figures at 0.4 either side of the rope.
    nf::GameObject* machine = b.object(world, {.name = "LeverMachine", .position = {-3.0f, 0.0f, -(field::gap_half + 1.2f)}});
    b.mesh(machine, {.name = "Cabinet", .mesh = nf::primitives::cube(), .material = body, .position = {0.0f, 0.6f, 0.0f}, .scale = {0.9f, 1.2f, 0.9f}});
    b.mesh(machine, {.name = "Lamp", .mesh = nf::primitives::sphere(), .material = kit::unlit("Lamp", kit::palette::lemon),
                     .position = {0.0f, 1.3f, 0.0f}, .scale = glm::vec3(0.3f)});
    // The resting angle equals the clip's first one, so the arm doesn't jump when the animator is
    // switched on. The object has the same name as the clip's channel; keep the two together.
    nf::GameObject* arm = b.object(machine, {.name = names::lever, .position = {0.5f, 0.9f, 0.0f}, .euler = {-45.0f, 0.0f, 0.0f}});
    b.mesh(arm, {.name = "Rod", .mesh = nf::primitives::cylinder(), .material = metal, .position = {0.0f, 0.45f, 0.0f}, .scale = {0.08f, 0.45f, 0.08f}});
    b.mesh(arm, {.name = "Knob", .mesh = nf::primitives::sphere(), .material = knob, .position = {0.0f, 0.92f, 0.0f}, .scale = glm::vec3(0.22f)});
    auto* anim = machine->add_component<nf::Animator>(lever_controller());
    anim->set_enabled(false);
    return anim;
}

// One figure on the rope: its body falls as one piece at the result; its cry is on it.
nf::GameObject* rope_figure(Builder& b, nf::GameObject* parent, bool near, int i, Team& team) {
    // Both templates are made once and reused by later builds, so only what is set on the instance
    // below may differ from figure to figure.
    static const nf::Template near_t = kit::rope_figure_template({.name = "NearFigure", .body_color = near_suit});
    static const nf::Template far_t = kit::rope_figure_template({.name = "FarFigure", .body_color = far_suit});
    const float side = near ? -1.0f : 1.0f;
    const float z = side * (field::front_z + field::spacing * static_cast<float>(i));
    // The extra factor side mirrors the far line: near figure 0 stands at x = -0.4, z = -4.7 and
    // far figure 0 at x = 0.4, z = 4.7, while figure 1 of each team is on the other side of the
    // rope, 1.2 further back.
    const float x = (i % 2 ? -1.0f : 1.0f) * field::side_x * side;
    nf::GameObject* f = b.e.instantiate(near ? near_t : far_t, {x, 0.0f, z}, nf::quat_from_euler({0.0f, near ? 0.0f : 180.0f, 0.0f}), parent);
    f->set_name(fmt::format("{}{}", near ? "Near" : "Far", i));
    f->set_tag(near ? texts::tag_player : texts::tag_enemy);
    auto* rig = f->get_component<kit::FigureRig>();
    // Four a side gives 100, 137, 174, 211 against 200, 253, 306, 359, so no number appears twice.
    rig->number->text = fmt::format("{:03}", near ? 100 + 37 * i : 200 + 53 * i);
    auto* body = f->get_component<nf::RigidBody>();
    body->set_mass(field::figure_mass);
    // Keeps the physics from pulling the figure down while the assembly carries it; it won't fall
    // until gravity is turned on.
    body->set_use_gravity(false);
    f->get_component<nf::CapsuleCollider>()->set_friction(0.02f);
    b.audio(*f, {.clip = nf::synth::cry(i), .volume = 0.8f});
    team.bodies.emplace_back(body);
    team.animators.emplace_back(rig->animator.get());
    return f;
}

// Turns an ordinary near figure into the player's. It must come from rope_figure, which has
// already tagged it and put its body and animator in the team, so the player is pulled and flung
// like the others.
nf::GameObject* build_player(Builder& b, nf::GameObject* figure) {
    figure->set_name(names::player);
    auto* rig = figure->get_component<kit::FigureRig>();
    // The player's own look, a star for the number its teammates wear.
    kit::dress(*rig, kit::player_look(false));
    auto* me = figure->add_component<player_pull>();
    me->anim = rig->animator.get();
    me->hair.HeadTop_End = rig->head_top.get();
    me->hair.pre_Hair = kit::hair_set_template();
    // The gold arrow over the player's head.
    auto arrow = kit::unlit("Indicator", kit::palette::gold);
    // Turned over by 180 degrees, the cone points down at the head.
    b.mesh(rig->marker_slot.get(), {.name = "Indicator", .mesh = nf::primitives::cone(), .material = arrow,
                                    .position = {0.0f, 0.45f, 0.0f}, .scale = {0.45f, 0.4f, 0.45f}, .euler = {180.0f, 0.0f, 0.0f}});
    return figure;
}

// The rope from behind the last near figure to behind the last far one, in segments
// that hang still on the assembly until the result drops them.
std::vector<nf::Handle<nf::RigidBody>> build_rope(Builder& b, nf::GameObject* assembly, int segments, float half_length) {
    auto hemp = kit::lit("Rope", {0.78f, 0.62f, 0.38f, 1.0f});
    std::vector<nf::Handle<nf::RigidBody>> out;
    // With the default 14 segments and a half length of 9.8, each piece is 19.6 / 14 = 1.4 long.
    const float len = 2.0f * half_length / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        // The half step centres each piece in its share: the first lies at -9.1, the last at 9.1,
        // and neighbours meet end to end.
        const float z = -half_length + len * (static_cast<float>(i) + 0.5f);
        nf::GameObject* s = b.mesh(assembly, {.name = fmt::format("Rope{}", i), .mesh = nf::primitives::cylinder(), .material = hemp,
                                              .position = {0.0f, 1.0f, z}, .scale = {0.08f, len * 0.5f, 0.08f}, .euler = {90.0f, 0.0f, 0.0f}});
        // The cylinder mesh is two units tall, hence the 2.0 here and the halved length in the
        // scale above.
        s->add_component<nf::BoxCollider>(glm::vec3(1.0f, 2.0f, 1.0f))->set_friction(0.02f);
        auto* rb = s->add_component<nf::RigidBody>();
        rb->set_mass(1.5f);
        // Kinematic, so forces and collisions leave the segment where the assembly puts it.
        rb->set_kinematic(true);
        rb->set_use_gravity(false);
        out.emplace_back(rb);
    }
    return out;
}

struct Match {
    pullControl* control = nullptr;
    nf::GameObject* assembly = nullptr;
    Team near, far;
};

Match build_match(Builder& b, nf::GameObject* world, const LevelOptions& o) {
    Match m;
    m.assembly = b.object(world, {.name = names::assembly});
    for (int i = 0; i < o.team_size; ++i) {
        nf::GameObject* f = rope_figure(b, m.assembly, true, i, m.near);
        // The second in line is the player, or the only figure when the team has just one; either
        // way exactly one near figure is chosen.
        if (i == 1 || o.team_size == 1) build_player(b, f);
        rope_figure(b, m.assembly, false, i, m.far);
    }
    // One spacing plus 0.3 beyond the last figure: with four a side that figure stands at 8.3 and
    // the rope ends at 9.8.
    const float half = field::front_z + field::spacing * static_cast<float>(o.team_size) + 0.3f;
    // The zone fills the gap; its forward points from the opponents to the player's side.
    nf::GameObject* zone = b.object(world, {.name = names::zone, .position = {0.0f, 1.0f, 0.0f}, .euler = {0.0f, 180.0f, 0.0f}});
    // A trigger reports what enters without blocking it. Its depth of 3 covers z from -1.5 to 1.5,
    // exactly between the deck edges.
    zone->add_component<nf::BoxCollider>(glm::vec3(7.0f, 3.0f, 2.0f * field::gap_half))->set_trigger(true);
    m.control = zone->add_component<pullControl>();
    m.control->moveObj = m.assembly;
    // Handed over only after the loop, when both lists hold the complete teams.
    m.control->playerRb = m.near.bodies;
    m.control->enemyRb = m.far.bodies;
    m.control->rope = build_rope(b, m.assembly, o.rope_segments, half);
    m.control->Leveranim = build_lever(b, world);
    m.control->yellingAudio = b.audio(*zone, {.clip = nf::synth::cheer(), .volume = 0.45f, .loop = true});
    return m;
}

nf::GameObject* build_camera(Builder& b, nf::GameObject* world) {
    // Behind and above the player's line, whose last figure stands at z = -8.3, and a little to
    // one side so that the rope is seen at an angle.
    nf::GameObject* cam = b.object(world, {.name = names::camera, .position = {3.2f, 6.6f, -15.5f}});
    cam->transform().look_at({0.0f, 0.0f, 1.0f});
    auto* camera = cam->add_component<nf::Camera>();
    camera->fov_y = 60.0f;
    camera->far_plane = 200.0f;
    return cam;
}

// The meter (which way the rope is going) and the "TAP!" hint, shown in play.
void build_hud(Builder& b, const game::LevelScaffold& hud, tug_feedback& fb) {
    nf::Engine& e = b.e;
    nf::GameObject* play = hud.play_hud.get();
    nf::GameObject* meter = game::ui::panel(e, *play, names::meter, {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 330.0f}, .size = {760.0f, 64.0f}},
                                            {.color = palette::ink_soft, .radius = 32.0f});
    // On the 760 wide meter the halves are centred at 190 and 570, which leaves 20 units between
    // them. The opponents' half is on the left because the feedback moves the knob right when the
    // rope comes towards the player.
    game::ui::panel(e, *meter, "ThemHalf", {.anchor = {0.25f, 0.5f}, .size = {360.0f, 40.0f}}, {.color = palette::pink, .radius = 20.0f});
    game::ui::panel(e, *meter, "YouHalf", {.anchor = {0.75f, 0.5f}, .size = {360.0f, 40.0f}}, {.color = palette::green, .radius = 20.0f});
    game::ui::label(e, *meter, "Them", texts::meter_them, {.anchor = {0.0f, 1.0f}, .offset = {60.0f, 50.0f}, .size = {200.0f, 60.0f}}, {.font_size = 44.0f, .shadow = true});
    game::ui::label(e, *meter, "You", texts::meter_you, {.anchor = {1.0f, 1.0f}, .offset = {-60.0f, 50.0f}, .size = {200.0f, 60.0f}}, {.font_size = 44.0f, .shadow = true});
    // Only a size is given, since tug_feedback places the knob from the meter's centre every frame
    // and keeps that size.
    nf::GameObject* knob = game::ui::panel(e, *meter, names::meter_knob, {.size = {56.0f, 96.0f}}, {.color = palette::white, .radius = 22.0f});
    fb.knob = knob->get_component<nf::UiRect>();
    nf::UiText* hint = game::ui::label(e, *play, names::tap_hint, texts::tap_hint, {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -420.0f}, .size = {600.0f, 200.0f}},
                                       {.font_size = 150.0f, .color = palette::gold, .shadow = true});
    fb.hint = &hint->game_object();
    game::how_to_play(e, hud, {texts::how_line1, texts::how_line2});
}

tug_feedback* build_feedback(Builder& b, Match& m, nf::GameObject* camera) {
    // Sits on the zone's object beside pullControl, and each holds what it needs of the other: the
    // feedback reads the zone's direction, the control gets a handle to report to.
    auto* fb = m.control->game_object().add_component<tug_feedback>();
    fb->camera = camera;
    fb->moveObj = m.assembly;
    // Read from the zone's half turn, giving -Z; turning the zone would also turn the direction in
    // which the meter counts.
    fb->forward = m.control->transform().forward();
    fb->span = result_distance();
    fb->pullers = m.near.animators;
    fb->grunt = b.audio(*camera, {.clip = nf::synth::click(), .volume = 0.7f});
    m.control->feedback = fb;
    return fb;
}

}  // namespace

// 4.7 - 0.3 - 1.5 = 2.9, the same for both teams as their front figures stand equally far out. The
// 0.3 is fixed here and not read from the figure's collider, so a change of the figure's size has
// to be followed by hand.
float result_distance() { return field::front_z - 0.3f - field::gap_half; }

void build_level(nf::Engine& e, const LevelOptions& options) {
    Builder b{e};
    game::LevelScaffold hud = game::build_level_scaffold(e, {.kind = game::stages::pull, .hair_set = kit::hair_set_template(), .feedback = game::fx::hud_feedback()});
    nf::GameObject* world = b.object(nullptr, {.name = "World"});
    build_lighting(b, world);
    build_platforms(b, world);
    Match match = build_match(b, world, options);
    nf::GameObject* camera = build_camera(b, world);
    tug_feedback* fb = build_feedback(b, match, camera);
    build_hud(b, hud, *fb);
    hud.start_button->add_listener(nf::bind(nf::Handle<pullControl>(match.control), &pullControl::StartGame));
}

game::LevelDefinition level_definition() {
    // The lambda drops the options argument, so the game gets the defaults: four figures a side
    // and 14 rope segments.
    return {.build_index = 3, .kind = game::stages::pull, .name = "TugOfWar", .build = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace tugofwar
