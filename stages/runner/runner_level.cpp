/*
 * Puts together the runner scene and hands its pieces to Control_level, which generates the road
 * at scene start. The order in build_level follows what each step needs: the scaffold gives the
 * HUD its canvas and buttons, the arrow and the player must exist before the start panel that
 * refers to them, and the controller comes last because it takes something from nearly each
 * earlier step. Road and enemy groups are passed on as templates with empty parents to hold them,
 * while the finish and the scout are built here but left inactive.
 */
#include "stages/runner/runner_level.h"

#include <string>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "scenes/kit/build.h"
#include "scenes/kit/ground.h"
#include "scenes/kit/hair_set.h"
#include "scenes/kit/palette.h"
#include "shell/gamemanager.h"
#include "shell/level_scaffold.h"
#include "stages/common/feedback_hud.h"
#include "stages/common/marker_bob.h"
#include "stages/runner/control_level.h"
#include "stages/runner/game_events.h"
#include "stages/runner/level_map.h"
#include "stages/runner/particle_manager.h"
#include "stages/runner/path_follower_check.h"
#include "stages/runner/runner_parts.h"
#include "stages/runner/runner_texts.h"
#include "stages/runner/tutorial_move_around.h"

namespace runner {

namespace {

using parts::Builder;
using kit::lit;
using kit::unlit;

void build_lighting(Builder& b, nf::GameObject* world) {
    b.lighting(world, {.atmosphere = {.ambient = {0.55f, 0.55f, 0.60f}, .fog_color = {0.80f, 0.88f, 0.98f}, .fog_start = 45.0f, .fog_end = 140.0f},
                         .sun_euler = {50.0f, -35.0f, 0.0f}, .sun_intensity = 1.05f});
    // The top lies 3 units below the height where the road starts. With 700 units of length
    // centred on z = 300, the meadow runs from z = -50 to z = 650.
    kit::build_ground(b.e, world, {.name = "Meadow", .size = {160.0f, 700.0f}, .top_centre = {0.0f, -3.0f, 300.0f},
                                   .color = {0.56f, 0.80f, 0.52f, 1.0f}, .walkable = false});
}

// An arch over the road with a chequered line; the trigger is its first child, so it
// turns with the line to face along the road's end.
nf::GameObject* build_finish(Builder& b, nf::GameObject* world) {
    nf::GameObject* finish = b.object(world, {.name = names::finish});
    nf::GameObject* line = b.object(finish, {.name = names::finish_trigger});
    line->set_tag(std::string(texts::tag_finish));
    // Six units wide against a road of three, so a runner steered to either edge still passes
    // through it. The centre is raised by 1.5 to make the box stand on the line.
    line->add_component<nf::BoxCollider>(glm::vec3(6.0f, 3.0f, 0.6f), glm::vec3(0.0f, 1.5f, 0.0f))->set_trigger(true);
    // A cream line under the kit's nine-colour arch, high enough that the camera,
    // following behind, passes under it.
    b.mesh(line, {.name = "Line", .mesh = nf::primitives::cube(), .material = unlit("FinishLine", kit::palette::cream),
                  .position = {0.0f, 0.03f, 0.0f}, .scale = {4.0f, 0.04f, 0.5f}});
    b.finish_arch(line, {.half_width = 2.6f, .rise = 5.6f, .thickness = 0.45f});
    auto* text = b.object(line, {.name = "FinishText", .position = {0.0f, 0.05f, -0.6f}, .euler = {90.0f, 0.0f, 0.0f}})->add_component<nf::Text3D>();
    text->text = "FINISH";
    text->size = 0.6f;
    text->color = kit::palette::ink;
    // The text is turned 90 degrees to lie flat on the road before the line. As a billboard it
    // would turn to the camera and lose that pose.
    text->billboard = false;
    finish->set_active(false);
    return finish;
}

// The hint arrow over the runner's start, and the circle turning on the road there.
nf::GameObject* build_start_marks(Builder& b, nf::GameObject* world) {
    auto green = unlit("Hint", {0.25f, 0.95f, 0.45f, 1.0f});
    nf::GameObject* arrow = b.object(world, {.name = names::arrow, .position = {0.0f, 1.9f, 0.0f}});
    // The cone is turned over to point down at the runner. The turn is on this child, so the
    // bobbing component on the parent works on an object with no rotation of its own.
    b.mesh(arrow, {.name = "Head", .mesh = nf::primitives::cone(), .material = green, .scale = {0.4f, 0.35f, 0.4f}, .euler = {180.0f, 0.0f, 0.0f}});
    arrow->add_component<game::marker_bob>();
    nf::GameObject* mark = b.object(world, {.name = "TutorialMark", .position = {-0.08f, 0.02f, 0.6f}});
    nf::GameObject* circle = b.mesh(mark, {.name = names::circle, .mesh = nf::primitives::cylinder(), .material = green, .scale = {0.22f, 0.01f, 0.22f}});
    circle->add_component<runner::tutorial_moveAround>();
    return arrow;
}

void build_particles(Builder& b, nf::GameObject* world) {
    nf::GameObject* holder = b.object(world, {.name = names::particles});
    holder->add_component<runner::ParticleManager>();
    // Both bursts end on a colour with zero alpha, so particles fade out over their lifetime and
    // do not vanish at full strength.
    b.particles(holder, {.name = "Dust", .euler = {-90.0f, 0.0f, 0.0f}, .emit = {.burst = 24, .lifetime = 0.5f, .speed = 2.5f, .spread = 70.0f,
                         .color_start = {0.95f, 0.92f, 0.85f, 0.9f}, .color_end = {0.9f, 0.9f, 0.9f, 0.0f}}});
    b.particles(holder, {.name = "Confetti", .euler = {-90.0f, 0.0f, 0.0f}, .emit = {.burst = 80, .lifetime = 1.4f, .speed = 6.0f, .spread = 50.0f,
                         .color_start = kit::palette::gold, .color_end = kit::palette::faded(kit::palette::rose, 0.0f)}});
}

runner::PathFollowerCheck* build_scout(Builder& b, nf::GameObject* world, float speed) {
    nf::GameObject* scout = b.object(world, {.name = names::scout});
    auto* check = scout->add_component<runner::PathFollowerCheck>();
    // At the default speeds the scout covers 8 units a second against the runner's 5, so its lead
    // grows by 3 units for each second both are running.
    check->speed = speed;
    check->endOfPathInstruction = nf::EndOfPathInstruction::stop;
    check->list_ob_land = parts::land_templates();
    check->list_ob_cloud = parts::cloud_templates();
    check->Parrent_Road = b.object(world, {.name = names::scenery});
    scout->set_active(false);
    return check;
}

}  // namespace

void build_level(nf::Engine& e, const LevelOptions& options) {
    Builder b{e};
    game::LevelScaffold hud = game::build_level_scaffold(
        e, {.kind = game::stages::running, .hair_set = kit::hair_set_template(), .feedback = game::fx::hud_feedback()});
    nf::GameObject* world = b.object(nullptr, {.name = "World"});
    build_lighting(b, world);
    b.object(world, {.name = names::events})->add_component<runner::GameEvents>();
    build_particles(b, world);
    nf::GameObject* arrow = build_start_marks(b, world);
    parts::RunnerRig runner_rig = parts::build_runner(b, world, options.runner_speed);
    parts::build_camera(b, runner_rig.player);
    runner::PathFollowerCheck* scout = build_scout(b, world, options.scout_speed);
    parts::StartPanel start = parts::build_hud(b, hud, runner_rig.player, arrow);

    // The component exists before its fields are filled, so nothing in it may rely on them until
    // this function has finished.
    auto* level = b.object(world, {.name = names::level})->add_component<runner::Control_level>();
    level->Parent_Road = b.object(world, {.name = names::road});
    level->Parent_Obstacles = b.object(world, {.name = names::obstacles});
    level->Parent_Pickups = b.object(world, {.name = names::pickups});
    level->Parent_FinishLine = build_finish(b, world);
    level->Parent_Car = runner_rig.car;
    level->pre_road = parts::road_template();
    level->StartUI = start.start_ui;
    level->Player = runner_rig.player;
    // The scout is handed over still inactive, so the controller holds the reference needed to
    // switch it on.
    level->ob_check_enemy = &scout->game_object();
    level->listEnemy = parts::enemy_templates();
    level->list_m_road2 = {lit("RoadBorder", {0.98f, 0.45f, 0.42f, 1.0f})};
    level->list_main_road = {lit("RoadTop", {0.42f, 0.46f, 0.62f, 1.0f})};
    // An empty path means the game's own map; a caller can pass another file to run the same scene
    // on a different road.
    level->jsonFile = options.map_path.empty() ? runner::level_map_path() : options.map_path;
    level->random_main_road = 0;
    level->prePlayer = parts::figure_template();
}

game::LevelDefinition level_definition() {
    // The lambda is needed because default arguments do not carry through a function pointer. It
    // builds with the default options: the game's own map and the default speeds.
    return {.build_index = 6, .kind = game::stages::running, .name = "Runner", .build = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace runner
