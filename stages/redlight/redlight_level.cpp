#include "stages/redlight/redlight_level.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "shell/hair.h"
#include "shell/level_scaffold.h"
#include "shell/ui_kit.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/ground.h"
#include "scenes/kit/variants.h"
#include "scenes/kit/hair_set.h"
#include "stages/common/camera_follow.h"
#include "stages/common/caught_marker.h"
#include "stages/common/feedback_hud.h"
#include "stages/redlight/detector.h"
#include "stages/redlight/redlight_navmesh.h"
#include "stages/redlight/enemies.h"
#include "stages/common/player_lvl1.h"
#include "stages/redlight/redlight_figures.h"
#include "stages/redlight/redlight_texts.h"
#include "stages/redlight/soilder.h"
#include "stages/redlight/guard_pose.h"
#include "stages/redlight/light_banner.h"
#include "stages/common/marker_bob.h"
#include "stages/common/play_when_shown.h"
#include "stages/common/share_body_look.h"
#include "stages/redlight/crowd_hooks.h"
#include "scenes/kit/build.h"

namespace redlight {

namespace {

namespace palette = game::ui::palette;

using Builder = const kit::Build;
using kit::unlit;

// Shirt looks the crowd draws from (random_skin_other_player): the green of the
// tracksuits in several shades, so the crowd reads as one game's players, not clones.
std::vector<std::shared_ptr<nf::Material>> shirt_looks() {
    return {nf::Material::make("Shirt Teal", {0.05f, 0.52f, 0.50f, 1.0f}),
            nf::Material::make("Shirt Pine", {0.08f, 0.40f, 0.30f, 1.0f}),
            nf::Material::make("Shirt Mint", {0.35f, 0.75f, 0.58f, 1.0f}),
            nf::Material::make("Shirt Jade", {0.10f, 0.62f, 0.40f, 1.0f}),
            nf::Material::make("Shirt Sea", {0.16f, 0.46f, 0.62f, 1.0f})};
}

constexpr glm::vec4 crowd_mark{0.95f, 0.12f, 0.15f, 1.0f};   // the crowd's red "!"
constexpr glm::vec4 player_mark{1.0f, 0.86f, 0.10f, 1.0f};   // the player's own, apart from it

// A "!" over a figure that the watcher has caught (the crowd's mark in red, the player's
// catch in its own colour); hidden until then.
nf::GameObject* alert_marker(Builder& b, nf::GameObject* slot, glm::vec4 color = crowd_mark) {
    auto red = unlit("Alert", color);
    nf::GameObject* m = b.object(slot, {.name = "Alert"});
    b.mesh(m, {.name = "Bar", .mesh = nf::primitives::capsule(), .material = red, .position = {0.0f, 0.32f, 0.0f}, .scale = {0.14f, 0.2f, 0.14f}});
    b.mesh(m, {.name = "Dot", .mesh = nf::primitives::sphere(), .material = red, .position = {0.0f, 0.0f, 0.0f}, .scale = {0.15f, 0.15f, 0.15f}});
    m->add_component<game::marker_bob>()->spin = 0.0f;
    m->set_active(false);
    return m;
}

nf::GameObject* blood_effect(Builder& b, nf::GameObject* parent) {
    nf::GameObject* blood = b.object(parent, {.name = "Blood", .position = {0.0f, 1.1f, 0.0f}});
    auto* p = blood->add_component<nf::ParticleSystem>();
    p->burst = 40;
    p->lifetime = 0.9f;
    p->speed = 3.5f;
    p->spread = 70.0f;
    p->size = 0.09f;
    p->gravity = -9.0f;
    p->color_start = {0.75f, 0.02f, 0.05f, 1.0f};
    p->color_end = {0.45f, 0.0f, 0.02f, 0.0f};
    blood->transform().set_local_euler_angles({-60.0f, 0.0f, 0.0f});
    blood->add_component<game::play_when_shown>();
    blood->set_active(false);
    return blood;
}

// Start places: rows behind and beside the player, a little ragged like a real start. A
// bigger crowd packs its rows tighter rather than queueing off the back of the field.
std::vector<glm::vec3> start_places(int count) {
    std::vector<glm::vec3> out;
    const int per_row = std::max(8, count / 6);
    const float span = std::min(field::half_width - 3.0f, 5.0f + 0.25f * static_cast<float>(per_row));
    const float step = 2.0f * span / static_cast<float>(per_row - 1);
    for (int i = 0; out.size() < static_cast<std::size_t>(count); ++i) {
        const int row = i / per_row, col = i % per_row;
        const float x = -span + col * step + (row % 2 ? step * 0.5f : 0.0f);
        const float z = -1.2f - row * 1.6f + 0.35f * std::sin(static_cast<float>(i) * 2.3f);
        if (std::abs(x) < 1.6f && std::abs(z - field::player_z) < 1.2f) continue;  // the player's own spot
        out.push_back({std::clamp(x, -span, span), 0.0f, z});
    }
    return out;
}

void build_field(Builder& b, nf::GameObject* world) {
    constexpr glm::vec4 sand{0.93f, 0.80f, 0.58f, 1.0f};
    auto wall = nf::Material::make("Wall", {0.62f, 0.82f, 0.96f, 1.0f});
    auto wall_top = nf::Material::make("WallTop", {0.96f, 0.62f, 0.72f, 1.0f});
    auto line_white = unlit("StartLine", {1.0f, 1.0f, 1.0f, 1.0f});
    auto line_red = unlit("FinishStripe", {0.92f, 0.16f, 0.22f, 1.0f});

    const float length = 105.0f, centre_z = 32.5f;
    kit::build_ground(b.e, world, {.name = "Ground", .size = {2.0f * field::half_width + 4.0f, length},
                                   .top_centre = {0.0f, 0.0f, centre_z}, .color = sand});

    // Pastel walls with a pink coping, as on a playground built for giants.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (field::half_width + 2.5f);
        b.mesh(world, {.name = side < 0 ? "WallL" : "WallR", .mesh = nf::primitives::cube(), .material = wall, .position = {x, 4.0f, centre_z}, .scale = {1.0f, 8.0f, length}});
        b.mesh(world, {.name = side < 0 ? "WallTopL" : "WallTopR", .mesh = nf::primitives::cube(), .material = wall_top, .position = {x, 8.2f, centre_z}, .scale = {1.4f, 0.4f, length}});
    }
    b.mesh(world, {.name = "BackWall", .mesh = nf::primitives::cube(), .material = wall, .position = {0.0f, 6.0f, centre_z + length / 2.0f}, .scale = {2.0f * field::half_width + 6.0f, 12.0f, 1.0f}});

    // Start line, then the finish line with its banner across the field.
    b.mesh(world, {.name = "StartLine", .mesh = nf::primitives::cube(), .material = line_white, .position = {0.0f, 0.01f, field::start_z + 1.0f}, .scale = {2.0f * field::half_width, 0.02f, 0.35f}});
    b.mesh(world, {.name = "FinishStripe", .mesh = nf::primitives::cube(), .material = line_red, .position = {0.0f, 0.01f, field::finish_z}, .scale = {2.0f * field::half_width, 0.02f, 0.6f}});
    auto post = nf::Material::make("Post", {0.95f, 0.95f, 0.95f, 1.0f});
    for (float side : {-1.0f, 1.0f})
        b.mesh(world, {.name = "FinishPost", .mesh = nf::primitives::cylinder(), .material = post, .position = {side * (field::half_width - 0.5f), 3.0f, field::finish_z}, .scale = {0.4f, 3.0f, 0.4f}});
    b.mesh(world, {.name = "FinishBanner", .mesh = nf::primitives::cube(), .material = line_red, .position = {0.0f, 6.0f, field::finish_z}, .scale = {2.0f * field::half_width - 1.0f, 1.4f, 0.2f}});
    nf::GameObject* finish_text = b.object(world, {.name = "FinishText", .position = {0.0f, 5.6f, field::finish_z - 0.15f}});
    auto* ft = finish_text->add_component<nf::Text3D>();
    ft->text = "FINISH";
    ft->size = 1.1f;
    ft->billboard = false;

    // The line itself: a trigger across the whole field, tagged for the player to find.
    nf::GameObject* line = b.object(world, {.name = names::finish_line, .position = {0.0f, 1.5f, field::finish_z + 0.5f}});
    line->set_tag(std::string(texts::tag_finish));
    line->add_component<nf::BoxCollider>(glm::vec3(2.0f * field::half_width, 3.0f, 1.0f))->set_trigger(true);

    // A tree behind the watcher.
    auto bark = nf::Material::make("Bark", {0.45f, 0.30f, 0.18f, 1.0f});
    auto leaves = nf::Material::make("Leaves", {0.98f, 0.62f, 0.74f, 1.0f});
    const glm::vec3 tree{6.0f, 0.0f, field::watcher_z + 9.0f};
    b.mesh(world, {.name = "TreeTrunk", .mesh = nf::primitives::cylinder(), .material = bark, .position = tree + glm::vec3(0.0f, 4.0f, 0.0f), .scale = {1.2f, 4.0f, 1.2f}});
    b.mesh(world, {.name = "TreeBranch", .mesh = nf::primitives::cylinder(), .material = bark, .position = tree + glm::vec3(-1.6f, 7.4f, 0.0f), .scale = {0.5f, 2.0f, 0.5f}, .euler = {0.0f, 0.0f, 40.0f}});
    b.mesh(world, {.name = "TreeCrown", .mesh = nf::primitives::sphere(), .material = leaves, .position = tree + glm::vec3(0.0f, 9.5f, 0.0f), .scale = {7.0f, 5.0f, 6.0f}});
    b.mesh(world, {.name = "TreeCrown2", .mesh = nf::primitives::sphere(), .material = leaves, .position = tree + glm::vec3(-3.2f, 8.6f, 0.5f), .scale = {4.2f, 3.4f, 4.0f}});
}

void build_lighting(Builder& b, nf::GameObject* world) {
    b.lighting(world, {.atmosphere = {.ambient = {0.52f, 0.50f, 0.55f}, .fog_color = {0.86f, 0.90f, 0.98f}, .fog_start = 70.0f, .fog_end = 180.0f},
                         .sun_euler = {55.0f, -30.0f, 0.0f}, .sun_intensity = 1.05f});
}

nf::AudioSource* build_music(Builder& b, nf::GameObject* world) {
    return b.audio(*b.object(world, {.name = names::music}),
                   {.clip = nf::synth::music(1), .volume = 0.45f, .loop = true, .play_on_awake = true});
}

// A row across the far end, either side of the watcher, facing the field, so every shot
// flies back down it towards the runners.
nf::GameObject* build_guards(Builder& b, nf::GameObject* world, int count) {
    nf::GameObject* guards = b.object(world, {.name = names::guards});
    const int per_side = (count + 1) / 2;
    for (int i = 0; i < count; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const int k = i / 2;  // 0 nearest the watcher
        const float x = side * (5.0f + k * (field::half_width - 7.0f) / std::max(1, per_side - 1));
        const float z = field::watcher_z - 3.0f + 1.0f * static_cast<float>(k);
        figures::Guard g = figures::guard(b.e, guards, {x, 0.0f, z}, 180.0f, i);
        g.root->set_name(fmt::format("Guard{}", i));
        // Tracer rounds that carry down the field to the runner aimed at.
        g.shot->burst = 40;
        g.shot->lifetime = 1.0f;
        g.shot->speed = 70.0f;
        g.shot->spread = 0.6f;
        g.shot->size = 0.42f;
        auto* pose = g.root->add_component<guard_pose>();
        pose->shot = g.shot;
        pose->flash = g.rig->muzzle_flash;
        b.audio(*g.root, {.clip = nf::synth::shot(), .volume = 0.8f});
        g.root->add_component<soilder>();
    }
    return guards;
}

Detector* build_watcher(Builder& b, nf::GameObject* world, nf::GameObject* guards, float timer) {
    nf::GameObject* watcher_root = b.object(world, {.name = names::watcher, .position = {0.0f, 0.0f, field::watcher_z}});
    figures::Watcher w = figures::watcher(b.e, watcher_root, watcher_root->transform().position(), 12.0f);
    w.root->set_name("Doll");
    w.head->set_name(names::watcher_head);
    w.head->transform().set_euler_angles(w.away_pose);
    auto* detector = watcher_root->add_component<Detector>();
    detector->dollHead = w.head;
    detector->guardParent = guards;
    detector->timer = timer;
    detector->watchPose = w.watch_pose;
    detector->awayPose = w.away_pose;
    detector->audio = b.audio(*watcher_root, {.clip = nf::synth::doll_song(), .volume = 0.9f});
    return detector;
}

// Finish points beyond the line, one for every runner and a few spare.
nf::GameObject* build_finish_points(Builder& b, nf::GameObject* world, int runners) {
    nf::GameObject* points = b.object(world, {.name = names::finish_points});
    const int point_count = runners + 6;
    const int per_row = std::max(12, point_count / 5);
    for (int i = 0; i < point_count; ++i) {
        const int row = i / per_row, col = i % per_row;
        const float x = -15.0f + col * (30.0f / (per_row - 1)) + (row % 2 ? 1.2f : 0.0f);
        b.object(points, {.name = fmt::format("Point{}", i),
                          .position = {std::clamp(x, -15.5f, 15.5f), 0.0f, field::finish_z + 4.0f + row * 2.2f}});
    }
    return points;
}

void build_crowd(Builder& b, nf::GameObject* world, nf::GameObject* points, game::Gamemanager& gm, int runners) {
    CrowdLists& lists = *crowd_lists(gm);  // attached by build_level before the crowd
    nf::GameObject* crowd = b.object(world, {.name = names::crowd});
    const auto cries = std::vector<std::shared_ptr<const nf::AudioClip>>{nf::synth::cry(0), nf::synth::cry(1), nf::synth::cry(2)};
    for (glm::vec3 at : start_places(runners)) {
        figures::Figure f = figures::runner(b.e, crowd, at, {.driver = figures::Driver::triggers});
        f.root->set_name(fmt::format("Runner{}", lists.enemiesList.size()));
        // The shirt draws its look from the stage manager's list; the rest of the suit
        // follows it, so each runner wears one colour head to toe.
        f.body->game_object().add_component<game::random_skin_other_player>();
        auto* look = f.root->add_component<game::share_body_look>();
        look->source = f.body;
        for (auto& part : f.rig->body_renderers)
            if (part.get() != f.body) look->targets.push_back(part);

        auto* agent = f.root->get_component<nf::NavMeshAgent>();
        agent->speed = 0.0f;
        agent->radius = 0.4f;
        agent->acceleration = 12.0f;
        agent->angular_speed = 360.0f;

        auto* runner = f.root->add_component<enemies>();
        runner->movePosParent = points;
        runner->alert = alert_marker(b, f.marker_slot);
        runner->bloodParticle = blood_effect(b, f.root);
        runner->skin = f.body;
        runner->number = f.number;
        runner->clips = cries;
        runner->audio = b.audio(*f.root, {.volume = 0.7f});
        lists.enemiesList.emplace_back(runner);
    }
}

// The green arrow over the player's head: "this is you".
nf::GameObject* player_indicator(Builder& b, nf::GameObject* slot) {
    nf::GameObject* arrow = b.object(slot, {.name = "Indicator", .position = {0.0f, 0.35f, 0.0f}});
    auto arrow_mat = unlit("Indicator", {0.25f, 0.95f, 0.45f, 1.0f});
    b.mesh(arrow, {.name = "Head", .mesh = nf::primitives::cone(), .material = arrow_mat, .scale = {0.5f, 0.45f, 0.5f},
                   .euler = {180.0f, 0.0f, 0.0f}});
    b.mesh(arrow, {.name = "Shaft", .mesh = nf::primitives::cube(), .material = arrow_mat,
                   .position = {0.0f, 0.38f, 0.0f}, .scale = {0.18f, 0.4f, 0.18f}});
    arrow->add_component<game::marker_bob>();
    return arrow;
}

// Confetti over the player at the finish, fired when shown.
nf::GameObject* finish_confetti(Builder& b, nf::GameObject* parent) {
    nf::ParticleSystem* confetti = b.particles(parent, {.name = "PopEffect", .position = {0.0f, 2.2f, 0.0f},
                                                        .euler = {-90.0f, 0.0f, 0.0f}, .emit = {.burst = 90, .lifetime = 1.6f,
                                                        .speed = 7.0f, .spread = 55.0f, .size = 0.14f, .gravity = -6.0f,
                                                        .color_start = {1.0f, 0.85f, 0.2f, 1.0f},
                                                        .color_end = {0.95f, 0.25f, 0.55f, 0.0f}}});
    nf::GameObject& pop = confetti->game_object();
    pop.add_component<game::play_when_shown>();
    pop.set_active(false);
    return &pop;
}

// Its root carries a trigger that meets the finish line (its bones carry the bodies).
nf::GameObject* build_player(Builder& b, nf::GameObject* world, nf::AudioSource* music, float speed) {
    figures::Figure pf = figures::runner(b.e, world, {0.0f, 0.0f, field::player_z}, {.driver = figures::Driver::bools});
    pf.root->set_name(names::player);
    auto* me = pf.root->add_component<game::player_lvl1>();
    me->speed = speed;
    me->anim = pf.anim;
    me->number = pf.number;
    me->alert = alert_marker(b, pf.marker_slot, player_mark);
    me->indicator = player_indicator(b, pf.marker_slot);
    // After the shot the game's marker goes; this one stays over the fallen figure.
    nf::GameObject* stays = alert_marker(b, world, player_mark);
    stays->set_name("PlayerCaughtMark");
    auto* caught = pf.root->add_component<game::caught_marker>();
    caught->player = me;
    caught->anchor = pf.rig->hips;
    caught->mark = stays;
    me->hair.HeadTop_End = pf.head_top;
    me->hair.pre_Hair = kit::hair_set_template();
    me->audio = b.audio(*pf.root, {.clip = nf::synth::footsteps(), .volume = 0.5f, .loop = true});
    me->popEffect = finish_confetti(b, pf.root);
    me->bgAudio = music;
    me->jumpGoal = std::string(figures::jump_goal_clip());
    return pf.root;
}

// Behind and above the player, looking down the field.
void build_camera(Builder& b, nf::GameObject* world, nf::GameObject* player) {
    nf::GameObject* cam = b.object(world, {.name = names::camera, .position = {0.0f, 9.0f, field::player_z - 11.0f}});
    auto* camera = cam->add_component<nf::Camera>();
    camera->fov_y = 62.0f;
    camera->far_plane = 260.0f;
    auto* follow = cam->add_component<game::camera_follow>();
    follow->target = player;
    follow->offset = {0.0f, 9.0f, -11.0f};
    follow->look_ahead = {0.0f, 0.0f, 12.0f};
}

// The countdown and the light sign in play (before the start there is no time to show);
// the how-to-play card on the menu.
void build_hud(Builder& b, const game::LevelScaffold& hud, Detector& detector) {
    nf::Engine& e = b.e;
    nf::GameObject* play = hud.play_hud.get();
    nf::GameObject* timer_pill = game::ui::panel(e, *play, "TimerPill",
                                                 {.anchor = {0.0f, 0.0f}, .offset = {170.0f, 150.0f}, .size = {260.0f, 120.0f}},
                                                 {.color = palette::ink_soft, .radius = 60.0f});
    detector.timerText = game::ui::label(e, *timer_pill, names::timer_text, "",
                                         {.offset = {0.0f, 0.0f}, .size = {250.0f, 110.0f}}, {.font_size = 80.0f});
    nf::GameObject* sign = game::ui::panel(e, *play, "LightSign",
                                           {.anchor = {0.0f, 0.0f}, .offset = {170.0f, 280.0f}, .size = {260.0f, 100.0f}},
                                           {.color = palette::green, .radius = 55.0f});
    auto* banner = sign->add_component<light_banner>();
    banner->watcher = &detector;
    banner->back = sign->get_component<nf::UiImage>();
    banner->text = game::ui::label(e, *sign, "LightText", texts::sign_go, {.size = {250.0f, 90.0f}}, {.font_size = 64.0f});
    banner->cue = b.audio(*sign, {.clip = nf::synth::buzzer(), .volume = 0.8f});
    game::how_to_play(e, hud, {texts::how_line1, texts::how_line2});
}

}  // namespace

void build_level(nf::Engine& e, const LevelOptions& options) {
    Builder b{e};
    game::LevelScaffold hud = game::build_level_scaffold(
        e, {.kind = game::stages::green, .list_skin_other = shirt_looks(), .hair_set = kit::hair_set_template(),
            .feedback = game::fx::hud_feedback()});
    game::Gamemanager* gm = hud.manager.get();
    attach_crowd(*gm);

    nf::GameObject* world = b.object(nullptr, {.name = "World"});
    build_lighting(b, world);
    build_field(b, world);
    offer_baked_nav(e);
    nf::AudioSource* music = build_music(b, world);
    nf::GameObject* guards = build_guards(b, world, options.guards);
    Detector* detector = build_watcher(b, world, guards, options.timer);
    nf::GameObject* points = build_finish_points(b, world, options.runners);
    build_crowd(b, world, points, *gm, options.runners);
    nf::GameObject* player = build_player(b, world, music, options.player_speed);
    build_camera(b, world, player);
    build_hud(b, hud, *detector);
}

game::LevelDefinition level_definition() {
    return {.build_index = 1, .kind = game::stages::green, .name = "RedLight", .build = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace redlight
