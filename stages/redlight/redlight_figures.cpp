#include "stages/redlight/redlight_figures.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "shell/hair.h"
#include "stages/redlight/redlight_texts.h"

namespace redlight::figures {

namespace {

namespace texts = game::redlight_texts;

nf::GameObject* bone(nf::Engine& e, nf::GameObject* parent, const char* name, glm::vec3 local) {
    nf::GameObject* g = e.create_object(name, parent);
    g->transform().set_local_position(local);
    return g;
}

nf::MeshRenderer* visual(nf::Engine& e, nf::GameObject* owner, const char* name, std::shared_ptr<const nf::Mesh> mesh,
                         std::shared_ptr<nf::Material> material, glm::vec3 offset, glm::vec3 scale) {
    nf::GameObject* g = e.create_object(name, owner);
    g->transform().set_local_position(offset);
    g->transform().set_local_scale(scale);
    auto* r = g->add_component<nf::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->set_shared_material(std::move(material));
    return r;
}

nf::RigidBody* body(nf::GameObject* g, float mass) {
    auto* b = g->add_component<nf::RigidBody>();
    b->set_mass(mass);
    b->set_kinematic(true);
    b->drag = 0.1f;
    b->angular_drag = 0.8f;
    return b;
}

void joint(nf::GameObject* g, nf::RigidBody* parent, float swing, float twist) {
    auto* j = g->add_component<nf::Joint>();
    j->connected_body = parent;
    j->kind = nf::JointKind::cone_twist;
    j->axis = {0.0f, 1.0f, 0.0f};
    j->swing_limit_1 = swing;
    j->swing_limit_2 = swing;
    j->twist_limit = twist;
}

// One controller for every runner: the player drives it with bools, the crowd and the
// second player variant with triggers.
std::shared_ptr<const nf::AnimatorController> runner_controller() {
    static const auto controller = [] {
        auto c = std::make_shared<nf::AnimatorController>("runner");
        const int hips = c->channel("Hips"), spine = c->channel("Spine"), head = c->channel("Head");
        const int arm_l = c->channel("UpperArm_L"), fore_l = c->channel("LowerArm_L");
        const int arm_r = c->channel("UpperArm_R"), fore_r = c->channel("LowerArm_R");
        const int leg_l = c->channel("UpperLeg_L"), shin_l = c->channel("LowerLeg_L");
        const int leg_r = c->channel("UpperLeg_R"), shin_r = c->channel("LowerLeg_R");

        c->add_parameter(std::string(texts::bool_run), nf::ParamType::boolean);
        c->add_parameter(std::string(texts::bool_idle), nf::ParamType::boolean);
        c->add_parameter(std::string(texts::bool_jump_goal), nf::ParamType::boolean);
        c->add_parameter(std::string(texts::trigger_run), nf::ParamType::trigger);
        c->add_parameter(std::string(texts::trigger_idle), nf::ParamType::trigger);
        c->add_parameter(std::string(texts::trigger_jump_goal), nf::ParamType::trigger);

        c->add_clip({"idle", 2.4f, true, {}, [=](const nf::ClipSample& s, nf::Pose& p) {
                         const float b = std::sin(s.phase());
                         p[spine].rotation = nf::euler(2.0f * b, 0, 0);
                         p[head].rotation = nf::euler(-2.0f * b, 4.0f * std::sin(s.phase() * 0.5f), 0);
                         p[arm_l].rotation = nf::euler(0, 0, -6.0f - 2.0f * b);
                         p[arm_r].rotation = nf::euler(0, 0, 6.0f + 2.0f * b);
                     }});
        c->add_clip({"run", 0.62f, true, {}, [=](const nf::ClipSample& s, nf::Pose& p) {
                         const float w = std::sin(s.phase());
                         const float lift = std::abs(std::cos(s.phase()));
                         p[hips].offset = {0.0f, 0.06f * lift, 0.0f};
                         p[spine].rotation = nf::euler(12.0f, 6.0f * w, 0);
                         p[head].rotation = nf::euler(-8.0f, -6.0f * w, 0);
                         p[leg_l].rotation = nf::euler(-45.0f * w, 0, 0);
                         p[leg_r].rotation = nf::euler(45.0f * w, 0, 0);
                         p[shin_l].rotation = nf::euler(35.0f + 35.0f * std::max(0.0f, w), 0, 0);
                         p[shin_r].rotation = nf::euler(35.0f + 35.0f * std::max(0.0f, -w), 0, 0);
                         p[arm_l].rotation = nf::euler(40.0f * w, 0, -8.0f);
                         p[arm_r].rotation = nf::euler(-40.0f * w, 0, 8.0f);
                         p[fore_l].rotation = nf::euler(-70.0f, 0, 0);
                         p[fore_r].rotation = nf::euler(-70.0f, 0, 0);
                     }});
        c->add_clip({std::string(jump_goal_clip), 1.2f, false, {}, [=](const nf::ClipSample& s, nf::Pose& p) {
                         const float t = std::clamp(s.normalized(), 0.0f, 1.0f);
                         const float hop = std::sin(t * 3.14159265f);
                         p[hips].offset = {0.0f, 0.45f * hop, 0.0f};
                         p[leg_l].rotation = nf::euler(-30.0f * hop, 0, 0);
                         p[leg_r].rotation = nf::euler(-30.0f * hop, 0, 0);
                         p[shin_l].rotation = nf::euler(60.0f * hop, 0, 0);
                         p[shin_r].rotation = nf::euler(60.0f * hop, 0, 0);
                         p[arm_l].rotation = nf::euler(0, 0, -150.0f * std::min(1.0f, t * 3.0f));
                         p[arm_r].rotation = nf::euler(0, 0, 150.0f * std::min(1.0f, t * 3.0f));
                     }});
        c->add_state({"idle", "idle"});
        c->add_state({"run", "run"});
        c->add_state({std::string(jump_goal_clip), std::string(jump_goal_clip)});

        using C = nf::Condition;
        auto any = [&](const char* to, std::vector<C> when, bool self) {
            nf::AnimatorTransition t;
            t.to = to;
            t.conditions = std::move(when);
            t.duration = 0.15f;
            t.can_transition_to_self = self;  // a repeated trigger replays its state
            c->add_transition(std::move(t));
        };
        const std::string run(texts::bool_run), idle(texts::bool_idle), jump(texts::bool_jump_goal);
        any(jump_goal_clip, {C::is_true(jump)}, false);
        any("run", {C::is_true(run), C::is_false(jump)}, false);
        any("idle", {C::is_true(idle), C::is_false(run), C::is_false(jump)}, false);
        any(jump_goal_clip, {C::trigger(std::string(texts::trigger_jump_goal))}, true);
        any("run", {C::trigger(std::string(texts::trigger_run))}, true);
        any("idle", {C::trigger(std::string(texts::trigger_idle))}, true);
        return std::shared_ptr<const nf::AnimatorController>(std::move(c));
    }();
    return controller;
}

struct Materials {
    std::shared_ptr<nf::Material> suit, skin, trim, shoe;
};

Materials materials_for(const Look& look) {
    return {nf::Material::make("Suit", look.suit), nf::Material::make("Skin", look.skin),
            nf::Material::make("Trim", look.trim), nf::Material::make("Shoe", {0.95f, 0.95f, 0.95f, 1.0f})};
}

}  // namespace

Figure runner(nf::Engine& e, nf::GameObject* parent, glm::vec3 position, const Look& look) {
    using nf::primitives::capsule;
    using nf::primitives::cube;
    using nf::primitives::sphere;
    const Materials m = materials_for(look);
    Figure f;
    f.root = e.create_object("Runner", parent);
    f.root->transform().set_local_position(position);

    nf::GameObject* hips = bone(e, f.root, "Hips", {0.0f, 0.95f, 0.0f});
    hips->add_component<nf::BoxCollider>(glm::vec3(0.34f, 0.2f, 0.22f));
    auto* hips_body = body(hips, 4.0f);
    visual(e, hips, "HipsMesh", cube(), m.suit, {0, 0, 0}, {0.36f, 0.22f, 0.24f});

    nf::GameObject* spine = bone(e, hips, "Spine", {0.0f, 0.1f, 0.0f});
    spine->add_component<nf::BoxCollider>(glm::vec3(0.4f, 0.5f, 0.24f), glm::vec3(0.0f, 0.27f, 0.0f));
    auto* spine_body = body(spine, 6.0f);
    joint(spine, hips_body, 20.0f, 10.0f);
    f.body = visual(e, spine, "Shirt", cube(), m.suit, {0.0f, 0.27f, 0.0f}, {0.42f, 0.52f, 0.26f});
    visual(e, spine, "Stripe", cube(), m.trim, {0.0f, 0.27f, 0.131f}, {0.06f, 0.5f, 0.01f});

    nf::GameObject* head = bone(e, spine, "Head", {0.0f, 0.56f, 0.0f});
    head->add_component<nf::SphereCollider>(0.17f, glm::vec3(0.0f, 0.16f, 0.0f));
    auto* head_body = body(head, 2.0f);
    joint(head, spine_body, 25.0f, 20.0f);
    visual(e, head, "Face", sphere(), m.skin, {0.0f, 0.16f, 0.0f}, {0.32f, 0.34f, 0.32f});
    visual(e, head, "Neck", capsule(), m.skin, {0.0f, 0.0f, 0.0f}, {0.12f, 0.05f, 0.12f});
    f.head_top = bone(e, head, "HeadTop_End", {0.0f, 0.33f, 0.0f});

    auto limb = [&](const char* upper, const char* lower, glm::vec3 at, float r, float len, float upper_mass,
                    float lower_mass, const std::shared_ptr<nf::Material>& mat, const std::shared_ptr<nf::Material>& end,
                    nf::RigidBody* parent_body, nf::GameObject* parent_bone, float swing) {
        nf::GameObject* u = bone(e, parent_bone, upper, at);
        u->add_component<nf::CapsuleCollider>(r, len, glm::vec3(0.0f, -len * 0.5f, 0.0f));
        auto* ub = body(u, upper_mass);
        joint(u, parent_body, swing, 15.0f);
        visual(e, u, "Mesh", capsule(), mat, {0.0f, -len * 0.5f, 0.0f}, {r * 2.0f, len * 0.5f, r * 2.0f});
        nf::GameObject* l = bone(e, u, lower, {0.0f, -len, 0.0f});
        l->add_component<nf::CapsuleCollider>(r * 0.9f, len, glm::vec3(0.0f, -len * 0.5f, 0.0f));
        body(l, lower_mass);
        joint(l, ub, 45.0f, 10.0f);
        visual(e, l, "Mesh", capsule(), mat, {0.0f, -len * 0.5f, 0.0f}, {r * 1.8f, len * 0.5f, r * 1.8f});
        visual(e, l, "End", sphere(), end, {0.0f, -len, 0.02f}, {r * 2.2f, r * 2.0f, r * 2.6f});
    };
    limb("UpperArm_L", "LowerArm_L", {-0.27f, 0.48f, 0.0f}, 0.06f, 0.3f, 1.5f, 1.0f, m.suit, m.skin, spine_body, spine,
         50.0f);
    limb("UpperArm_R", "LowerArm_R", {0.27f, 0.48f, 0.0f}, 0.06f, 0.3f, 1.5f, 1.0f, m.suit, m.skin, spine_body, spine,
         50.0f);
    limb("UpperLeg_L", "LowerLeg_L", {-0.11f, -0.06f, 0.0f}, 0.085f, 0.42f, 3.0f, 2.0f, m.suit, m.shoe, hips_body, hips,
         35.0f);
    limb("UpperLeg_R", "LowerLeg_R", {0.11f, -0.06f, 0.0f}, 0.085f, 0.42f, 3.0f, 2.0f, m.suit, m.shoe, hips_body, hips,
         35.0f);

    // The shirt number on the back, readable from the camera behind the runners.
    nf::GameObject* back = bone(e, spine, "Number", {0.0f, 0.32f, -0.135f});
    f.number = back->add_component<nf::Text3D>();
    f.number->text = "000";
    f.number->size = 0.2f;
    f.number->billboard = false;

    f.marker_slot = bone(e, f.root, "MarkerSlot", {0.0f, 2.25f, 0.0f});
    f.anim = f.root->add_component<nf::Animator>(runner_controller());
    (void)head_body;
    auto* shadow = f.root->add_component<nf::BlobShadow>();
    shadow->radius = 0.45f;
    return f;
}

Guard guard(nf::Engine& e, nf::GameObject* parent, glm::vec3 position, float yaw_degrees) {
    using nf::primitives::capsule;
    using nf::primitives::cube;
    using nf::primitives::sphere;
    auto suit = nf::Material::make("GuardSuit", {0.93f, 0.22f, 0.45f, 1.0f});
    auto mask = nf::Material::make("GuardMask", {0.06f, 0.06f, 0.08f, 1.0f});
    auto sign = nf::Material::make("GuardSign", {1.0f, 1.0f, 1.0f, 1.0f});
    sign->unlit = true;
    auto gun = nf::Material::make("Gun", {0.15f, 0.15f, 0.17f, 1.0f});

    Guard g;
    g.root = e.create_object("Guard", parent);
    g.root->transform().set_local_position(position);
    g.root->transform().set_local_euler_angles({0.0f, yaw_degrees, 0.0f});
    visual(e, g.root, "LegL", capsule(), suit, {-0.12f, 0.45f, 0.0f}, {0.2f, 0.45f, 0.2f});
    visual(e, g.root, "LegR", capsule(), suit, {0.12f, 0.45f, 0.0f}, {0.2f, 0.45f, 0.2f});
    visual(e, g.root, "Body", cube(), suit, {0.0f, 1.25f, 0.0f}, {0.5f, 0.7f, 0.3f});
    visual(e, g.root, "Hood", sphere(), suit, {0.0f, 1.82f, 0.0f}, {0.38f, 0.4f, 0.38f});
    visual(e, g.root, "Mask", sphere(), mask, {0.0f, 1.82f, 0.06f}, {0.32f, 0.34f, 0.3f});
    visual(e, g.root, "Sign", nf::primitives::cylinder(), sign, {0.0f, 1.84f, 0.205f}, {0.12f, 0.005f, 0.12f})
        ->game_object()
        .transform()
        .set_local_euler_angles({90.0f, 0.0f, 0.0f});
    visual(e, g.root, "ArmL", capsule(), suit, {-0.3f, 1.3f, 0.2f}, {0.14f, 0.3f, 0.14f})
        ->game_object()
        .transform()
        .set_local_euler_angles({70.0f, 0.0f, 0.0f});
    visual(e, g.root, "ArmR", capsule(), suit, {0.3f, 1.3f, 0.2f}, {0.14f, 0.3f, 0.14f})
        ->game_object()
        .transform()
        .set_local_euler_angles({70.0f, 0.0f, 0.0f});
    visual(e, g.root, "Gun", cube(), gun, {0.1f, 1.3f, 0.55f}, {0.12f, 0.16f, 0.75f});
    g.muzzle = bone(e, g.root, "Muzzle", {0.1f, 1.33f, 0.95f});
    auto* shadow = g.root->add_component<nf::BlobShadow>();
    shadow->radius = 0.5f;
    return g;
}

Watcher watcher(nf::Engine& e, nf::GameObject* parent, glm::vec3 position, float height) {
    using nf::primitives::capsule;
    using nf::primitives::cone;
    using nf::primitives::cube;
    using nf::primitives::sphere;
    const float k = height / 6.0f;  // the model is laid out for a 6-unit doll
    auto dress = nf::Material::make("Dress", {1.0f, 0.55f, 0.12f, 1.0f});
    auto shirt = nf::Material::make("Blouse", {0.98f, 0.86f, 0.30f, 1.0f});
    auto skin = nf::Material::make("DollSkin", {0.99f, 0.84f, 0.72f, 1.0f});
    auto hair = nf::Material::make("DollHair", {0.12f, 0.08f, 0.06f, 1.0f});
    auto shoe = nf::Material::make("DollShoe", {0.95f, 0.95f, 0.95f, 1.0f});
    auto eyes = nf::Material::make("Eyes", {1.0f, 0.1f, 0.05f, 1.0f});
    eyes->emission = {1.0f, 0.15f, 0.05f};
    eyes->unlit = true;

    Watcher w;
    w.root = e.create_object("WatcherBody", parent);
    w.root->transform().set_local_position(position);
    w.root->transform().set_local_scale(glm::vec3(k));
    visual(e, w.root, "LegL", capsule(), skin, {-0.35f, 1.0f, 0.0f}, {0.36f, 1.0f, 0.36f});
    visual(e, w.root, "LegR", capsule(), skin, {0.35f, 1.0f, 0.0f}, {0.36f, 1.0f, 0.36f});
    visual(e, w.root, "ShoeL", cube(), shoe, {-0.35f, 0.1f, 0.1f}, {0.42f, 0.2f, 0.6f});
    visual(e, w.root, "ShoeR", cube(), shoe, {0.35f, 0.1f, 0.1f}, {0.42f, 0.2f, 0.6f});
    visual(e, w.root, "Skirt", cone(), dress, {0.0f, 2.2f, 0.0f}, {1.9f, 1.4f, 1.7f});
    visual(e, w.root, "Blouse", cube(), shirt, {0.0f, 3.35f, 0.0f}, {1.1f, 1.2f, 0.75f});
    visual(e, w.root, "Pinafore", cube(), dress, {0.0f, 3.2f, 0.0f}, {1.14f, 0.9f, 0.78f});
    visual(e, w.root, "ArmL", capsule(), shirt, {-0.72f, 3.2f, 0.0f}, {0.28f, 0.7f, 0.28f});
    visual(e, w.root, "ArmR", capsule(), shirt, {0.72f, 3.2f, 0.0f}, {0.28f, 0.7f, 0.28f});

    // The head turns on its own about the neck.
    w.head = e.create_object(std::string("WatcherHeadPivot"), w.root);
    w.head->transform().set_local_position({0.0f, 4.1f, 0.0f});
    // First child: the glowing eyes, on the face side (the head's -Z faces the field
    // once it has turned; the face is on the head's +Z, so it looks where the head looks).
    nf::GameObject* eye_group = e.create_object("Eyes", w.head);
    visual(e, eye_group, "EyeL", sphere(), eyes, {-0.22f, 0.85f, 0.66f}, {0.2f, 0.16f, 0.08f});
    visual(e, eye_group, "EyeR", sphere(), eyes, {0.22f, 0.85f, 0.66f}, {0.2f, 0.16f, 0.08f});
    eye_group->set_active(false);
    visual(e, w.head, "Face", sphere(), skin, {0.0f, 0.8f, 0.0f}, {1.4f, 1.45f, 1.35f});
    visual(e, w.head, "Hair", sphere(), hair, {0.0f, 0.95f, -0.12f}, {1.5f, 1.45f, 1.4f});
    visual(e, w.head, "BunL", sphere(), hair, {-0.7f, 1.2f, -0.1f}, {0.55f, 0.55f, 0.55f});
    visual(e, w.head, "BunR", sphere(), hair, {0.7f, 1.2f, -0.1f}, {0.55f, 0.55f, 0.55f});
    visual(e, w.head, "Cheeks", sphere(), nf::Material::make("Blush", {1.0f, 0.55f, 0.55f, 1.0f}),
           {0.0f, 0.62f, 0.55f}, {0.95f, 0.2f, 0.3f});
    auto* shadow = w.root->add_component<nf::BlobShadow>();
    shadow->radius = 1.6f;
    return w;
}

}  // namespace redlight::figures
