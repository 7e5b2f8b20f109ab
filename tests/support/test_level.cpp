/*
 * Builds a small playable scene in code and wraps it in a LevelDefinition. Nothing is created
 * until the definition's callback runs with an engine: it lays the scaffold first, then adds the
 * stage component, camera, light, ground and two figures. The stage passes win and fail calls to
 * the canvasmanager singleton, while each figure drives its own HairAttachment from awake and
 * update.
 */
#include "tests/support/test_level.h"

#include "engine/engine.h"
#include "engine/render/render.h"
#include "shell/canvasmanager.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/hair_set.h"
#include "shell/game_scenes.h"
#include "shell/level_scaffold.h"

namespace game {

void test_stage::Win(float delay) {
    // With no canvasmanager instance the call is dropped silently, so a test sees no error, only
    // no result.
    if (auto* c = canvasmanager::Instance.get()) c->Win(delay);
}
void test_stage::Fail(float delay) {
    if (auto* c = canvasmanager::Instance.get()) c->Fail(delay);
}

void test_figure::awake() { hair.attach(engine()); }
// The gate is passed on every update, so changing the field at run time takes effect on the next
// one.
void test_figure::update() { hair.update(engine(), gate); }

namespace {
nf::GameObject* figure(nf::Engine& e, const char* name, glm::vec3 at, HairGate gate) {
    nf::GameObject* root = e.instantiate(kit::figure_template({.name = name, .ragdoll = false, .number = false}));
    root->transform().set_position(at);
    auto* f = root->add_component<test_figure>();
    f->gate = gate;
    f->hair.HeadTop_End = root->find_descendant("HeadTop_End");
    f->hair.pre_Hair = kit::hair_set_template();
    return root;
}

void build_test_level(nf::Engine& e, stages kind) {
    build_level_scaffold(e, {.kind = kind});
    e.create_object("TestStage")->add_component<test_stage>();

    nf::GameObject* camera = e.create_object("Main Camera");
    camera->transform().set_position({0.0f, 4.0f, 8.0f});
    // Aim after placing, since the direction depends on the position: from height 4 to height 1
    // over 8 units, about 21 degrees downward.
    camera->transform().look_at({0.0f, 1.0f, 0.0f});
    camera->add_component<nf::Camera>();
    nf::GameObject* sun = e.create_object("Sun");
    sun->transform().set_euler_angles({50.0f, 30.0f, 0.0f});
    sun->add_component<nf::Light>();
    nf::GameObject* ground = e.create_object("Ground");
    auto* r = ground->add_component<nf::MeshRenderer>();
    r->mesh = nf::primitives::plane();
    r->set_shared_material(nf::Material::make("Ground", {0.85f, 0.78f, 0.62f, 1.0f}));

    // The figures stand 1.6 apart, evenly either side of the camera's aim at x = 0, and differ
    // only in name, place and gate.
    figure(e, "Player", {-0.8f, 0.0f, 0.0f}, HairGate::before_start_shop_closed);
    figure(e, "Ragdoll", {0.8f, 0.0f, 0.0f}, HairGate::every_frame);
}
}  // namespace

LevelDefinition test_level_definition(int build_index, stages kind) {
    // kind is captured by value because the callback outlives this call; build_index 1 gives the
    // name "TestLevel1".
    return {build_index, kind, "TestLevel" + std::to_string(build_index), [kind](nf::Engine& e) { build_test_level(e, kind); }};
}

}  // namespace game
