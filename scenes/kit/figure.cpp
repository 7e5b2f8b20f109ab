/*
 * Builds a jointed humanoid from two tables, one of bones and one of visible parts, and switches
 * it between animation and ragdoll physics. build_figure() creates the bones, then the hands and
 * slots, then the parts, and records what later code needs in a FigureRig. Names tie the tables
 * together, as each entry finds its bone by name under the figure's root. When a figure is cloned,
 * on_cloned() points the rig at the copy's own objects. hold() and release() then work only
 * through the bodies and animator the rig recorded.
 */
#include "scenes/kit/figure.h"

#include <string>

#include "engine/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "scenes/kit/build.h"
#include "scenes/kit/kit_names.h"

namespace kit {

namespace {

// capsule_x is a capsule lying along the x axis, across the figure instead of down the limb.
enum class Shape { box, capsule, capsule_x, sphere };

// One bone: where it sits on its parent, what collides, how heavy, how it is jointed.
struct BoneSpec {
    std::string_view name;
    std::string_view parent;  // "" = the root
    glm::vec3 local;          // joint position on the parent, in the parent's axes
    Shape shape;
    // The shape decides which sizes are read: a box takes `size`, a sphere `radius`, and both
    // capsules `radius` and `height`. The rest stay zero in the table.
    glm::vec3 size;  // box size
    float radius, height;
    glm::vec3 center;
    float mass;
    nf::JointKind joint;
    glm::vec3 axis;                // along the bone for cones, the bend axis for hinges
    // `swing` is used for both swing limits, so the cone is round.
    float swing, twist;            // cone
    // Elbows run from -140 to 5 and knees from -3 to 140 about the same +X axis. A positive turn
    // carries a hanging limb backwards, so knees fold back and elbows fold forward.
    float hinge_min, hinge_max;    // hinge (degrees, right-hand rule about `axis`)
};

// The masses (about 20 kg in all) keep neighbouring bones within a factor of five, which
// the solver needs to keep joints together; the limits cover every clip's poses, so a
// figure released mid-stride does not snap.
constexpr nf::JointKind cone = nf::JointKind::cone_twist, hinge = nf::JointKind::hinge;
// A parent must come before its children, because build_figure() looks it up by name while it
// walks this table. The offsets add up down the chain: a knee rests at 0.95 - 0.08 - 0.42 = 0.45,
// and the shoe centred 0.41 below it at 0.04, so the root's origin is at floor level.
const BoneSpec skeleton[] = {
    // The pelvis is round underneath, so a collapsing figure does not come to sit upright.
    {bones::hips, "", {0, 0.95f, 0}, Shape::capsule_x, {}, 0.11f, 0.36f, {0, 0, 0}, 4.0f, cone, {0, 1, 0}, 0, 0, 0, 0},
    {bones::spine, bones::hips, {0, 0.10f, 0}, Shape::box, {0.38f, 0.44f, 0.22f}, 0, 0, {0, 0.24f, 0}, 4.0f, cone,
     {0, 1, 0}, 25, 20, 0, 0},
    {bones::head, bones::spine, {0, 0.50f, 0}, Shape::sphere, {}, 0.17f, 0, {0, 0.19f, 0}, 1.5f, cone, {0, 1, 0}, 35, 40,
     0, 0},
    {bones::upper_arm_l, bones::spine, {-0.25f, 0.42f, 0}, Shape::capsule, {}, 0.055f, 0.30f, {0, -0.14f, 0}, 1.0f,
     cone, {0, -1, 0}, 110, 45, 0, 0},
    {bones::lower_arm_l, bones::upper_arm_l, {0, -0.28f, 0}, Shape::capsule, {}, 0.05f, 0.34f, {0, -0.15f, 0}, 0.8f,
     hinge, {1, 0, 0}, 0, 0, -140, 5},
    {bones::upper_arm_r, bones::spine, {0.25f, 0.42f, 0}, Shape::capsule, {}, 0.055f, 0.30f, {0, -0.14f, 0}, 1.0f, cone,
     {0, -1, 0}, 110, 45, 0, 0},
    {bones::lower_arm_r, bones::upper_arm_r, {0, -0.28f, 0}, Shape::capsule, {}, 0.05f, 0.34f, {0, -0.15f, 0}, 0.8f,
     hinge, {1, 0, 0}, 0, 0, -140, 5},
    {bones::upper_leg_l, bones::hips, {-0.11f, -0.08f, 0}, Shape::capsule, {}, 0.075f, 0.44f, {0, -0.21f, 0}, 2.0f,
     cone, {0, -1, 0}, 95, 25, 0, 0},
    {bones::lower_leg_l, bones::upper_leg_l, {0, -0.42f, 0}, Shape::capsule, {}, 0.06f, 0.45f, {0, -0.225f, 0}, 1.5f,
     hinge, {1, 0, 0}, 0, 0, -3, 140},
    {bones::upper_leg_r, bones::hips, {0.11f, -0.08f, 0}, Shape::capsule, {}, 0.075f, 0.44f, {0, -0.21f, 0}, 2.0f, cone,
     {0, -1, 0}, 95, 25, 0, 0},
    {bones::lower_leg_r, bones::upper_leg_r, {0, -0.42f, 0}, Shape::capsule, {}, 0.06f, 0.45f, {0, -0.225f, 0}, 1.5f,
     hinge, {1, 0, 0}, 0, 0, -3, 140},
};

// Picks the material. Parts painted body or skin are also recorded in the rig, so that they can be
// recoloured later.
enum class Paint { body, skin, shoe, dark };

// What is drawn on each bone.
struct PartSpec {
    // Names may repeat between parts, but none may match a bone or slot: build_figure() looks
    // bones up by name again after the parts exist.
    std::string_view name;
    std::string_view bone;
    nf::PrimitiveKind mesh;
    Paint paint;
    glm::vec3 position, scale, euler;
};
// The palms hang on the hands, which are not in the skeleton table, so the hands have to be built
// before this table is read.
const PartSpec parts[] = {
    {"Pelvis", bones::hips, nf::PrimitiveKind::sphere, Paint::body, {0, 0, 0}, {0.36f, 0.26f, 0.24f}, {}},
    {"Torso", bones::spine, nf::PrimitiveKind::capsule, Paint::body, {0, 0.25f, 0}, {0.38f, 0.25f, 0.24f}, {}},
    {"Neck", bones::spine, nf::PrimitiveKind::cylinder, Paint::skin, {0, 0.5f, 0}, {0.09f, 0.05f, 0.09f}, {}},
    {"Face", bones::head, nf::PrimitiveKind::sphere, Paint::skin, {0, 0.19f, 0}, {0.34f, 0.34f, 0.34f}, {}},
    {"Sleeve", bones::upper_arm_l, nf::PrimitiveKind::capsule, Paint::body, {0, -0.14f, 0}, {0.11f, 0.15f, 0.11f}, {}},
    {"Forearm", bones::lower_arm_l, nf::PrimitiveKind::capsule, Paint::body, {0, -0.12f, 0}, {0.095f, 0.13f, 0.095f}, {}},
    {"Palm", bones::hand_l, nf::PrimitiveKind::sphere, Paint::skin, {0, -0.02f, 0}, {0.09f, 0.1f, 0.07f}, {}},
    {"Sleeve", bones::upper_arm_r, nf::PrimitiveKind::capsule, Paint::body, {0, -0.14f, 0}, {0.11f, 0.15f, 0.11f}, {}},
    {"Forearm", bones::lower_arm_r, nf::PrimitiveKind::capsule, Paint::body, {0, -0.12f, 0}, {0.095f, 0.13f, 0.095f}, {}},
    {"Palm", bones::hand_r, nf::PrimitiveKind::sphere, Paint::skin, {0, -0.02f, 0}, {0.09f, 0.1f, 0.07f}, {}},
    {"Thigh", bones::upper_leg_l, nf::PrimitiveKind::capsule, Paint::body, {0, -0.21f, 0}, {0.15f, 0.22f, 0.15f}, {}},
    {"Shin", bones::lower_leg_l, nf::PrimitiveKind::capsule, Paint::body, {0, -0.2f, 0}, {0.12f, 0.2f, 0.12f}, {}},
    {"Shoe", bones::lower_leg_l, nf::PrimitiveKind::cube, Paint::shoe, {0, -0.41f, 0.04f}, {0.11f, 0.07f, 0.22f}, {}},
    {"Thigh", bones::upper_leg_r, nf::PrimitiveKind::capsule, Paint::body, {0, -0.21f, 0}, {0.15f, 0.22f, 0.15f}, {}},
    {"Shin", bones::lower_leg_r, nf::PrimitiveKind::capsule, Paint::body, {0, -0.2f, 0}, {0.12f, 0.2f, 0.12f}, {}},
    {"Shoe", bones::lower_leg_r, nf::PrimitiveKind::cube, Paint::shoe, {0, -0.41f, 0.04f}, {0.11f, 0.07f, 0.22f}, {}},
};

}  // namespace

// Gives 0 for a name that is not in the skeleton table, such as a hand, which has no body. Check
// for that before dividing by the result.
float bone_mass(std::string_view bone) {
    for (const BoneSpec& b : skeleton)
        if (b.name == bone) return b.mass;
    return 0.0f;
}

FigureRig* build_figure(nf::GameObject& root, const FigureOptions& o) {
    const Build build{root.engine()};
    auto* rig = root.add_component<FigureRig>();
    rig->body_material = nf::Material::make("Suit", o.body_color);
    rig->skin_material = nf::Material::make("Skin", o.skin_color);
    rig->skin_material->emission = glm::vec3(o.skin_color) * 0.22f;  // faces stay warm in the figure's own shade
    auto shoe = nf::Material::make("Shoe", o.shoe_color);
    auto dark = nf::Material::make("Eyes", {0.08f, 0.07f, 0.07f, 1.0f});

    // Bones, parents first.
    auto find = [&](std::string_view name) -> nf::GameObject* {
        // An empty parent name stands for the root, which is how the hips attach. The search is
        // confined to this root, so figures with the same bone names do not mix.
        if (name.empty()) return &root;
        return root.name() == name ? &root : root.find_descendant(name);
    };
    for (const BoneSpec& b : skeleton) {
        nf::GameObject* bone = build.object(find(b.parent), {.name = b.name, .position = b.local});
        // Without the ragdoll option the bones are bare transforms and rig->bodies stays empty,
        // which leaves hold() with nothing to do and release() only the animator to switch off.
        if (!o.ragdoll) continue;
        nf::Collider* c = nullptr;
        switch (b.shape) {
        case Shape::box: c = bone->add_component<nf::BoxCollider>(b.size, b.center); break;
        case Shape::capsule: c = bone->add_component<nf::CapsuleCollider>(b.radius, b.height, b.center); break;
        case Shape::capsule_x:
            c = bone->add_component<nf::CapsuleCollider>(b.radius, b.height, b.center, nf::Axis::x);
            break;
        case Shape::sphere: c = bone->add_component<nf::SphereCollider>(b.radius, b.center); break;
        }
        c->set_friction(0.8f);
        auto* rb = bone->add_component<nf::RigidBody>();
        rb->set_mass(b.mass);
        // Bodies start kinematic so that the animation can pose the bones; release() hands them to
        // the physics.
        rb->set_kinematic(true);
        rb->drag = 0.1f;
        rb->angular_drag = 2.5f;
        // Limbs pass through each other: a heap of touching limbs costs a dozen contact
        // pairs per figure every step and trembles; the ground and other figures still count.
        rb->self_collision = false;
        // A heap of limbs never quite stops trembling on the solver's rounding; below these
        // speeds it counts as still and falls asleep.
        rb->set_sleep_threshold(0.5f, 1.5f);
        rig->bodies.emplace_back(rb);
        // The hips have no parent bone and so no joint: a released figure is not tied to its root.
        if (!b.parent.empty()) {
            auto* j = bone->add_component<nf::Joint>();
            // The parent's body already exists, thanks to the order of the skeleton table.
            j->connected_body = find(b.parent)->get_component<nf::RigidBody>();
            j->kind = b.joint;
            j->axis = b.axis;
            j->swing_limit_1 = j->swing_limit_2 = b.swing;
            j->twist_limit = b.twist;
            j->hinge_min = b.hinge_min;
            j->hinge_max = b.hinge_max;
        }
    }
    // Ends and slots.
    nf::GameObject* head_top = build.object(find(bones::head), {.name = bones::head_top, .position = {0, 0.36f, 0}});
    // The hands are plain transforms without a body or joint, and simply ride on the forearms.
    build.object(find(bones::lower_arm_l), {.name = bones::hand_l, .position = {0, -0.27f, 0}});
    nf::GameObject* hand_r = build.object(find(bones::lower_arm_r), {.name = bones::hand_r, .position = {0, -0.27f, 0}});
    // Things held point down the forearm (the slot's +Z), so a raised arm aims them.
    nf::GameObject* weapon = build.object(hand_r, {.name = slots::weapon, .position = {0, -0.04f, 0.02f}, .euler = {90, 0, 0}});
    // Placed on the root and not the head, so head movement does not shake it. The top of the head
    // rests at 0.95 + 0.10 + 0.50 + 0.36 = 1.91, which leaves 0.29 of clearance.
    nf::GameObject* marker = build.object(&root, {.name = slots::marker, .position = {0, 2.2f, 0}});

    // What is drawn.
    for (const PartSpec& p : parts) {
        nf::GameObject* g = build.object(find(p.bone), {.name = p.name, .position = p.position, .euler = p.euler});
        // The scale goes on the part's own object, never on the bone, because a scaled bone would
        // stretch every bone and slot below it.
        g->transform().set_local_scale(p.scale);
        auto* r = g->add_component<nf::MeshRenderer>();
        r->mesh = nf::primitives::get(p.mesh);
        switch (p.paint) {
        case Paint::body:
            r->set_shared_material(rig->body_material);
            rig->body_renderers.emplace_back(r);
            // Matched by name, so renaming this entry in the parts table would leave body_renderer
            // empty.
            if (p.name == "Torso") rig->body_renderer = r;
            break;
        case Paint::skin:
            r->set_shared_material(rig->skin_material);
            rig->skin_renderers.emplace_back(r);
            break;
        case Paint::shoe: r->set_shared_material(shoe); break;
        case Paint::dark: r->set_shared_material(dark); break;
        }
    }
    if (o.eyes)
        for (float x : {-0.06f, 0.06f}) {
            // On a ball of radius 0.17, like the head's collider, the surface at this spot is
            // about 0.159 forward. An eye centred at 0.148 is therefore partly sunk in and stands
            // out a little.
            nf::GameObject* eye = build.object(find(bones::head), {.name = x < 0 ? "Eye_L" : "Eye_R", .position = {x, 0.2f, 0.148f}});
            eye->transform().set_local_scale({0.05f, 0.06f, 0.04f});
            auto* r = eye->add_component<nf::MeshRenderer>();
            r->mesh = nf::primitives::sphere();
            r->set_shared_material(dark);
            r->cast_shadow = false;
        }
    // The slot is made even when no number is wanted, so number_slot can be relied on. The torso
    // is 0.24 deep and its back lies at -0.12, so the text sits 0.005 behind it and is not buried
    // in the mesh.
    nf::GameObject* number_slot = build.object(find(bones::spine), {.name = slots::number, .position = {0, 0.30f, -0.125f}});
    if (o.number) {
        auto* t = number_slot->add_component<nf::Text3D>();
        t->text = o.number_text;
        t->color = {0.97f, 0.97f, 0.97f, 1.0f};
        t->size = 0.15f;
        t->billboard = false;  // printed on the back: read from behind
        rig->number = t;
    }

    auto* anim = root.add_component<nf::Animator>(controller(o.kind));
    rig->animator = anim;
    if (o.shadow) root.add_component<nf::BlobShadow>()->radius = 0.38f;
    // The box is 1.8 tall and centred at 0.9, so it spans from the floor to 1.8. As a trigger it
    // reports overlaps without pushing anything.
    if (o.root_trigger)
        root.add_component<nf::BoxCollider>(glm::vec3(0.6f, 1.8f, 0.5f), glm::vec3(0, 0.9f, 0))->set_trigger(true);
    if (o.nav_agent) {
        auto* agent = root.add_component<nf::NavMeshAgent>();
        agent->radius = 0.35f;
        // The agent starts with no speed of its own; whoever moves the figure has to set one.
        agent->speed = 0.0f;
        agent->height = 1.85f;
    }

    // A new handle added here must also be added to on_cloned(), or copies would keep pointing at
    // the figure they were cloned from.
    rig->hips = find(bones::hips);
    rig->spine = find(bones::spine);
    rig->head = find(bones::head);
    rig->head_top = head_top;
    rig->upper_arm_l = find(bones::upper_arm_l);
    rig->lower_arm_l = find(bones::lower_arm_l);
    rig->hand_l = find(bones::hand_l);
    rig->upper_arm_r = find(bones::upper_arm_r);
    rig->lower_arm_r = find(bones::lower_arm_r);
    rig->hand_r = hand_r;
    rig->upper_leg_l = find(bones::upper_leg_l);
    rig->lower_leg_l = find(bones::lower_leg_l);
    rig->upper_leg_r = find(bones::upper_leg_r);
    rig->lower_leg_r = find(bones::lower_leg_r);
    rig->number_slot = number_slot;
    rig->marker_slot = marker;
    rig->weapon_slot = weapon;
    return rig;
}

nf::Template figure_template(FigureOptions options) {
    std::string name = options.name;
    // The options are captured by value, because the template may build figures long after the
    // caller's copy is gone.
    return nf::Template(std::move(name), [options](nf::GameObject& root) { build_figure(root, options); });
}

// ---- FigureRig ----

void FigureRig::set_body_color(const glm::vec4& color) {
    // Changes the material in place, so everything wearing it changes too. After
    // set_body_material() with a material that is used elsewhere, that includes other objects.
    if (body_material) body_material->color = color;
}

void FigureRig::set_body_material(std::shared_ptr<nf::Material> material) {
    // A null material is ignored and the body keeps the one it has.
    if (!material) return;
    body_material = std::move(material);
    for (auto& r : body_renderers)
        if (r) r->set_shared_material(body_material);
}

// Lists the bones that can carry a body, in skeleton order, and leaves out the hands and the head
// top. Missing bones are skipped, so a position in the result does not identify a bone.
std::vector<nf::GameObject*> FigureRig::bones() const {
    std::vector<nf::GameObject*> out;
    for (const auto* h : {&hips, &spine, &head, &upper_arm_l, &lower_arm_l, &upper_arm_r, &lower_arm_r, &upper_leg_l,
                          &lower_leg_l, &upper_leg_r, &lower_leg_r})
        if (h->get()) out.push_back(h->get());
    return out;
}

// Until they are remapped, the copied handles still refer to the original figure. That has to
// happen before the materials are replaced: set_body_material() writes through body_renderers and
// would otherwise repaint the original.
void FigureRig::on_cloned(const nf::CloneMap& map) {
    for (auto* h : {&hips, &spine, &head, &head_top, &upper_arm_l, &lower_arm_l, &hand_l, &upper_arm_r, &lower_arm_r,
                    &hand_r, &upper_leg_l, &lower_leg_l, &upper_leg_r, &lower_leg_r, &number_slot, &marker_slot,
                    &weapon_slot})
        *h = map.remap(*h);
    number = map.remap(number);
    animator = map.remap(animator);
    body_renderer = map.remap(body_renderer);
    for (auto& r : body_renderers) r = map.remap(r);
    for (auto& r : skin_renderers) r = map.remap(r);
    for (auto& b : bodies) b = map.remap(b);
    for (auto& w : weapons) w = map.remap(w);
    // The copy gets looks of its own, so recolouring one leaves the other alone.
    if (body_material) set_body_material(std::make_shared<nf::Material>(*body_material));
    if (skin_material) {
        // Done by hand because the skin has no setter like the body's. Shoes and eyes are given no
        // material of their own here.
        skin_material = std::make_shared<nf::Material>(*skin_material);
        for (auto& r : skin_renderers)
            if (r) r->set_shared_material(skin_material);
    }
}

// ---- the ragdoll switch ----

void hold(FigureRig& rig) {
    // Undoes only the physics half of release(). The animator stays off until the caller enables
    // it again.
    for (auto& b : rig.bodies)
        if (b) b->set_kinematic(true);
}

void release(FigureRig& rig, const glm::vec3& impulse) {
    // Switched off first, so the animation stops posing bones that the physics is about to move.
    if (auto* a = rig.animator.get()) a->set_enabled(false);
    for (auto& b : rig.bodies) {
        if (!b) continue;
        b->set_kinematic(false);
        // Comes after the kinematic switch, since a kinematic body does not respond to forces.
        // Every body receives the full impulse, so light bones start faster: an impulse of 2 gives
        // the 4 kg hips 0.5 m/s and a 0.8 kg forearm 2.5 m/s, before the joints even it out.
        b->add_force(impulse, nf::ForceMode::impulse);
    }
}

}  // namespace kit
