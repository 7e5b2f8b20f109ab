/*
 * Fills the engine's scene with ground, a camera, a light and posed copies of the kit's figures.
 * Each copy is made from a template by one placing helper; its rig or animator is then fetched
 * from the new object, and a parameter, weapon or glow is switched on to give the pose. No handles
 * are kept once the scene is built.
 */
#include "scenes/kit/showcase.h"

#include <string>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/ground.h"
#include "scenes/kit/hair_set.h"
#include "scenes/kit/kit_names.h"
#include "scenes/kit/variants.h"

namespace kit {

namespace {
// Yaw is in degrees about the vertical axis. Figures look along +Z at 0, so 180 turns one towards
// the camera at negative z.
nf::GameObject* place(nf::Engine& e, const nf::Template& t, glm::vec3 at, float yaw) {
    return e.instantiate(t, at, nf::quat_from_euler({0, yaw, 0}));
}
}  // namespace

void build_showcase(nf::Engine& e) {
    build_ground(e, nullptr, {.size = {40, 40}, .top_centre = {0, 0, 6}});
    nf::GameObject* cam = e.create_object("Camera");
    cam->transform().set_position({0, 4.2f, -7.0f});
    cam->transform().look_at({0, 1.2f, 3.0f});
    cam->add_component<nf::Camera>()->fov_y = 55.0f;
    nf::GameObject* sun = e.create_object("Sun");
    sun->transform().set_euler_angles({50, 30, 0});
    sun->add_component<nf::Light>();

    // The nine hair styles in shop order, left to right (0-4 in front, 5-8 behind), on
    // runners facing the camera.
    const nf::Template hair = hair_set_template();
    for (int i = 0; i < hair_style_count; ++i) {
        FigureOptions o;
        o.number_text = std::to_string(101 + i);
        // Steps of 0.95 put the front row at x -1.9 to 1.9 and the rear row at -1.45 to 1.4,
        // roughly in the gaps of the front one.
        const glm::vec3 at = i < 5 ? glm::vec3(-1.9f + 0.95f * static_cast<float>(i), 0, 0)
                                   : glm::vec3(-1.45f + 0.95f * static_cast<float>(i - 5), 0, 1.3f);
        nf::GameObject* g = place(e, figure_template(o), at, 180.0f);
        auto* rig = g->get_component<FigureRig>();
        nf::GameObject* set = e.instantiate(hair);
        set->set_parent(rig->head_top.get(), false);
        // A child's index is its style number and the styles start hidden, so this shows one style
        // per runner.
        set->child(static_cast<std::size_t>(i))->set_active(true);
    }
    // A row behind: running, finish jump, guard, seated, rope, opponent, a released one.
    auto* runner = place(e, figure_template({.kind = FigureKind::runner_triggers, .body_color = {0.9f, 0.9f, 0.92f, 1}}),
                         {2.2f, 0, 3.2f}, 200.0f)->get_component<FigureRig>();
    runner->animator->set_trigger(params::run);
    auto* jumper = place(e, figure_template({.kind = FigureKind::runner_triggers}), {1.2f, 0, 3.4f}, 160.0f)->get_component<FigureRig>();
    jumper->animator->set_trigger(params::jump_goal);
    place(e, guard_template(), {0.2f, 0, 4.6f}, 180.0f)
        ->get_component<nf::Animator>()->set_float(params::blend, 1.0f);
    place(e, guard_template(), {-2.6f, 0, 4.6f}, 200.0f);
    place(e, seated_figure_template(), {-0.4f, 0, 3.0f}, 180.0f);
    place(e, rope_figure_template(), {-1.4f, 0, 3.2f}, 150.0f)->get_component<nf::Animator>()->set_trigger(params::pull);
    auto* opponent = place(e, opponent_template({.body_color = {0.2f, 0.35f, 0.85f, 1}}), {-2.3f, 0, 2.8f}, 200.0f)
                         ->get_component<FigureRig>();
    // The bat comes first in the list from build_weapons and starts hidden; the animator bool
    // alone would swing an empty hand.
    opponent->weapons[0]->set_active(true);
    opponent->animator->set_bool(params::bat, true);
    auto* fallen = place(e, figure_template({.kind = FigureKind::runner_triggers, .body_color = {0.5f, 0.5f, 0.5f, 1}}),
                         {1.6f, 0, 5.6f}, 90.0f)->get_component<FigureRig>();
    release(*fallen, -2.0f * fallen->transform().forward());
    // The watcher at the far end, turned to watch, eyes lit.
    nf::GameObject* w = place(e, watcher_template({.height = 6.0f}), {0, 0, 14}, 0.0f);
    auto* wr = w->get_component<WatcherRig>();
    // At yaw 0 the watcher has its back to the camera. head_euler gives a world rotation, so it is
    // set as one and not as a local rotation.
    wr->head->transform().set_rotation(nf::quat_from_euler(wr->head_euler(true)));
    wr->eyes_glow->set_active(true);
}

}  // namespace kit
