#include "stages/redlight/redlight_level.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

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
#include "scenes/kit/palette.h"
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

// Outfits the crowd draws from (random_skin_other_player): the nine colours, so with
// each runner's own colour (its place in the crowd) a crowd is a mix of all nine.
std::vector<std::shared_ptr<nf::Material>> outfit_looks() {
    static constexpr const char* names[] = {"Outfit Coral", "Outfit Tangerine", "Outfit Lemon", "Outfit Lime", "Outfit Mint",
                                            "Outfit Sky",   "Outfit Indigo",    "Outfit Orchid", "Outfit Rose"};
    std::vector<std::shared_ptr<nf::Material>> out;
    for (std::size_t i = 0; i < kit::palette::nine.size(); ++i) out.push_back(nf::Material::make(names[i], kit::palette::nine[i]));
    return out;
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

// Paint splashed by the shot, in a colour that stands out from the runner's outfit (set
// once the outfit is chosen, by kit::PaintSplash). Named as the game's own field calls it.
nf::GameObject* paint_effect(Builder& b, nf::GameObject* parent) {
    nf::GameObject* paint = b.object(parent, {.name = "Blood", .position = {0.0f, 1.1f, 0.0f}});
    auto* p = paint->add_component<nf::ParticleSystem>();
    p->burst = 40;
    p->lifetime = 0.9f;
    p->speed = 3.5f;
    p->spread = 70.0f;
    p->size = 0.09f;
    p->gravity = -9.0f;
    kit::paint_particles(*p, kit::palette::cream);
    paint->transform().set_local_euler_angles({-60.0f, 0.0f, 0.0f});
    paint->add_component<game::play_when_shown>();
    paint->set_active(false);
    return paint;
}

// Start places: rows behind and beside the player, a little ragged like a real start. A
// bigger crowd packs its rows tighter rather than queueing off the back of the field.
std::vector<glm::vec3> start_places(int count) {
    std::vector<glm::vec3> out;
    // About six rows once the crowd reaches 48: 60 runners stand 10 to a row. The minimum of 8
    // also keeps the division by per_row - 1 away from zero.
    const int per_row = std::max(8, count / 6);
    // For 20 runners per_row is 8, span is 5 + 0.25 * 8 = 7 and step is 14 / 7 = 2. A narrow field
    // caps span at 3 inside half_width.
    const float span = std::min(field::half_width - 3.0f, 5.0f + 0.25f * static_cast<float>(per_row));
    const float step = 2.0f * span / static_cast<float>(per_row - 1);
    // The loop counts places kept, not places tried: a spot skipped below is made up further
    // along, so the list ends with exactly count entries. A count of 0 gives an empty list.
    for (int i = 0; out.size() < static_cast<std::size_t>(count); ++i) {
        const int row = i / per_row, col = i % per_row;
        // Odd rows shift by half a step, so runners stand in the gaps of the row ahead. With span
        // 7 and step 2 the last column lands at -7 + 14 + 1 = 8, and the clamp below brings it
        // back to 7.
        const float x = -span + col * step + (row % 2 ? step * 0.5f : 0.0f);
        // The raggedness is a sine of the index, not a random draw, so a given count yields the
        // same layout each time. It moves z by at most 0.35 either way, which leaves at least 1.6
        // - 0.7 = 0.9 between neighbouring rows.
        const float z = -1.2f - row * 1.6f + 0.35f * std::sin(static_cast<float>(i) * 2.3f);
        if (std::abs(x) < 1.6f && std::abs(z - field::player_z) < 1.2f) continue;  // the player's own spot
        out.push_back({std::clamp(x, -span, span), 0.0f, z});
    }
    return out;
}

// The finish: the kit's round arch of nine colours over the line, the word painted on
// the field before it.
void build_finish_arch(Builder& b, nf::GameObject* world) {
    // Wide and low: its top stays below the watcher's face from anywhere on the field
    // (the camera rides higher than the arch), so the visor always shows over it.
    nf::GameObject* arch = b.finish_arch(world, {.position = {0.0f, 0.0f, field::finish_z}, .half_width = field::half_width - 1.0f, .rise = 6.0f, .thickness = 1.3f});
    nf::GameObject* finish_text = b.object(arch, {.name = "FinishText", .position = {0.0f, 0.02f, -2.2f}, .euler = {90.0f, 0.0f, 0.0f}});
    auto* ft = finish_text->add_component<nf::Text3D>();
    ft->text = "FINISH";
    ft->size = 2.2f;
    ft->color = kit::palette::ink;
    ft->billboard = false;
}

// Bunting along one side: poles, a line between them, and flags in the nine colours.
void build_bunting(Builder& b, nf::GameObject* world, float x, float z_from, float z_to) {
    namespace pal = kit::palette;
    nf::GameObject* row = b.object(world, {.name = "Bunting"});
    auto pole = kit::lit("BuntingPole", pal::cream);
    auto line = kit::lit("BuntingLine", pal::ink);
    std::vector<std::shared_ptr<nf::Material>> flags;
    for (const glm::vec4& c : pal::nine) flags.push_back(kit::lit("Flag", c));
    constexpr float span = 12.0f, height = 4.2f, flag_step = 1.5f;
    std::size_t k = 0;
    for (float z = z_from; z <= z_to + 0.01f; z += span) {
        b.mesh(row, {.name = "Pole", .mesh = nf::primitives::cylinder(), .material = pole, .position = {x, height * 0.5f, z}, .scale = {0.18f, height * 0.5f, 0.18f}});
        if (z + span > z_to + 0.01f) break;
        b.mesh(row, {.name = "Line", .mesh = nf::primitives::cube(), .material = line, .position = {x, height - 0.35f, z + span * 0.5f}, .scale = {0.05f, 0.05f, span}});
        for (float f = flag_step * 0.5f; f < span; f += flag_step, ++k)
            b.mesh(row, {.name = "Flag", .mesh = nf::primitives::cone(), .material = flags[k % flags.size()],
                         .position = {x, height - 0.75f, z + f}, .scale = {0.08f, 0.8f, 0.9f}, .euler = {180.0f, 0.0f, 0.0f}});
    }
}

// A long lemon field on a table-top: toy blocks and cones along both edges, bunting on
// poles, round trees and the watcher's plinth at the far end, the sky all round.
void build_field(Builder& b, nf::GameObject* world) {
    namespace pal = kit::palette;
    // Lemon, softened toward cream so a lemon outfit still stands out on it.
    const glm::vec4 field_lemon = glm::mix(pal::lemon, pal::cream, 0.45f);
    auto line_cream = unlit("StartLine", pal::cream);
    auto table = kit::lit("Table", pal::cream);

    const float length = 105.0f, centre_z = 32.5f;
    kit::build_ground(b.e, world, {.name = "Ground", .size = {2.0f * field::half_width + 4.0f, length},
                                   .top_centre = {0.0f, 0.0f, centre_z}, .color = field_lemon});
    // Toy blocks along both edges in the nine colours, a cone at each corner.
    std::vector<std::shared_ptr<nf::Material>> blocks;
    for (const glm::vec4& c : pal::nine) blocks.push_back(kit::lit("Block", c));
    std::size_t k = 0;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (field::half_width + 2.5f);
        for (float z = centre_z - length / 2.0f + 1.5f; z < centre_z + length / 2.0f; z += 3.5f, ++k) {
            const float h = k % 3 == 0 ? 1.6f : 1.0f;
            b.mesh(world, {.name = "Block", .mesh = nf::primitives::cube(), .material = blocks[k % blocks.size()], .position = {x, h * 0.5f, z}, .scale = {1.8f, h, 1.8f}});
        }
        build_bunting(b, world, side * (field::half_width + 0.8f), -12.0f, 60.0f);
    }
    auto cone = kit::lit("Cone", pal::tangerine);
    for (float side : {-1.0f, 1.0f})
        for (float z : {centre_z - length / 2.0f, centre_z + length / 2.0f})
            b.mesh(world, {.name = "Cone", .mesh = nf::primitives::cone(), .material = cone, .position = {side * (field::half_width + 2.5f), 1.6f, z}, .scale = {1.6f, 2.4f, 1.6f}});

    // The start line, then the finish: a cream stripe under the arch.
    b.mesh(world, {.name = "StartLine", .mesh = nf::primitives::cube(), .material = line_cream, .position = {0.0f, 0.01f, field::start_z + 1.0f}, .scale = {2.0f * field::half_width, 0.02f, 0.35f}});
    b.mesh(world, {.name = "FinishStripe", .mesh = nf::primitives::cube(), .material = line_cream, .position = {0.0f, 0.01f, field::finish_z}, .scale = {2.0f * field::half_width, 0.02f, 0.8f}});
    build_finish_arch(b, world);

    // The line itself: a trigger across the whole field, tagged for the player to find.
    nf::GameObject* line = b.object(world, {.name = names::finish_line, .position = {0.0f, 1.5f, field::finish_z + 0.5f}});
    line->set_tag(std::string(texts::tag_finish));
    line->add_component<nf::BoxCollider>(glm::vec3(2.0f * field::half_width, 3.0f, 1.0f))->set_trigger(true);

    // Round toy trees behind the watcher.
    auto trunk = kit::lit("Trunk", pal::cream);
    std::vector<std::shared_ptr<nf::Material>> crowns{kit::lit("Crown", pal::lime), kit::lit("Crown", pal::mint)};
    const glm::vec3 trees[] = {{-11.0f, 0.0f, field::watcher_z + 8.0f}, {11.0f, 0.0f, field::watcher_z + 6.0f}, {-4.0f, 0.0f, field::watcher_z + 14.0f}, {5.0f, 0.0f, field::watcher_z + 15.0f}};
    for (std::size_t i = 0; i < std::size(trees); ++i) {
        const glm::vec3 t = trees[i];
        b.mesh(world, {.name = "TreeTrunk", .mesh = nf::primitives::cylinder(), .material = trunk, .position = t + glm::vec3(0.0f, 2.0f, 0.0f), .scale = {0.9f, 2.0f, 0.9f}});
        b.mesh(world, {.name = "TreeCrown", .mesh = nf::primitives::sphere(), .material = crowns[i % crowns.size()], .position = t + glm::vec3(0.0f, 6.0f, 0.0f), .scale = glm::vec3(5.5f)});
    }
}

// Four soft sky gradients to pick from (the stage manager picks one at random, as ever):
// the sky backdrop in slightly different hours of one bright day.
std::vector<std::shared_ptr<nf::SkyMaterial>> skies() {
    auto sky = [](const char* name, glm::vec3 top, glm::vec3 horizon) {
        auto s = std::make_shared<nf::SkyMaterial>();
        s->name = name;
        s->top = top;
        s->horizon = horizon;
        s->bottom = glm::mix(horizon, glm::vec3(kit::palette::cream), 0.5f);
        return s;
    };
    const glm::vec3 blue(kit::palette::sky), cream(kit::palette::cream);
    return {sky("SkyMorning", glm::mix(blue, cream, 0.1f), glm::mix(blue, cream, 0.75f)),
            sky("SkyNoon", blue, glm::mix(blue, cream, 0.7f)),
            sky("SkyAfternoon", glm::mix(blue, glm::vec3(kit::palette::indigo), 0.2f), glm::mix(blue, cream, 0.7f)),
            sky("SkyHaze", glm::mix(blue, cream, 0.25f), glm::mix(glm::vec3(kit::palette::lemon), cream, 0.7f))};
}

void build_lighting(Builder& b, nf::GameObject* world) {
    // One warm sun from the upper left, soft ambient, light fog toward the horizon.
    b.lighting(world, {.atmosphere = {.ambient = {0.56f, 0.54f, 0.58f}, .fog_color = {0.86f, 0.92f, 1.0f}, .fog_start = 80.0f, .fog_end = 200.0f},
                         .sun_euler = {50.0f, 35.0f, 0.0f}, .sun_intensity = 1.0f});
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
    constexpr float block_top = 0.9f;
    const std::vector<std::shared_ptr<nf::Material>> block_looks{kit::lit("BlockSky", kit::palette::sky), kit::lit("BlockRose", kit::palette::rose),
                                                                 kit::lit("BlockLime", kit::palette::lime)};
    for (int i = 0; i < count; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const int k = i / 2;  // 0 nearest the watcher
        const float x = side * (5.0f + k * (field::half_width - 7.0f) / std::max(1, per_side - 1));
        const float z = field::watcher_z - 3.0f + 1.0f * static_cast<float>(k);
        // Each warden stands on a toy block of its own.
        b.mesh(world, {.name = "WardenBlock", .mesh = nf::primitives::cube(), .material = block_looks[static_cast<std::size_t>(i) % block_looks.size()],
                       .position = {x, block_top * 0.5f, z}, .scale = {1.6f, block_top, 1.6f}});
        figures::Guard g = figures::guard(b.e, guards, {x, block_top, z}, 180.0f);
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
    // The doll is a child of watcher_root but is placed in world space, so the parent's world
    // position is passed to put it at the parent's origin.
    figures::Watcher w = figures::watcher(b.e, watcher_root, watcher_root->transform().position(), 12.0f);
    w.root->set_name("Doll");
    w.head->set_name(names::watcher_head);
    // The level opens with the head turned away. Both poses are world angles, hence the world
    // setter and not the local one.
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
    // 60 runners give 66 points, 13 to a row and 2.5 apart, with one left over in a sixth row. The
    // minimum of 12 keeps per_row - 1 above zero.
    const int per_row = std::max(12, point_count / 5);
    for (int i = 0; i < point_count; ++i) {
        const int row = i / per_row, col = i % per_row;
        // Odd rows shift by 1.2, which would take the last column to 16.2, so the clamp pulls it
        // in to 15.5. These bounds are fixed and do not follow field::half_width.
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
        figures::Figure f = figures::runner(b.e, crowd, at, {.driver = figures::Driver::triggers, .look = kit::runner_look(lists.enemiesList.size())});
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
        runner->bloodParticle = paint_effect(b, f.root);
        auto* splash = f.root->add_component<kit::PaintSplash>();  // after the outfit's draw
        splash->splash = runner->bloodParticle->get_component<nf::ParticleSystem>();
        splash->outfit = f.body;
        runner->skin = f.body;
        runner->number = f.number;
        runner->clips = cries;
        runner->audio = b.audio(*f.root, {.volume = 0.7f});
        lists.enemiesList.emplace_back(runner);
    }
}

// The gold arrow over the player's head: "this is you".
nf::GameObject* player_indicator(Builder& b, nf::GameObject* slot) {
    nf::GameObject* arrow = b.object(slot, {.name = "Indicator", .position = {0.0f, 0.35f, 0.0f}});
    auto arrow_mat = unlit("Indicator", kit::palette::gold);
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
    // Numbered: the game gives the red-light player a random number of its own.
    figures::Figure pf = figures::runner(b.e, world, {0.0f, 0.0f, field::player_z}, {.driver = figures::Driver::bools, .look = kit::player_look(true)});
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
    // This is the player's start plus the follow offset below (9 up, 11 behind), so the view does
    // not jump when camera_follow takes over. Change the two together.
    nf::GameObject* cam = b.object(world, {.name = names::camera, .position = {0.0f, 9.0f, field::player_z - 11.0f}});
    auto* camera = cam->add_component<nf::Camera>();
    camera->fov_y = 62.0f;
    // Lies past the fog's end at 180, so whatever the far plane cuts off is already lost in fog.
    camera->far_plane = 260.0f;
    auto* follow = cam->add_component<game::camera_follow>();
    follow->target = player;
    follow->offset = {0.0f, 9.0f, -11.0f};
    follow->look_ahead = {0.0f, 0.0f, 12.0f};
}

// On this field the crowd fills the lower half of the menu's view: the how-to card and
// the start hint sit together in the open field between the watcher and the crowd, the
// hint as one pill (the play badge beside its words) instead of a stack over the heads.
void place_menu_hints(const game::LevelScaffold& hud, nf::GameObject* card) {
    nf::GameObject* menu = hud.menu_panel.get();
    if (!menu) return;
    if (card)
        if (auto* r = card->get_component<nf::UiRect>()) r->place({0.5f, 0.0f}, {0.0f, 690.0f}, r->size);
    nf::GameObject* hint = menu->find_child("StartHint");
    if (!hint) return;
    hint->get_component<nf::UiRect>()->place({0.5f, 0.0f}, {0.0f, 900.0f}, {760.0f, 124.0f});
    auto* back = hint->add_component<nf::UiImage>();
    back->color = palette::ink_soft;
    back->corner_radius = 62.0f;
    if (nf::GameObject* badge = hint->find_child("PlayBadge")) {
        badge->get_component<nf::UiRect>()->place({0.0f, 0.5f}, {62.0f, 0.0f}, {104.0f, 104.0f});
        if (nf::GameObject* icon = badge->find_child("PlayIcon")) icon->get_component<nf::UiRect>()->place({0.5f, 0.5f}, {5.0f, 0.0f}, {60.0f, 60.0f});
    }
    if (nf::GameObject* text = hint->find_child("HintText")) {
        text->get_component<nf::UiRect>()->place({0.5f, 0.5f}, {50.0f, 0.0f}, {620.0f, 110.0f});
        text->get_component<nf::UiText>()->font_size = 72.0f;
    }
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
    nf::GameObject* card = game::how_to_play(e, hud, {texts::how_line1, texts::how_line2});
    place_menu_hints(hud, card);
}

}  // namespace

void build_level(nf::Engine& e, const LevelOptions& options) {
    Builder b{e};
    game::LevelScaffold hud = game::build_level_scaffold(
        e, {.kind = game::stages::green, .skies = skies(), .list_skin_other = outfit_looks(), .hair_set = kit::hair_set_template(),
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
    // The lambda lets the default LevelOptions apply; a plain pointer to build_level would demand
    // both arguments.
    return {.build_index = 1, .kind = game::stages::green, .name = "RedLight", .build = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace redlight
