// The enemy group templates and the road template.

#include <string>

#include "engine/engine.h"
#include "engine/path/path_creator.h"
#include "engine/path/road_mesh.h"
#include "engine/physics/collider.h"
#include "scenes/kit/build.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/palette.h"
#include "stages/runner/oder_id_enemy.h"
#include "stages/runner/runner_level.h"
#include "stages/runner/runner_parts.h"
#include "stages/runner/runner_texts.h"
#include "stages/runner/saw_trap.h"

namespace runner::parts {

namespace {

using kit::lit;

// Makes the tagged child that is the danger itself and returns it, so the caller can add a trigger
// and meshes. The tag goes here and not on the group root because the runner's bot finds hazards
// by tag and measures the meshes below the tagged object: a saw's rail, hung on the root, stays
// out of that measure.
nf::GameObject* hazard(nf::GameObject& parent, std::string_view name, std::string_view tag, glm::vec3 at) {
    kit::Build b{parent.engine()};
    nf::GameObject* h = b.object(&parent, {.name = name, .position = at});
    h->set_tag(std::string(tag));
    return h;
}

void barrier(nf::GameObject& root) {
    kit::Build b{root.engine()};
    static auto red = lit("BarrierRed", {0.93f, 0.22f, 0.20f, 1.0f});
    static auto white = lit("BarrierWhite", {0.97f, 0.97f, 0.95f, 1.0f});
    root.add_component<runner::OderIdEnemy>()->is_random_pos = true;
    nf::GameObject* h = hazard(root, "Barrier", texts::tag_obstacle, {0.0f, 0.45f, 0.0f});
    // The box is centred on the hazard, which sits 0.45 above the root, so its 0.9 height runs
    // from 0 to 0.9. Change one of these heights and the other must follow.
    h->add_component<nf::BoxCollider>(glm::vec3(0.8f, 0.9f, 0.3f))->set_trigger(true);
    b.mesh(h, {.name = "Board", .mesh = nf::primitives::cube(), .material = red, .position = {0.0f, 0.12f, 0.0f}, .scale = {0.84f, 0.32f, 0.12f}});
    // As thick as the board but shifted by 0.005, so its front face lies at -0.065 against the
    // board's -0.06. At equal depth the two faces would flicker through each other.
    b.mesh(h, {.name = "Stripe", .mesh = nf::primitives::cube(), .material = white, .position = {0.0f, 0.12f, -0.005f}, .scale = {0.3f, 0.32f, 0.12f}});
    for (float x : {-0.34f, 0.34f})
        b.mesh(h, {.name = "Leg", .mesh = nf::primitives::cube(), .material = white, .position = {x, -0.2f, 0.0f}, .scale = {0.1f, 0.5f, 0.1f}});
}

void spikes(nf::GameObject& root) {
    kit::Build b{root.engine()};
    static auto steel = lit("Spike", {0.72f, 0.76f, 0.84f, 1.0f});
    static auto base = lit("SpikeBase", {0.35f, 0.30f, 0.42f, 1.0f});
    root.add_component<runner::OderIdEnemy>()->is_random_pos = true;
    nf::GameObject* h = hazard(root, "Spikes", texts::tag_thorn, {0.0f, 0.2f, 0.0f});
    h->add_component<nf::BoxCollider>(glm::vec3(0.8f, 0.4f, 0.6f))->set_trigger(true);
    b.mesh(h, {.name = "Base", .mesh = nf::primitives::cube(), .material = base, .position = {0.0f, -0.17f, 0.0f}, .scale = {0.86f, 0.06f, 0.62f}});
    for (int i = 0; i < 6; ++i) {
        // Two rows of three: i % 3 picks the column and i < 3 the row. For i = 4 the column is 1,
        // so x = -0.28 + 0.28 = 0 and z = 0.14.
        const float x = -0.28f + 0.28f * static_cast<float>(i % 3), z = i < 3 ? -0.14f : 0.14f;
        b.mesh(h, {.name = "Spike", .mesh = nf::primitives::cone(), .material = steel, .position = {x, 0.05f, z}, .scale = {0.2f, 0.42f, 0.2f}});
    }
}

// A blade sweeping one half of the road (the half drawn when the group is made).
void saw(nf::GameObject& root) {
    kit::Build b{root.engine()};
    static auto blade_mat = lit("Blade", {0.80f, 0.83f, 0.88f, 1.0f});
    static auto rail_mat = lit("Rail", {0.25f, 0.22f, 0.30f, 1.0f});
    auto* order = root.add_component<runner::OderIdEnemy>();
    order->is_random_pos = false;
    order->is_boxing = false;
    // Drawn once per group from the engine's generator, so adding or dropping a draw here shifts
    // the later ones. Each x below is multiplied by side, which keeps rail, edges and blade on the
    // same half: with side = -1 the edges are at -1.35 and -0.25.
    const float side = root.engine().random().range(0, 2) == 0 ? -1.0f : 1.0f;
    b.mesh(&root, {.name = "Rail", .mesh = nf::primitives::cube(), .material = rail_mat, .position = {side * 0.8f, 0.03f, 0.0f}, .scale = {1.3f, 0.06f, 0.14f}});
    // The edge markers are siblings of the blade, not its children. Hung on the blade they would
    // move along with it and could not mark the ends of its path.
    nf::GameObject* a = b.object(&root, {.name = "EdgeA", .position = {side * 1.35f, 0.42f, 0.0f}});
    nf::GameObject* c = b.object(&root, {.name = "EdgeB", .position = {side * 0.25f, 0.42f, 0.0f}});
    // The blade faces the runner, spinning about its own z axis (along the road).
    nf::GameObject* blade = hazard(root, "SawBlade", texts::tag_saw, {side * 1.35f, 0.42f, 0.0f});
    blade->add_component<nf::SphereCollider>(0.4f)->set_trigger(true);
    b.mesh(blade, {.name = "Disc", .mesh = nf::primitives::cylinder(), .material = blade_mat, .scale = {0.85f, 0.03f, 0.85f}, .euler = {90.0f, 0.0f, 0.0f}});
    for (int i = 0; i < 8; ++i)
        b.mesh(blade, {.name = "Tooth", .mesh = nf::primitives::cube(), .material = blade_mat, .scale = {0.1f, 0.1f, 0.05f},
                       .euler = {0.0f, 0.0f, 45.0f * static_cast<float>(i)}});
    auto* trap = root.add_component<runner::SawTrap>();
    trap->sawObject = blade;
    trap->edges = {a, c};
    trap->is_saw = true;
    trap->rotationSpeed = 540.0f;
    trap->movementSpeed = 0.9f;
    trap->delayTime = 0.2f;
}

// A guard walking in from one side and back, turning at each end.
void walker(nf::GameObject& root) {
    kit::Build b{root.engine()};
    // Static, so the figure template is put together on the first walker and each later group
    // makes its own figure from it.
    static const nf::Template body = kit::figure_template({.name = "Walker", .kind = kit::FigureKind::track_runner,
                                                           .body_color = kit::palette::coral, .ragdoll = false,
                                                           .number = false});
    auto* order = root.add_component<runner::OderIdEnemy>();
    order->is_random_pos = false;
    order->is_boxing = true;
    nf::GameObject* a = b.object(&root, {.name = "EdgeA", .position = {0.0f, 0.0f, 0.0f}});
    nf::GameObject* c = b.object(&root, {.name = "EdgeB", .position = {0.9f, 0.0f, 0.0f}});
    nf::GameObject* w = hazard(root, "Walker", texts::tag_obstacle, {0.0f, 0.0f, 0.0f});
    w->add_component<nf::BoxCollider>(glm::vec3(0.4f, 1.1f, 0.4f), glm::vec3(0.0f, 0.55f, 0.0f))->set_trigger(true);
    nf::GameObject* fig = root.engine().instantiate(body, w);
    fig->transform().set_local_euler_angles({0.0f, 90.0f, 0.0f});  // faces its way at rotation 0
    // The scale is set on the figure and not on its parent, which carries the trigger. Scaling the
    // parent would shrink the 1.1 high box as well.
    fig->transform().set_local_scale(glm::vec3(0.58f));
    if (auto* rig = fig->get_component<kit::FigureRig>(); rig && rig->animator)
        rig->animator->set_bool(texts::bool_moving, true);
    // The same component that drives the blade moves the guard between its edges, here from x = 0
    // to x = 0.9 in the group's own space, with is_saw off.
    auto* trap = root.add_component<runner::SawTrap>();
    trap->sawObject = w;
    trap->edges = {a, c};
    trap->is_saw = false;
    trap->movementSpeed = 0.8f;
    trap->delayTime = 0.25f;
}

}  // namespace

// The index in the list is the group type, so it must agree with the constants in groups. Type 0
// has no builder here and keeps a default template, which is why five slots hold four groups.
std::vector<nf::Template> enemy_templates() {
    std::vector<nf::Template> t(groups::count);
    t[groups::barrier] = nf::Template("Barrier", barrier);
    t[groups::spikes] = nf::Template("Spikes", spikes);
    t[groups::saw] = nf::Template("Saw", saw);
    t[groups::walker] = nf::Template("Walker", walker);
    return t;
}

nf::Template road_template() {
    return nf::Template("Road", [](nf::GameObject& root) {
        nf::Engine& e = root.engine();
        nf::GameObject* path = e.create_object("Path", &root);
        nf::GameObject* surface = e.create_object("RoadSurface", &root);
        auto* renderer = surface->add_component<nf::MeshRenderer>();
        renderer->cast_shadow = false;
        path->add_component<nf::PathCreator>(nf::BezierPath({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}}), 0.25f);
        auto* mesh = path->add_component<nf::RoadMeshCreator>();
        // Half a width of 1.5 gives a road 3 units across. The saw's rail reaches 0.8 + 0.65 =
        // 1.45 from the centre line, so a narrower road would leave it hanging over the edge.
        mesh->settings = {.half_width = 1.5f, .thickness = 0.35f, .texture_tiling = 0.5f};
        mesh->road_surface = renderer;
    });
}

}  // namespace runner::parts
