// The runner: its steering frames, the figure template it wears and the camera rig.
//
// The path's rotation looks along the road with the road's normal as up, so the runner
// object's local +Y points across the road (right) and its local +X points down. The
// model is offset along that +Y; under it a frame whose +Y runs along the road lets the
// body lean (a turn about the road's direction), and the holder of the figure turns the
// figure back upright.

#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "scenes/kit/build.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/hair_set.h"
#include "scenes/kit/kit_names.h"
#include "scenes/kit/palette.h"
#include "stages/common/play_when_shown.h"
#include "stages/common/player_lvl1.h"
#include "stages/runner/camera_controller.h"
#include "stages/runner/camera_holder.h"
#include "stages/runner/path_follower.h"
#include "stages/runner/player_animations.h"
#include "stages/runner/player_collisions.h"
#include "stages/runner/player_movement.h"
#include "stages/runner/runner_level.h"
#include "stages/runner/runner_parts.h"

namespace runner::parts {

namespace {

glm::quat basis(glm::vec3 x, glm::vec3 y, glm::vec3 z) { return glm::normalize(glm::quat_cast(glm::mat3(x, y, z))); }

// The runner frame on a straight road: forward +Z, local +Y right (+X), local +X down.
const glm::quat runner_frame = basis({0, -1, 0}, {1, 0, 0}, {0, 0, 1});
// In the runner frame: +Y along the road (a lean is a turn about it).
const glm::quat lean_frame = basis({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
// In the runner frame: upright (+Y up, +Z forward).
const glm::quat upright = basis({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});

nf::GameObject* blood_effect(kit::Build& b, nf::GameObject* parent) {
    nf::ParticleSystem* p = b.particles(parent, {.name = "Blood", .position = {0.0f, 1.0f, 0.0f}, .euler = {-60.0f, 0.0f, 0.0f},
                                                 .emit = {.burst = 40, .lifetime = 0.9f, .speed = 3.5f, .spread = 70.0f, .size = 0.09f,
                                                 .gravity = -9.0f}});
    kit::paint_particles(*p, kit::palette::cream);  // paint that stands out from the player's cream
    p->game_object().add_component<game::play_when_shown>();
    return &p->game_object();
}

// The kit's track-runner clips under one controller that answers both the run state's
// parameters (moving, die, win) and the figure's own (isRun, isIdle, isJumpGoal), so
// both reach one animator; the finish jump shows as the victory clip.
std::shared_ptr<const nf::AnimatorController> runner_controller() {
    static const auto c = [] {
        namespace p = kit::params;
        namespace k = kit::clips;
        auto src = kit::controller(kit::FigureKind::track_runner);
        auto out = std::make_shared<nf::AnimatorController>("runner_figure");
        for (const auto& bone : src->channels()) out->channel(bone);  // the clips' channel order
        for (std::string_view b : {p::moving, p::is_run, p::is_idle, p::is_jump_goal})
            out->add_parameter(std::string(b), nf::ParamType::boolean);
        for (std::string_view t : {p::die, p::win}) out->add_parameter(std::string(t), nf::ParamType::trigger);
        for (std::string_view clip : {k::idle, k::run, k::die, k::victory}) {
            out->add_clip(*src->clip(clip));
            out->add_state({.name = std::string(clip), .clip = std::string(clip)});
        }
        auto s = [](std::string_view v) { return std::string(v); };
        out->add_transition({.from = "", .to = s(k::die), .conditions = {nf::Condition::trigger(s(p::die))}, .duration = 0.05f});
        out->add_transition({.from = "", .to = s(k::victory), .conditions = {nf::Condition::trigger(s(p::win))}, .duration = 0.2f});
        out->add_transition({.from = "", .to = s(k::victory), .conditions = {nf::Condition::is_true(s(p::is_jump_goal))}, .duration = 0.2f});
        out->add_transition({.from = s(k::idle), .to = s(k::run), .conditions = {nf::Condition::is_true(s(p::moving))}});
        out->add_transition({.from = s(k::idle), .to = s(k::run), .conditions = {nf::Condition::is_true(s(p::is_run))}});
        out->add_transition({.from = s(k::run), .to = s(k::idle),
                             .conditions = {nf::Condition::is_false(s(p::moving)), nf::Condition::is_false(s(p::is_run))}, .duration = 0.2f});
        out->add_transition({.from = s(k::victory), .to = s(k::idle),
                             .conditions = {nf::Condition::is_false(s(p::is_jump_goal)), nf::Condition::is_true(s(p::is_idle))}, .duration = 0.2f});
        return std::shared_ptr<const nf::AnimatorController>(out);
    }();
    return c;
}

}  // namespace

nf::Template figure_template() {
    return nf::Template(std::string(names::figure), [](nf::GameObject& root) {
        kit::Build b{root.engine()};
        kit::FigureRig* rig = kit::build_figure(root, {.name = std::string(names::figure), .kind = kit::FigureKind::track_runner,
                                                       .root_trigger = true});
        kit::dress(*rig, kit::player_look(true));  // numbered: player_lvl1 gives it its random number
        if (rig->animator) rig->animator->controller = runner_controller();
        auto* me = root.add_component<game::player_lvl1>();
        me->anim = rig->animator;
        me->number = rig->number;
        me->hair.HeadTop_End = rig->head_top;
        me->hair.pre_Hair = kit::hair_set_template();
        root.add_component<runner::PlayerAnimations>();
        root.add_component<runner::PlayerCollisions>()->bloodParticles = blood_effect(b, &root);
    });
}

RunnerRig build_runner(Builder& b, nf::GameObject* world, float speed) {
    RunnerRig r;
    r.player = b.object(world, {.name = names::player});
    r.player->transform().set_local_rotation(runner_frame);
    nf::GameObject* model = b.object(r.player, {.name = names::model});
    nf::GameObject* frame = b.object(model, {.name = "LeanFrame"});
    frame->transform().set_local_rotation(lean_frame);
    nf::GameObject* lean = b.object(frame, {.name = names::lean});
    r.car = b.object(lean, {.name = names::car, .scale = glm::vec3(0.6f)});
    r.car->transform().set_local_rotation(glm::inverse(lean_frame) * upright);

    auto* follower = r.player->add_component<runner::PathFollower>();
    follower->speed = speed;
    auto* steer = r.player->add_component<runner::PlayerMovement>();
    steer->playerModel = model;
    steer->body = lean;
    steer->limitX = 1.5f;
    steer->sidewaySpeed = 6.0f;
    return r;
}

void build_camera(Builder& b, nf::GameObject* player) {
    nf::GameObject* rig = b.object(player, {.name = names::rig});
    rig->transform().set_rotation(glm::quat(1, 0, 0, 0));
    rig->add_component<runner::CameraHolder>()->player = player;
    nf::GameObject* cam = b.object(rig, {.name = names::camera, .position = {0.0f, 4.0f, -6.0f}, .euler = {24.0f, 0.0f, 0.0f}});
    auto* camera = cam->add_component<nf::Camera>();
    camera->fov_y = 60.0f;
    camera->far_plane = 300.0f;
    cam->add_component<runner::CameraController>();
}

}  // namespace runner::parts
