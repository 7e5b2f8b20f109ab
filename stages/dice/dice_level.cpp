/*
 * Builds the dice stage in code and wires it to one diceSoilder, the guard, which receives handles
 * to the egg, the outcome displays, the cameras, the effects, the sounds and the choice panel. The
 * hall, table and player come before the guard, because the guard's animation events also need the
 * player; the remaining parts then fill the guard's fields. During play, control enters through
 * the start button (StartGame), a tapped card (PlayDice with its index) and the guard's animation
 * events. Much of what the guard is given starts hidden.
 */
#include "stages/dice/dice_level.h"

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
#include "scenes/kit/ground.h"
#include "scenes/kit/hair_set.h"
#include "scenes/kit/palette.h"
#include "scenes/kit/variants.h"
#include "shell/gamemanager.h"
#include "shell/level_scaffold.h"
#include "stages/common/feedback_hud.h"
#include "shell/ui_kit.h"
#include "stages/common/marker_bob.h"
#include "stages/common/play_when_shown.h"
#include "stages/dice/dice_player.h"
#include "stages/dice/dice_soilder.h"
#include "stages/dice/dice_texts.h"
#include "stages/dice/lamp_peek.h"
#include "stages/dice/outcome_looks.h"
#include "stages/dice/outcome_picture.h"

namespace dice {

namespace {

using Builder = const kit::Build;
using kit::lit;
using kit::unlit;
namespace palette = game::ui::palette;
namespace prim = nf::primitives;

// Only the back and the left are walled: the three cameras stand at positive x and z and look
// inwards, so a wall on either of the other sides could block their view.
void build_hall(Builder& b, nf::GameObject* world) {
    b.lighting(world, {.atmosphere = {.ambient = {0.50f, 0.46f, 0.52f}, .fog_color = {0.30f, 0.22f, 0.32f}, .fog_start = 18.0f, .fog_end = 45.0f},
                         .sun_euler = {50.0f, -35.0f, 0.0f}, .sun_intensity = 1.0f});

    kit::build_ground(b.e, world, {.name = "Floor", .size = {24.0f, 24.0f}, .top_centre = {0.0f, 0.0f, 2.0f},
                                   .color = glm::mix(kit::palette::rose, kit::palette::ink, 0.35f), .walkable = false});
    // The rug's centre is at y 0.01 and the floor's top at y 0, so the two faces do not share a
    // plane and flicker.
    auto rug = lit("Rug", kit::palette::rose);
    b.mesh(world, {.name = "Rug", .mesh = prim::cylinder(), .material = rug, .position = {0.0f, 0.01f, 0.6f}, .scale = {5.2f, 0.02f, 5.2f}});
    auto wall = lit("Wall", glm::mix(kit::palette::indigo, kit::palette::ink, 0.4f));  // a game room in rose and indigo
    b.mesh(world, {.name = "BackWall", .mesh = prim::cube(), .material = wall, .position = {0.0f, 4.0f, -5.5f}, .scale = {24.0f, 8.0f, 0.5f}});
    b.mesh(world, {.name = "SideWall", .mesh = prim::cube(), .material = wall, .position = {-6.0f, 4.0f, 2.0f}, .scale = {0.5f, 8.0f, 16.0f}});
    // Lanterns hung along the walls, for warmth behind the figures.
    auto lantern = unlit("Lantern", kit::palette::lemon);
    // The lanterns hang 2.7 apart, at x -4.0, -1.3, 1.4 and 4.1. The wall's front face is at z
    // -5.25 (centre -5.5 plus half of 0.5), so at z -5.1 they sit just in front of it.
    for (int i = 0; i < 4; ++i)
        b.mesh(world, {.name = fmt::format("Lantern{}", i), .mesh = prim::sphere(), .material = lantern,
                       .position = {-4.0f + 2.7f * static_cast<float>(i), 4.6f, -5.1f}, .scale = {0.45f, 0.6f, 0.45f}});
}

// The round table; its top is solid, so the shell pieces land on it.
nf::GameObject* build_table(Builder& b, nf::GameObject* world) {
    // The table's origin stays on the floor, so the local heights below are also world heights.
    // Moving it in y would carry the egg's rig along, but not the lamp or the win effect, which
    // are placed in the world.
    nf::GameObject* table = b.object(world, {.name = "Table", .position = {0.0f, 0.0f, place::table_z}});
    auto wood = lit("TableWood", kit::palette::cream);
    auto cloth = lit("TableCloth", kit::palette::indigo);
    b.mesh(table, {.name = "Leg", .mesh = prim::cylinder(), .material = wood, .position = {0.0f, 0.42f, 0.0f}, .scale = {0.35f, 0.42f, 0.35f}});
    nf::GameObject* top = b.mesh(table, {.name = "Top", .mesh = prim::cylinder(), .material = cloth,
                                         .position = {0.0f, place::table_top - 0.04f, 0.0f}, .scale = {2.4f, 0.08f, 2.4f}});
    // The top's centre lies 0.04 below table_top, half of its 0.08 vertical scale, so a box one
    // unit high ends level with table_top. That is the height where build_level puts the egg's
    // rig; change one and the other must follow.
    top->add_component<nf::BoxCollider>(glm::vec3(1.0f, 1.0f, 1.0f));
    return table;
}

// The egg (ob_play): child 0 the closed body, child 1 the shell pieces hidden inside it,
// each held still by a kinematic body with a trigger hull until the egg opens.
nf::GameObject* build_egg(Builder& b, nf::GameObject* rig) {
    // 0.7 is half of the body's vertical scale of 1.4, so a sphere one unit across stands with its
    // lower end on the rig's origin, at the table top.
    nf::GameObject* egg = b.object(rig, {.name = texts::names::egg, .position = {0.0f, 0.7f, 0.0f}});
    auto shell_mat = lit("EggShell", kit::palette::cream);
    auto band = lit("EggBand", kit::palette::gold);
    nf::GameObject* body = b.mesh(egg, {.name = texts::names::egg_body, .mesh = prim::sphere(), .material = shell_mat, .scale = {1.1f, 1.4f, 1.1f}});
    // As a child of the body the band inherits its scale: 1.02 times 1.1 makes it 1.122 wide, just
    // proud of the shell. It also vanishes with the body when that is hidden.
    b.mesh(body, {.name = "Band", .mesh = prim::cylinder(), .material = band, .scale = {1.02f, 0.1f, 1.02f}});
    // Has to be created after the body, since creation order is what gives it child index 1.
    nf::GameObject* shell = b.object(egg, {.name = texts::names::egg_shell});
    // Four pieces stand around the sides, one above and one below. Each is thin along its own z
    // (0.2), and the turn of 90 degrees about y or x points that thin axis outwards. The first
    // reaches x 0.3 plus 0.1, or 0.4, inside the body's half width of 0.55, so nothing shows while
    // the egg is closed.
    struct Piece {
        glm::vec3 at, euler;
    } pieces[] = {{{0.3f, 0.0f, 0.0f}, {0.0f, 90.0f, 0.0f}}, {{-0.3f, 0.0f, 0.0f}, {0.0f, 90.0f, 0.0f}},
                  {{0.0f, 0.0f, 0.3f}, {0.0f, 0.0f, 0.0f}},  {{0.0f, 0.0f, -0.3f}, {0.0f, 0.0f, 0.0f}},
                  {{0.0f, 0.42f, 0.0f}, {90.0f, 0.0f, 0.0f}}, {{0.0f, -0.42f, 0.0f}, {90.0f, 0.0f, 0.0f}}};
    for (std::size_t i = 0; i < std::size(pieces); ++i) {
        nf::GameObject* p = b.mesh(shell, {.name = fmt::format("Piece{}", i), .mesh = prim::sphere(), .material = shell_mat,
                                           .position = pieces[i].at, .scale = {0.72f, 0.72f, 0.2f}, .euler = pieces[i].euler});
        auto* rb = p->add_component<nf::RigidBody>();
        rb->set_mass(0.2f);
        // Three settings hold a piece back, and all three must be reversed before it can come to
        // rest on the table: while kinematic it ignores forces, without gravity it does not fall,
        // and as a trigger it would pass through the table top.
        rb->set_kinematic(true);
        rb->set_use_gravity(false);
        p->add_component<nf::MeshCollider>()->set_trigger(true);
    }
    return egg;
}

// The three outcomes under one parent, all hidden: the display the roll reveals and
// the lamp's small copy are built alike.
nf::GameObject* build_outcomes(Builder& b, nf::GameObject* parent, std::string_view name, glm::vec3 at, float size) {
    // The set's children are in outcome order: 0 ball, 1 block, 2 cross. Their names matter beyond
    // this function: the autoplay bot compares the name of the lamp's lit child with the name of a
    // card's sprite, so a rename on one side only would leave it without a match.
    nf::GameObject* set = b.object(parent, {.name = name, .position = at});
    auto ball = lit("Ball", looks::ball), block = lit("Block", looks::block), cross = lit("Cross", looks::cross);
    nf::GameObject* o[3] = {b.object(set, {.name = texts::outcome_names[0]}), b.object(set, {.name = texts::outcome_names[1]}),
                            b.object(set, {.name = texts::outcome_names[2]})};
    b.mesh(o[0], {.name = "Model", .mesh = prim::sphere(), .material = ball, .scale = glm::vec3(0.75f * size)});
    b.mesh(o[1], {.name = "Model", .mesh = prim::cube(), .material = block, .scale = glm::vec3(0.6f * size), .euler = {20.0f, 35.0f, 0.0f}});
    // Two bars crossing at the centre. The lengths scale with size: 0.85 for the full display,
    // 0.272 at the lamp's 0.32, which still fits inside the lamp's glow of 0.4.
    b.mesh(o[2], {.name = "BarA", .mesh = prim::cube(), .material = cross, .scale = glm::vec3(0.85f, 0.26f, 0.26f) * size});
    b.mesh(o[2], {.name = "BarB", .mesh = prim::cube(), .material = cross, .scale = glm::vec3(0.26f, 0.85f, 0.26f) * size});
    // The bob scales with size too, so the small copy moves in proportion (0.04 times 0.32 is
    // about 0.013). Each outcome is hidden on its own while the set stays active, so showing one
    // takes both an active set and an active child.
    for (nf::GameObject* g : o) {
        auto* bob = g->add_component<game::marker_bob>();
        bob->height = 0.04f * size;
        bob->spin = 70.0f;
        g->set_active(false);
    }
    return set;
}

// The lamp at the table's edge: a glass dome over the small outcome display, lit for a
// moment when play begins.
nf::GameObject* build_lamp(Builder& b, nf::GameObject* world) {
    // Returns the outcome set rather than the lamp itself, because the guard's FinalOb2 is read as
    // a list of outcomes: the bot walks its children, and the stand or base must not be among
    // them.
    nf::GameObject* lamp = b.object(world, {.name = "Lamp", .position = {-1.05f, 0.0f, place::table_z + 0.55f}});
    auto brass = lit("Brass", kit::palette::brass);
    b.mesh(lamp, {.name = "Stand", .mesh = prim::cylinder(), .material = brass, .position = {0.0f, 0.65f, 0.0f}, .scale = {0.08f, 0.65f, 0.08f}});
    b.mesh(lamp, {.name = "Base", .mesh = prim::cylinder(), .material = brass, .position = {0.0f, 1.32f, 0.0f}, .scale = {0.34f, 0.04f, 0.34f}});
    nf::GameObject* show = build_outcomes(b, lamp, texts::names::lamp_show, {0.0f, 1.5f, 0.0f}, 0.32f);
    // Shares the centre of the outcome set and is mostly transparent (alpha 0.35), so the lit
    // outcome can be seen through it.
    nf::GameObject* glow = b.mesh(lamp, {.name = "Glow", .mesh = prim::sphere(), .material = unlit("LampGlow", {1.0f, 0.95f, 0.70f, 0.35f}),
                                         .position = {0.0f, 1.5f, 0.0f}, .scale = {0.4f, 0.4f, 0.4f}});
    auto* peek = lamp->add_component<lamp_peek>();
    // Only the outcomes and the glow are handed over; the stand and base are not part of the peek.
    peek->shown = {show, glow};
    peek->seconds = timing::lamp_seconds;
    return show;
}

// The template is a function static: it is made on the first call and shared by later builds of
// the level, so options that varied from build to build would have no effect after the first.
nf::GameObject* build_player(Builder& b, nf::GameObject* world) {
    static const nf::Template t = kit::figure_template({.name = "Player", .kind = kit::FigureKind::runner_bools});
    nf::GameObject* root = b.e.instantiate(t, {-0.25f, 0.0f, place::player_z}, nf::quat_from_euler({0.0f, 0.0f, 0.0f}), world);
    root->set_name(texts::names::player);
    auto* rig = root->get_component<kit::FigureRig>();
    kit::dress(*rig, kit::player_look(false));
    auto* me = root->add_component<dice_player>();
    me->anim = rig->animator;
    me->hair.HeadTop_End = rig->head_top;
    me->hair.pre_Hair = kit::hair_set_template();
    return root;
}

// The muzzle effect: a flash of sparks and the shot, fired when shown.
nf::GameObject* gun_effect(Builder& b, nf::GameObject* muzzle) {
    // With no gravity a spark flies about 9.0 times 0.25, or 2.25 units, before it dies. The
    // effect hangs from the muzzle and so follows the gun.
    nf::ParticleSystem* flash = b.particles(muzzle, {.name = "GunEffect", .emit = {.burst = 30, .lifetime = 0.25f, .speed = 9.0f, .spread = 14.0f,
                                                     .size = 0.12f, .gravity = 0.0f, .color_start = {1.0f, 0.92f, 0.5f, 1.0f},
                                                     .color_end = {1.0f, 0.4f, 0.1f, 0.0f}}});
    nf::GameObject& g = flash->game_object();
    g.add_component<game::play_when_shown>();
    b.audio(g, {.clip = nf::synth::shot(), .volume = 0.9f, .play_on_awake = true});
    g.set_active(false);
    return &g;
}

// The player must already exist, since its Shot is bound here. The guard's Shoot and the player's
// Shot listen to the same animation event, so the firing and the hit stay in step even if the
// clip's timing changes.
diceSoilder* build_guard(Builder& b, nf::GameObject* world, dice_player& player) {
    static const nf::Template t = kit::guard_template({.name = "Guard", .gun_visible = false});
    nf::GameObject* root = b.e.instantiate(t, {0.75f, 0.0f, place::guard_z}, nf::quat_from_euler({0.0f, -16.0f, 0.0f}), world);
    root->set_name(texts::names::guard);
    auto* rig = root->get_component<kit::GuardRig>();
    auto* guard = root->add_component<diceSoilder>();
    guard->anim = root->get_component<nf::Animator>();
    guard->gun = rig->gun;
    guard->gunEffect = gun_effect(b, rig->muzzle.get());
    nf::Handle<diceSoilder> gh(guard);
    guard->anim->on_event(std::string(texts::event_turn_on_gun), nf::bind(gh, &diceSoilder::TurnOnGun));
    guard->anim->on_event(std::string(texts::event_shoot), nf::bind(gh, &diceSoilder::Shoot));
    guard->anim->on_event(std::string(texts::event_shoot), nf::bind(nf::Handle<dice_player>(&player), &dice_player::Shot));
    return guard;
}

nf::GameObject* camera(Builder& b, nf::GameObject* world, std::string_view name, int priority, glm::vec3 at, glm::vec3 look, bool active) {
    nf::GameObject* cam = b.object(world, {.name = name, .position = at});
    auto* c = cam->add_component<nf::Camera>();
    c->priority = priority;
    c->fov_y = 66.0f;
    c->far_plane = 80.0f;
    c->clear_color = {0.22f, 0.16f, 0.26f, 1.0f};
    cam->transform().look_at(look);
    cam->set_active(active);
    return cam;
}

void build_cameras(Builder& b, nf::GameObject* world, diceSoilder& guard) {
    // The menu view and the one left after the guard fires: the whole scene.
    camera(b, world, texts::names::menu_cam, 0, {3.0f, 4.6f, 8.2f}, {0.0f, 1.5f, 0.4f}, true);
    // Priorities rise 0, 10, 20 so that a later view can take over while the menu view stays
    // active beneath it. Both of these start inactive, and the guard holds them to switch them.
    guard.playCam = camera(b, world, texts::names::play_cam, 10, {1.5f, 3.6f, 7.6f}, {-0.2f, 1.5f, 0.4f}, false);
    guard.finalCam = camera(b, world, texts::names::final_cam, 20, {0.9f, 2.6f, 4.4f}, {0.0f, 1.75f, place::table_z}, false);
}

// A piece thrown straight up at 6.0 against a pull of 6.0 stops after one second, 3 units up, then
// falls for the 0.6 seconds left of its life while its colour fades to zero alpha.
nf::GameObject* build_win_effect(Builder& b, nf::GameObject* world) {
    nf::ParticleSystem* confetti = b.particles(world, {.name = "PopEffect", .position = {0.0f, place::table_top + 1.0f, place::table_z},
                                                       .euler = {-90.0f, 0.0f, 0.0f}, .emit = {.burst = 90, .lifetime = 1.6f, .speed = 6.0f,
                                                       .spread = 55.0f, .size = 0.12f, .gravity = -6.0f,
                                                       .color_start = kit::palette::gold, .color_end = kit::palette::faded(kit::palette::rose, 0.0f)}});
    nf::GameObject& pop = confetti->game_object();
    pop.add_component<game::play_when_shown>();
    b.audio(pop, {.clip = nf::synth::cheer(), .volume = 0.8f, .play_on_awake = true});
    pop.set_active(false);
    return &pop;
}

// The choice panel: two picture cards; a tap hides the panel before the roll starts, so
// a second tap finds nothing to press.
void build_choice(Builder& b, const game::LevelScaffold& hud, diceSoilder& guard) {
    nf::Engine& e = b.e;
    nf::GameObject* panel = game::ui::panel(e, *hud.play_hud.get(), texts::names::choice_panel,
                                            {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -560.0f}, .size = {900.0f, 500.0f}},
                                            {.color = palette::ink_soft, .radius = 56.0f});
    game::ui::label(e, *panel, "ChooseText", texts::choose_label, {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 62.0f}, .size = {860.0f, 90.0f}},
                    {.font_size = 68.0f, .shadow = true});
    nf::Handle<nf::GameObject> panel_h(panel);
    nf::Handle<diceSoilder> gh(&guard);
    // The cards are 340 wide and centred at -200 and 200, so they span -370 to -30 and 30 to 370:
    // a gap of 60, well inside the 900 wide panel.
    for (int i = 0; i < 2; ++i) {
        nf::GameObject* btn = game::ui::button(e, *panel, texts::names::choice_button[i], "",
                                               {.anchor = {0.5f, 0.5f}, .offset = {i == 0 ? -200.0f : 200.0f, 45.0f}, .size = {340.0f, 340.0f}},
                                               {.color = palette::card, .radius = 48.0f});
        nf::GameObject* pic = game::ui::rect(e, *btn, "Picture", {.size = {270.0f, 270.0f}});
        // Appended in loop order, so list_img_btn[i] is the picture on the card that calls
        // PlayDice(i). The picture is centred on its button, and the bot relies on that when it
        // taps the picture's centre.
        guard.list_img_btn.emplace_back(pic->add_component<outcome_picture>());
        // The listener holds handles and its own copy of i, not pointers or references, so a tap
        // that comes after the panel or the guard is gone does nothing.
        btn->get_component<nf::UiButton>()->add_listener([panel_h, gh, i] {
            if (auto* p = panel_h.get()) p->set_active(false);
            if (auto* g = gh.get()) g->PlayDice(i);
        });
    }
    guard.ChoseType = panel;
    panel->set_active(false);
}

}  // namespace

void build_level(nf::Engine& e) {
    Builder b{e};
    // Comes first because later steps need its parts: the choice panel hangs in its play HUD, and
    // its start button is wired at the end.
    game::LevelScaffold hud = game::build_level_scaffold(e, {.kind = game::stages::dice, .hair_set = kit::hair_set_template(), .feedback = game::fx::hud_feedback()});
    nf::GameObject* world = b.object(nullptr, {.name = "World"});
    build_hall(b, world);
    nf::GameObject* table = build_table(b, world);
    // The egg and the large outcome display share this rig, so moving or turning it, as the guard
    // can through FinalobjectsParent, carries both together.
    nf::GameObject* rig = b.object(table, {.name = "EggRig", .position = {0.0f, place::table_top, 0.0f}});
    auto* player = build_player(b, world)->get_component<dice_player>();
    diceSoilder* guard = build_guard(b, world, *player);
    guard->ob_play = build_egg(b, rig);
    guard->FinalOb = build_outcomes(b, rig, texts::names::reveal, {0.0f, timing::reveal_start_y, 0.0f}, 1.0f);
    // The outcomes inside are already hidden one by one; hiding the set as well means a reveal has
    // to activate the set and the chosen child.
    guard->FinalOb->set_active(false);
    guard->FinalOb2 = build_lamp(b, world);
    guard->FinalobjectsParent = rig;
    guard->popEffect = build_win_effect(b, world);
    guard->list_sprite = outcome_sprites();
    guard->bgAudio = b.audio(*b.object(world, {.name = texts::names::music}),
                             {.clip = nf::synth::music(1), .volume = 0.45f, .loop = true, .play_on_awake = true});
    guard->audio = b.audio(*table, {.clip = nf::synth::chime(), .volume = 0.6f, .play_on_awake = true});
    build_cameras(b, world, *guard);
    build_choice(b, hud, *guard);
    hud.start_button->add_listener(nf::bind(nf::Handle<diceSoilder>(guard), &diceSoilder::StartGame));
    game::how_to_play(e, hud, {texts::how_line1, texts::how_line2});
}

game::LevelDefinition level_definition() {
    // Carries the builder as a callback, so asking for the definition creates nothing; the scene
    // appears only when build is called with an engine.
    return {.build_index = 7, .kind = game::stages::dice, .name = "Dice", .build = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace dice
