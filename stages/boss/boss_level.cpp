/*
 * Assembles the boss level in code: one builder each for the gym, its moving props, the player's
 * two figures, the camera and the HUD parts, run in turn by build_level. They meet in player_boss:
 * build_player creates it and hands it back, and the health and power builders then fill in the
 * slider and hit panel it drives. In play, input goes from the hit button into TouchHit, and the
 * Start button's listener is what brings that button up.
 */
#include "stages/boss/boss_level.h"

#include <fmt/format.h>

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/scene/bind.h"
#include "engine/ui/ui.h"
#include "scenes/kit/build.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/ground.h"
#include "scenes/kit/palette.h"
#include "scenes/kit/hair_set.h"
#include "shell/level_scaffold.h"
#include "stages/common/feedback_hud.h"
#include "shell/ui_kit.h"
#include "stages/boss/auto_move_knife.h"
#include "stages/boss/auto_move_slider_boss.h"
#include "stages/boss/auto_rotate.h"
#include "stages/boss/boss_figures.h"
#include "stages/boss/boss_texts.h"
#include "stages/boss/player_boss.h"
#include "stages/boss/victory_pose.h"

namespace boss {

namespace {

using Builder = const kit::Build;
using kit::lit;
using kit::unlit;
namespace palette = game::ui::palette;
namespace prim = nf::primitives;

void build_arena(Builder& b, nf::GameObject* world) {
    // A toy gym: indigo walls, a tangerine mat, warm light from the upper left.
    b.lighting(world, {.atmosphere = {.ambient = {0.54f, 0.50f, 0.58f}, .fog_color = {0.42f, 0.40f, 0.70f}, .fog_start = 24.0f, .fog_end = 60.0f},
                         .sun_euler = {48.0f, 35.0f, 0.0f}, .sun_intensity = 1.0f});
    kit::build_ground(b.e, world, {.name = "Floor", .size = {20.0f, 24.0f}, .top_centre = {0.0f, 0.0f, 3.0f},
                                   .color = glm::mix(kit::palette::indigo, kit::palette::ink, 0.45f), .walkable = false});
    b.mesh(world, {.name = "Ring", .mesh = prim::cylinder(), .material = lit("ArenaMat", kit::palette::tangerine),
                   .position = {0.0f, 0.01f, 2.0f}, .scale = {6.0f, 0.02f, 6.0f}});
    // Mats round the edge, in the gym's two colours.
    for (int i = 0; i < 4; ++i)
        b.mesh(world, {.name = "Mat", .mesh = prim::cube(), .material = lit("Mat", i % 2 ? kit::palette::tangerine : kit::palette::lemon),
                       .position = {-3.9f + 2.6f * static_cast<float>(i), 0.06f, 7.2f}, .scale = {2.4f, 0.12f, 1.6f}});
    auto stone = lit("GymWall", kit::palette::indigo);
    b.mesh(world, {.name = "BackWall", .mesh = prim::cube(), .material = stone, .position = {0.0f, 4.0f, 8.5f}, .scale = {20.0f, 8.0f, 0.6f}});
    for (float side : {-1.0f, 1.0f})
        b.mesh(world, {.name = "SideWall", .mesh = prim::cube(), .material = stone, .position = {side * 5.5f, 4.0f, 3.0f}, .scale = {0.6f, 8.0f, 12.0f}});
    auto flame = unlit("Lamp", kit::palette::lemon);
    for (int i = 0; i < 4; ++i)
        b.mesh(world, {.name = fmt::format("Torch{}", i), .mesh = prim::sphere(), .material = flame,
                       .position = {-4.5f + 3.0f * static_cast<float>(i), 4.2f, 8.1f}, .scale = {0.35f, 0.55f, 0.35f}});
}

// Knives on a beam across the arena, dipping at their own pace; saw blades spinning in
// the side walls.
void build_props(Builder& b, nf::GameObject* world) {
    // Foam paddles on a toy beam, and toy gear wheels in the walls.
    auto steel = lit("Foam", kit::palette::cream);
    auto wood = lit("Beam", kit::palette::tangerine);
    b.mesh(world, {.name = "Beam", .mesh = prim::cube(), .material = wood, .position = {0.0f, 5.6f, 5.2f}, .scale = {10.0f, 0.3f, 0.3f}});
    // One delay for each knife, indexed by i below, so this list and the loop's count of 5 must
    // change together.
    const float delays[] = {0.4f, 1.1f, 0.0f, 0.7f, 1.5f};
    for (int i = 0; i < 5; ++i) {
        // Five knives 1.8 apart, x from -3.6 to 3.6. Blade and hilt hang on this bare parent, so
        // moving it carries both.
        nf::GameObject* knife = b.object(world, {.name = fmt::format("Knife{}", i), .position = {-3.6f + 1.8f * static_cast<float>(i), 4.9f, 5.2f}});
        b.mesh(knife, {.name = "Blade", .mesh = prim::cube(), .material = steel, .position = {0.0f, -0.35f, 0.0f}, .scale = {0.22f, 0.9f, 0.04f}});
        b.mesh(knife, {.name = "Hilt", .mesh = prim::cube(), .material = wood, .position = {0.0f, 0.25f, 0.0f}, .scale = {0.12f, 0.4f, 0.1f}});
        auto* dip = knife->add_component<autoMoveKnife>();
        // Matches the y of 4.9 the knife is placed at above; change both together. The other
        // height, 4.1, is 0.8 lower.
        dip->orinY = 4.9f;
        dip->moveY = 4.1f;
        dip->delaytime = delays[i];
    }
    auto saw = lit("Gear", kit::palette::lime);
    for (float side : {-1.0f, 1.0f})
        for (int k = 0; k < 2; ++k) {
            // The lower saw (k = 0) sits at y 1.6, z 2 and the upper one at y 3.8, z 5, on both
            // sides.
            nf::GameObject* blade = b.object(world, {.name = "Saw", .position = {side * 5.1f, 1.6f + 2.2f * static_cast<float>(k), 2.0f + 3.0f * static_cast<float>(k)}});
            nf::GameObject* disc = b.object(blade, {.name = "Disc", .euler = {0.0f, 90.0f, 0.0f}});
            // The turn about x points the cylinder's axis along the disc's z, and the disc's own
            // quarter turn then points it across the arena, so the round face shows.
            b.mesh(disc, {.name = "Plate", .mesh = prim::cylinder(), .material = saw, .scale = {1.2f, 0.04f, 1.2f}, .euler = {90.0f, 0.0f, 0.0f}});
            // Each bar runs through the centre and shows at both ends, so four bars at 0, 45, 90
            // and 135 degrees make eight teeth, 1.5 across against the plate's 1.2.
            for (int t = 0; t < 4; ++t)
                b.mesh(disc, {.name = "Tooth", .mesh = prim::cube(), .material = saw, .scale = {1.5f, 0.12f, 0.05f}, .euler = {0.0f, 0.0f, 45.0f * static_cast<float>(t)}});
            blade->add_component<auto_Rotate>()->time_rotate = k == 0 ? 1.2f : 0.8f;
        }
}

// Puts the batter and the hidden victory figure on the same spot, so the swap at the win happens
// in place. On return HPBoss and ChoseHit are still unset; build_health and build_power assign
// them.
player_boss* build_player(Builder& b, nf::GameObject* world, nf::GameObject* boss) {
    auto swing = figures::swing_clip();
    figures::Batter f = figures::batter(b.e, world, {0.0f, 0.0f, player_z}, *swing);
    f.root->set_name(texts::names::player);
    auto* me = f.root->add_component<player_boss>();
    me->anim = f.rig->animator;
    me->Boss = boss;
    // The same clip the batter is given: player_boss times the recoil and the damage by its
    // length, so a different clip here would part the blow from the picture.
    me->clip_jump = swing;
    // Both start at 100. At a base of 20, power 1 needs five hits, while power 3 deals 60 and
    // needs two.
    me->totalHpBoss = me->currentHpBoss = timing::total_hp;
    me->dameHit = timing::base_damage;
    me->clips_boss = {nf::synth::cry(2)};
    // The source is added to the boss, not the player, so hiding the player at the win does not
    // switch it off too.
    me->audio = b.audio(*boss, {.volume = 0.9f});
    me->hair.HeadTop_End = f.rig->head_top;
    me->hair.pre_Hair = kit::hair_set_template();
    nf::GameObject* win = figures::victor(b.e, world, {0.0f, 0.0f, player_z});
    win->set_name(texts::names::player_win);
    auto* pose = win->add_component<victory_pose>();
    pose->anim = win->get_component<kit::FigureRig>()->animator;
    pose->hair.HeadTop_End = win->get_component<kit::FigureRig>()->head_top;
    pose->hair.pre_Hair = kit::hair_set_template();
    me->PlayerWin = win;
    return me;
}

// Looks past the batter from behind and to one side: the camera is at z -3.4, the batter at z 1,
// and the aim point is close to the boss's home.
void build_camera(Builder& b, nf::GameObject* world) {
    nf::GameObject* cam = b.object(world, {.name = texts::names::camera, .position = {1.7f, 2.7f, -3.4f}});
    auto* c = cam->add_component<nf::Camera>();
    c->fov_y = 60.0f;
    c->far_plane = 80.0f;
    c->clear_color = {0.16f, 0.11f, 0.22f, 1.0f};
    cam->transform().look_at({0.0f, 2.2f, 2.8f});
}

// The boss's health under the level label.
void build_health(Builder& b, const game::LevelScaffold& hud, player_boss& me) {
    nf::Engine& e = b.e;
    nf::GameObject* pill = game::ui::panel(e, *hud.play_hud.get(), "BossPill",
                                           {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 300.0f}, .size = {760.0f, 120.0f}},
                                           {.color = palette::ink_soft, .radius = 60.0f});
    game::ui::label(e, *pill, "BossName", texts::boss_label, {.anchor = {0.0f, 0.5f}, .offset = {110.0f, 0.0f}, .size = {180.0f, 90.0f}}, {.font_size = 54.0f});
    nf::GameObject* bar = game::ui::rect(e, *pill, texts::names::hp_bar, {.anchor = {0.0f, 0.5f}, .offset = {470.0f, 0.0f}, .size = {500.0f, 56.0f}});
    auto* slider = bar->add_component<nf::UiSlider>();
    // Full until play starts: player_boss::update writes the slider only once the level has
    // started.
    slider->value = 1.0f;
    slider->fill_color = {0.95f, 0.22f, 0.35f, 1.0f};
    slider->back_color = {0.05f, 0.05f, 0.10f, 0.8f};
    me.HPBoss = slider;
}

// The power bar (zones from the edges in: red, orange, yellow, green at the centre) with
// its marker under the boss's health, and the hit control at the thumb, shown when play
// begins. The bar hangs on the gameplay panel, not the in-play HUD: its marker sweeps
// from the scene's start, on the menu too, above the menu's own controls.
void build_power(Builder& b, const game::LevelScaffold& hud, player_boss& me) {
    nf::Engine& e = b.e;
    nf::GameObject* bar = game::ui::panel(e, *hud.gameplay_panel.get(), texts::names::power_bar,
                                          {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 460.0f}, .size = {2.0f * timing::bar_half, 80.0f}},
                                          {.color = {0.90f, 0.20f, 0.22f, 1.0f}, .radius = 20.0f});
    // Half-widths equal to the thresholds in timing::zones; change them together, or the colour
    // under the marker no longer tells its power. The widest comes first because each later panel
    // covers the middle of the one before, leaving the bar's own red from 235 to 300. A marker at
    // x = 150 stands on orange, and the table gives 1.5 there.
    const struct { float half; glm::vec4 color; } bands[] = {
        {235.0f, {1.0f, 0.58f, 0.16f, 1.0f}}, {132.0f, {1.0f, 0.86f, 0.22f, 1.0f}}, {41.0f, {0.20f, 0.82f, 0.42f, 1.0f}}};
    for (const auto& band : bands)
        game::ui::panel(e, *bar, "Zone", {.size = {2.0f * band.half, 80.0f}}, {.color = band.color, .radius = 0.0f});
    // Added after the bands so it draws over them, and parented to the bar so its local x is
    // measured from the bar's centre.
    nf::GameObject* marker = game::ui::panel(e, *bar, texts::names::marker, {.size = {22.0f, 130.0f}}, {.color = palette::white, .radius = 11.0f});
    marker->add_component<auto_move_slider_boss>();

    nf::GameObject* panel = game::ui::rect(e, *hud.play_hud.get(), texts::names::hit_panel,
                                           // Beside the batter, within the thumb's reach, not over its legs.
                                           {.anchor = {1.0f, 1.0f}, .offset = {-300.0f, -540.0f}, .size = {480.0f, 220.0f}});
    nf::GameObject* hit = game::ui::button(e, *panel, texts::names::hit_button, texts::hit_label, {.size = {440.0f, 200.0f}},
                                           {.color = palette::pink, .font_size = 96.0f, .radius = 100.0f});
    hit->get_component<nf::UiButton>()->add_listener(nf::bind(nf::Handle<player_boss>(&me), &player_boss::TouchHit));
    me.ChoseHit = panel;
    // The listener keeps a handle and looks the panel up at each click, so it does nothing if the
    // panel is gone by then. It undoes the hiding done in player_boss::start.
    nf::Handle<nf::GameObject> panel_h(panel);
    hud.start_button->add_listener([panel_h] {
        if (auto* p = panel_h.get()) p->set_active(true);
    });
}

}  // namespace

void build_level(nf::Engine& e) {
    Builder b{e};
    game::LevelScaffold hud = game::build_level_scaffold(e, {.kind = game::stages::boss, .hair_set = kit::hair_set_template(), .feedback = game::fx::hud_feedback()});
    nf::GameObject* world = b.object(nullptr, {.name = "World"});
    build_arena(b, world);
    build_props(b, world);
    // Built before the player, whose component stores it as Boss and whose audio source is added
    // to it.
    nf::GameObject* boss = figures::boss_model(e, world);
    player_boss* me = build_player(b, world, boss);
    build_camera(b, world);
    build_health(b, hud, *me);
    build_power(b, hud, *me);
    b.audio(*b.object(world, {.name = texts::names::music}), {.clip = nf::synth::music(1), .volume = 0.45f, .loop = true, .play_on_awake = true});
    game::how_to_play(e, hud, {texts::how_line1, texts::how_line2});
}

game::LevelDefinition level_definition() {
    return {.build_index = 9, .kind = game::stages::boss, .name = "Boss", .build = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace boss
