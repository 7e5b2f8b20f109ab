/*
 * Spawns the level's figures from kit templates and hands back small structs of raw pointers into
 * them. Each builder instantiates a template under the given parent, fetches the rig component
 * from the new root and resolves the rig's handles, so the level can attach its own components
 * directly. The pointers own nothing and are good only while the spawned objects live.
 */
#include "stages/redlight/redlight_figures.h"

#include <string>

#include "engine/engine.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/kit_names.h"
#include "scenes/kit/variants.h"

namespace redlight::figures {

Figure runner(nf::Engine& e, nf::GameObject* parent, glm::vec3 position, const RunnerOptions& o) {
    // One template per kind of runner, made once: instantiating is what each runner costs.
    static const nf::Template bools = kit::figure_template(
        {.name = "Runner", .kind = kit::FigureKind::runner_bools, .root_trigger = true});
    static const nf::Template triggers = kit::figure_template(
        {.name = "Runner", .kind = kit::FigureKind::runner_triggers, .nav_agent = true});
    // Any driver other than bools falls through to the trigger-driven template with the navigation
    // agent.
    const nf::Template* t = &triggers;
    if (o.driver == Driver::bools) t = &bools;
    nf::GameObject* root = e.instantiate(*t, position, nf::quat_from_euler({0.0f, 0.0f, 0.0f}), parent);

    Figure f;
    f.root = root;
    f.rig = root->get_component<kit::FigureRig>();
    kit::dress(*f.rig, o.look);
    f.head_top = f.rig->head_top.get();
    f.body = f.rig->body_renderer.get();
    f.number = f.rig->number.get();
    f.marker_slot = f.rig->marker_slot.get();
    f.anim = f.rig->animator.get();
    return f;
}

Guard guard(nf::Engine& e, nf::GameObject* parent, glm::vec3 position, float yaw_degrees) {
    static const nf::Template warden = kit::guard_template();
    // Yaw is in degrees about Y; build_guards passes 180 so the wardens face -Z, back down the
    // field.
    nf::GameObject* root = e.instantiate(warden, position,
                                         nf::quat_from_euler({0.0f, yaw_degrees, 0.0f}), parent);
    Guard g;
    g.root = root;
    g.rig = root->get_component<kit::GuardRig>();
    g.shot = g.rig->shot.get();
    return g;
}

Watcher watcher(nf::Engine& e, nf::GameObject* parent, glm::vec3 position, float height) {
    // Built on every call because height shapes the template; a static one would keep the first
    // caller's height.
    nf::GameObject* root = e.instantiate(kit::watcher_template({.height = height}), position,
                                         nf::quat_from_euler({0.0f, 0.0f, 0.0f}), parent);
    auto* rig = root->get_component<kit::WatcherRig>();
    Watcher w;
    w.root = root;
    w.head = rig->head.get();
    // Both poses are only read here; build_watcher applies away_pose to the head.
    w.watch_pose = rig->head_euler(true);
    w.away_pose = rig->head_euler(false);
    return w;
}

std::string_view jump_goal_clip() { return kit::clips::jump_goal; }

}  // namespace redlight::figures
