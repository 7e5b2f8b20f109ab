/*
 * Assembles the falling figure as one object tree and returns pointers to the parts the level
 * wires up afterwards. The root carries the rigid body, its capsule and PlayerControl; sticks,
 * pads, models, broken body and burst hang below it and so travel with it. PlayerControl is added
 * before those parts are built, because its fields and lists are filled from them. The models, the
 * broken body and the burst start inactive.
 */
#include "stages/fall/fall_figure.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "scenes/kit/build.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/hair_set.h"
#include "stages/common/play_when_shown.h"
#include "stages/fall/ground_checker.h"
#include "stages/fall/player_control.h"
#include "stages/fall/fall_characters.h"
#include "stages/fall/fall_texts.h"
#include "stages/fall/transition.h"

namespace fall {

namespace {

using namespace figure_size;

// Builds one brake stick; side is -1 or 1. The rod begins 0.35 from the centre line and ends at
// stick_reach: length 1.75 - 0.35 = 1.4, centre 0.35 + 0.7 = 1.05, so it spans 0.35 to 1.75.
nf::GameObject* stick(const kit::Build& b, nf::GameObject* root, const char* name, float side) {
    const float length = stick_reach - 0.35f;
    nf::GameObject* g = b.object(root, {.name = name, .position = {side * (0.35f + length / 2), stick_height, 0.22f}});
    b.mesh(g, {.name = "Rod", .mesh = nf::primitives::cube(), .material = kit::lit("Stick", {0.98f, 0.62f, 0.12f, 1.0f}), .scale = {length, 0.09f, 0.09f}});
    g->set_tag(texts::tag_stick);
    // The trigger matches the rod's length but is thicker, 0.12 by 0.3 against 0.09. It reports
    // overlaps and gives the body no solid contact.
    g->add_component<nf::BoxCollider>(glm::vec3(length, 0.12f, 0.3f))->set_trigger(true);
    g->add_component<Transition>();
    return g;
}

// Both pads hang under one parent, so a single Transition serves the pair. They are centred at x =
// -1.75 and 1.75, on the sticks' tips, and follow any change of stick_reach.
nf::GameObject* brake_pads(const kit::Build& b, nf::GameObject* root) {
    nf::GameObject* pads = b.object(root, {.name = figure_names::stick_man, .position = {0.0f, stick_height, 0.22f}});
    auto pad = kit::lit("Pad", {0.20f, 0.22f, 0.28f, 1.0f});
    for (float side : {-1.0f, 1.0f})
        b.mesh(pads, {.name = "Pad", .mesh = nf::primitives::cube(), .material = pad, .position = {side * stick_reach, 0.0f, 0.0f}, .scale = {0.12f, 0.34f, 0.34f}});
    pads->add_component<Transition>();
    return pads;
}

nf::GameObject* dead_body(const kit::Build& b, nf::GameObject* root) {
    nf::GameObject* dead = b.object(root, {.name = figure_names::dead_body});
    auto burnt = kit::lit("Burnt", {0.22f, 0.20f, 0.22f, 1.0f});
    auto ember = kit::unlit("Ember", {1.0f, 0.45f, 0.12f, 1.0f});
    struct Piece { glm::vec3 at, scale, euler; } pieces[] = {
        {{0.0f, 0.9f, 0.0f}, {0.45f, 0.5f, 0.3f}, {0.0f, 0.0f, 35.0f}},
        {{0.5f, 1.7f, 0.1f}, {0.34f, 0.34f, 0.34f}, {0.0f, 0.0f, 0.0f}},
        {{-0.6f, 1.3f, 0.0f}, {0.14f, 0.4f, 0.14f}, {0.0f, 0.0f, 70.0f}},
        {{0.8f, 0.8f, 0.0f}, {0.14f, 0.4f, 0.14f}, {0.0f, 0.0f, -50.0f}},
        {{-0.3f, 0.2f, 0.1f}, {0.16f, 0.45f, 0.16f}, {0.0f, 0.0f, 20.0f}},
        {{0.35f, 0.1f, -0.1f}, {0.16f, 0.45f, 0.16f}, {0.0f, 0.0f, -75.0f}},
    };
    for (const Piece& p : pieces)
        b.mesh(dead, {.name = "Piece", .mesh = nf::primitives::capsule(), .material = burnt, .position = p.at, .scale = p.scale, .euler = p.euler});
    b.mesh(dead, {.name = "Glow", .mesh = nf::primitives::sphere(), .material = ember, .position = {0.0f, 0.9f, -0.2f}, .scale = {0.3f, 0.3f, 0.3f}});
    // Starts hidden because it occupies the same space as the live body.
    dead->set_active(false);
    return dead;
}

nf::GameObject* win_burst(const kit::Build& b, nf::GameObject* root) {
    nf::ParticleSystem* p = b.particles(root, {.name = "Blast", .position = {0.0f, 2.5f, 0.0f}, .euler = {-90.0f, 0.0f, 0.0f},
                                              .emit = {.burst = 120, .lifetime = 1.8f, .speed = 8.0f, .spread = 70.0f, .size = 0.16f,
                                              .gravity = -5.0f, .color_start = {1.0f, 0.85f, 0.2f, 1.0f},
                                              .color_end = {0.3f, 0.9f, 0.5f, 0.0f}}});
    // Left inactive with play_when_shown attached, so activating the object is what sets the burst
    // off.
    p->game_object().add_component<game::play_when_shown>();
    p->game_object().set_active(false);
    return &p->game_object();
}

// Adds one model per entry of character_looks, in table order. Hair and model are pushed in the
// same pass, so index i means the same character in control.hair, control.Players and
// character_looks; skipping an entry in one list would shift the rest.
void character_models(nf::Engine& e, nf::GameObject* active, PlayerControl& control) {
    for (int i = 0; i < static_cast<int>(character_looks.size()); ++i) {
        nf::GameObject* model = e.instantiate(kit::figure_template(character_figure(i, kit::FigureKind::fall)), active);
        auto* rig = model->get_component<kit::FigureRig>();
        game::HairAttachment hair;
        // The figure template has to carry a FigureRig: its head_top is the point the hair is
        // attached to.
        hair.HeadTop_End = rig->head_top;
        hair.pre_Hair = kit::hair_set_template();
        control.hair.push_back(hair);
        control.Players.emplace_back(model);
        model->set_active(false);
    }
}

}  // namespace

FallFigure build_fall_figure(nf::Engine& e, nf::GameObject* parent) {
    const kit::Build b{e};
    FallFigure f;
    f.root = b.object(parent, {.name = figure_names::root});
    f.root->set_tag(texts::tag_player);
    auto* rb = f.root->add_component<nf::RigidBody>();
    rb->angular_drag = 40.0f;  // stays upright when it grazes a wall
    // The capsule's centre is raised by half its height, 2.0 / 2 = 1.0, which keeps the root at
    // the feet.
    f.root->add_component<nf::CapsuleCollider>(body_radius, body_height, glm::vec3(0.0f, body_height / 2, 0.0f));
    f.control = f.root->add_component<PlayerControl>();

    f.active_body = b.object(f.root, {.name = figure_names::active_body});
    character_models(e, f.active_body, *f.control);
    // The grip the sticks slide out of, worn across the back like a harness.
    f.pole = b.mesh(f.root, {.name = "Pole", .mesh = nf::primitives::cylinder(), .material = kit::lit("Pole", {0.85f, 0.86f, 0.92f, 1.0f}),
                             .position = {0.0f, stick_height, 0.22f}, .scale = {0.12f, 0.42f, 0.12f}, .euler = {0.0f, 0.0f, 90.0f}});
    f.control->LeftStick = stick(b, f.root, figure_names::left_stick, -1.0f);
    f.control->RightStick = stick(b, f.root, figure_names::right_stick, 1.0f);
    f.control->stickMan = brake_pads(b, f.root);
    f.dead_body = dead_body(b, f.root);
    f.blast = win_burst(b, f.root);
    f.look_point = b.object(f.root, {.name = "LookPoint", .position = {0.0f, -2.5f, 0.0f}});

    nf::GameObject* sensor = b.object(f.root, {.name = "GroundSensor"});
    // Seven units high and centred at -3.5, this box reaches from the feet down to y = -7, so
    // ground is sensed before the figure lands.
    sensor->add_component<nf::BoxCollider>(glm::vec3(1.0f, 7.0f, 1.0f), glm::vec3(0.0f, -3.5f, 0.0f))->set_trigger(true);
    f.ground = sensor->add_component<GroundChecker>();
    return f;
}

}  // namespace fall
