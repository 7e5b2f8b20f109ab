#include "scenes/kit/figure.h"

#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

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
// A toy's proportions: a round body, a head a little large for it, mitten hands, round
// boots. Only the drawing changes with the look; the bones and their bodies above stay
// the same, so a figure moves and falls as it always has.
const PartSpec parts[] = {
    {"Pelvis", bones::hips, nf::PrimitiveKind::sphere, Paint::body, {0, 0, 0}, {0.42f, 0.30f, 0.32f}, {}},
    {"Torso", bones::spine, nf::PrimitiveKind::capsule, Paint::body, {0, 0.25f, 0}, {0.44f, 0.27f, 0.32f}, {}},
    {"Face", bones::head, nf::PrimitiveKind::sphere, Paint::skin, {0, 0.19f, 0}, {0.42f, 0.42f, 0.42f}, {}},
    {"Sleeve", bones::upper_arm_l, nf::PrimitiveKind::capsule, Paint::body, {0, -0.14f, 0}, {0.12f, 0.15f, 0.12f}, {}},
    {"Forearm", bones::lower_arm_l, nf::PrimitiveKind::capsule, Paint::body, {0, -0.12f, 0}, {0.11f, 0.13f, 0.11f}, {}},
    {"Palm", bones::hand_l, nf::PrimitiveKind::sphere, Paint::skin, {0, -0.04f, 0}, {0.15f, 0.16f, 0.13f}, {}},
    {"Sleeve", bones::upper_arm_r, nf::PrimitiveKind::capsule, Paint::body, {0, -0.14f, 0}, {0.12f, 0.15f, 0.12f}, {}},
    {"Forearm", bones::lower_arm_r, nf::PrimitiveKind::capsule, Paint::body, {0, -0.12f, 0}, {0.11f, 0.13f, 0.11f}, {}},
    {"Palm", bones::hand_r, nf::PrimitiveKind::sphere, Paint::skin, {0, -0.04f, 0}, {0.15f, 0.16f, 0.13f}, {}},
    {"Thigh", bones::upper_leg_l, nf::PrimitiveKind::capsule, Paint::body, {0, -0.21f, 0}, {0.17f, 0.22f, 0.17f}, {}},
    {"Shin", bones::lower_leg_l, nf::PrimitiveKind::capsule, Paint::body, {0, -0.2f, 0}, {0.14f, 0.2f, 0.14f}, {}},
    {"Shoe", bones::lower_leg_l, nf::PrimitiveKind::sphere, Paint::shoe, {0, -0.41f, 0.04f}, {0.16f, 0.11f, 0.25f}, {}},
    {"Thigh", bones::upper_leg_r, nf::PrimitiveKind::capsule, Paint::body, {0, -0.21f, 0}, {0.17f, 0.22f, 0.17f}, {}},
    {"Shin", bones::lower_leg_r, nf::PrimitiveKind::capsule, Paint::body, {0, -0.2f, 0}, {0.14f, 0.2f, 0.14f}, {}},
    {"Shoe", bones::lower_leg_r, nf::PrimitiveKind::sphere, Paint::shoe, {0, -0.41f, 0.04f}, {0.16f, 0.11f, 0.25f}, {}},
};

// The head: the face sphere's centre on the head bone and its radius. The hair set is
// modelled on a head of radius 0.17 hanging from its top, so the head top is scaled to
// this one.
constexpr glm::vec3 head_centre{0, 0.19f, 0};
constexpr float head_radius = 0.21f;
constexpr float hair_head_radius = 0.17f;

// The badges: round discs on the chest and back, the number printed over each.
constexpr float badge_y = 0.28f, badge_z = 0.158f, badge_size = 0.24f, number_size = 0.11f;

std::shared_ptr<nf::Material> shared_badge_material() {
    static const std::shared_ptr<nf::Material> white = [] {
        auto m = nf::Material::make("Badge", palette::white);
        m->emission = glm::vec3(0.25f);  // reads as white in the shade as well
        return m;
    }();
    return white;
}

// A flat five-pointed star one unit across, in the XY plane, a little thick along Z.
std::shared_ptr<const nf::Mesh> star_mesh() {
    static const std::shared_ptr<const nf::Mesh> mesh = [] {
        auto m = std::make_shared<nf::Mesh>();
        m->name = "Star";
        constexpr int points = 5;
        constexpr float outer = 0.5f, inner = 0.21f, half = 0.05f;
        std::vector<glm::vec2> rim;
        for (int i = 0; i < 2 * points; ++i) {
            const float a = glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / points;
            const float r = i % 2 == 0 ? outer : inner;
            rim.push_back({r * std::cos(a), r * std::sin(a)});
        }
        const auto n = static_cast<std::uint32_t>(rim.size());
        auto face = [&](float z, glm::vec3 normal) {
            const auto centre = static_cast<std::uint32_t>(m->positions.size());
            m->positions.push_back({0, 0, z});
            m->normals.push_back(normal);
            for (const glm::vec2 p : rim) {
                m->positions.push_back({p.x, p.y, z});
                m->normals.push_back(normal);
            }
            for (std::uint32_t i = 0; i < n; ++i) {
                const std::uint32_t a = centre + 1 + i, b = centre + 1 + (i + 1) % n;
                if (normal.z > 0) m->indices.insert(m->indices.end(), {centre, a, b});
                else m->indices.insert(m->indices.end(), {centre, b, a});
            }
        };
        face(half, {0, 0, 1});
        face(-half, {0, 0, -1});
        for (std::uint32_t i = 0; i < n; ++i) {  // the edge, one flat quad per side
            const glm::vec2 p = rim[i], q = rim[(i + 1) % n];
            const glm::vec3 normal = glm::normalize(glm::vec3(q.y - p.y, p.x - q.x, 0));
            const auto base = static_cast<std::uint32_t>(m->positions.size());
            for (const glm::vec3 v : {glm::vec3(p, half), glm::vec3(q, half), glm::vec3(q, -half), glm::vec3(p, -half)}) {
                m->positions.push_back(v);
                m->normals.push_back(normal);
            }
            m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
        m->outward = true;
        m->recompute_bounds();
        return std::shared_ptr<const nf::Mesh>(m);
    }();
    return mesh;
}

// A flat ring on the ground (XZ, facing up), outer radius 1.
std::shared_ptr<const nf::Mesh> ring_mesh() {
    static const std::shared_ptr<const nf::Mesh> mesh = [] {
        auto m = std::make_shared<nf::Mesh>();
        m->name = "GroundRing";
        constexpr int segments = 40;
        constexpr float inner = 0.7f;
        for (int i = 0; i < segments; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / segments;
            const glm::vec3 dir{std::cos(a), 0, std::sin(a)};
            m->positions.push_back(dir);
            m->positions.push_back(dir * inner);
            m->normals.insert(m->normals.end(), {{0, 1, 0}, {0, 1, 0}});
        }
        for (std::uint32_t i = 0; i < segments; ++i) {
            const std::uint32_t o0 = 2 * i, i0 = o0 + 1, o1 = 2 * ((i + 1) % segments), i1 = o1 + 1;
            m->indices.insert(m->indices.end(), {o0, i0, o1, o1, i0, i1});
        }
        m->recompute_bounds();
        return std::shared_ptr<const nf::Mesh>(m);
    }();
    return mesh;
}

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
    rig->skin_material->emission = glm::vec3(o.skin_color) * 0.12f;  // faces stay warm in the figure's own shade
    auto shoe = nf::Material::make("Shoe", o.shoe_color);
    auto dark = nf::Material::make("Eyes", palette::ink);

    // Bones, parents first.
    auto find = [&](std::string_view name) -> nf::GameObject* {
        if (name.empty()) return &root;
        return root.name() == name ? &root : root.find_descendant(name);
    };
    for (const BoneSpec& b : skeleton) {
        nf::GameObject* bone = build.object(find(b.parent), {.name = b.name, .position = b.local});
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
        if (!b.parent.empty()) {
            auto* j = bone->add_component<nf::Joint>();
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
    nf::GameObject* head_top = build.object(find(bones::head), {.name = bones::head_top, .position = head_centre + glm::vec3(0, head_radius, 0),
                                                                .scale = glm::vec3(head_radius / hair_head_radius)});
    build.object(find(bones::lower_arm_l), {.name = bones::hand_l, .position = {0, -0.27f, 0}});
    nf::GameObject* hand_r = build.object(find(bones::lower_arm_r), {.name = bones::hand_r, .position = {0, -0.27f, 0}});
    // Things held point down the forearm (the slot's +Z), so a raised arm aims them.
    nf::GameObject* weapon = build.object(hand_r, {.name = slots::weapon, .position = {0, -0.04f, 0.02f}, .euler = {90, 0, 0}});
    nf::GameObject* marker = build.object(&root, {.name = slots::marker, .position = {0, 2.2f, 0}});

    // What is drawn.
    for (const PartSpec& p : parts) {
        nf::GameObject* g = build.object(find(p.bone), {.name = p.name, .position = p.position, .euler = p.euler});
        g->transform().set_local_scale(p.scale);
        auto* r = g->add_component<nf::MeshRenderer>();
        r->mesh = nf::primitives::get(p.mesh);
        switch (p.paint) {
        case Paint::body:
            r->set_shared_material(rig->body_material);
            rig->body_renderers.emplace_back(r);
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
        for (float x : {-0.075f, 0.075f}) {
            // Ink dots on the face's front, a little above its middle.
            const glm::vec3 at{x, head_centre.y + 0.03f, std::sqrt(head_radius * head_radius - x * x - 0.0009f) - 0.004f};
            nf::GameObject* eye = build.object(find(bones::head), {.name = x < 0 ? "Eye_L" : "Eye_R", .position = at});
            eye->transform().set_local_scale({0.055f, 0.07f, 0.04f});
            auto* r = eye->add_component<nf::MeshRenderer>();
            r->mesh = nf::primitives::sphere();
            r->set_shared_material(dark);
            r->cast_shadow = false;
        }
    nf::GameObject* number_slot = build.object(find(bones::spine), {.name = slots::number, .position = {0, badge_y, -badge_z - 0.008f}});
    if (o.number) {
        for (float side : {1.0f, -1.0f}) {
            nf::GameObject* disc = build.mesh(find(bones::spine), {.name = side > 0 ? "BadgeFront" : "BadgeBack", .mesh = nf::primitives::cylinder(),
                                                                   .material = shared_badge_material(), .position = {0, badge_y, side * badge_z},
                                                                   .scale = {badge_size, 0.006f, badge_size}, .euler = {90, 0, 0}});
            auto* r = disc->get_component<nf::MeshRenderer>();
            r->cast_shadow = false;
            rig->badge_renderers.emplace_back(r);
        }
        auto number_text = [&](nf::GameObject* on) {
            auto* t = on->add_component<nf::Text3D>();
            t->text = o.number_text;
            t->color = palette::ink;
            t->size = number_size;
            t->billboard = false;  // printed on the badge: read from where the badge faces
            return t;
        };
        rig->number = number_text(number_slot);
        nf::GameObject* front = build.object(find(bones::spine), {.name = "NumberFront", .position = {0, badge_y, badge_z + 0.008f}, .euler = {0, 180, 0}});
        rig->number_front = number_text(front);
    }

    auto* anim = root.add_component<nf::Animator>(controller(o.kind));
    rig->animator = anim;
    // On the hips, so a figure's shadow goes wherever its body does, ragdoll or not.
    if (o.shadow) find(bones::hips)->add_component<nf::BlobShadow>()->radius = 0.42f;
    if (o.root_trigger)
        root.add_component<nf::BoxCollider>(glm::vec3(0.6f, 1.8f, 0.5f), glm::vec3(0, 0.9f, 0))->set_trigger(true);
    if (o.nav_agent) {
        auto* agent = root.add_component<nf::NavMeshAgent>();
        agent->radius = 0.35f;
        agent->speed = 0.0f;
        agent->height = 1.85f;
    }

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

void FigureRig::late_update() {
    nf::Text3D* back = number.get();
    nf::Text3D* front = number_front.get();
    if (back && front && front->text != back->text) front->text = back->text;
}

void FigureRig::on_cloned(const nf::CloneMap& map) {
    for (auto* h : {&hips, &spine, &head, &head_top, &upper_arm_l, &lower_arm_l, &hand_l, &upper_arm_r, &lower_arm_r,
                    &hand_r, &upper_leg_l, &lower_leg_l, &upper_leg_r, &lower_leg_r, &number_slot, &marker_slot,
                    &weapon_slot})
        *h = map.remap(*h);
    number = map.remap(number);
    number_front = map.remap(number_front);
    ground_ring = map.remap(ground_ring);
    for (auto& r : badge_renderers) r = map.remap(r);
    for (auto& g : stars) g = map.remap(g);
    animator = map.remap(animator);
    body_renderer = map.remap(body_renderer);
    for (auto& r : body_renderers) r = map.remap(r);
    for (auto& r : skin_renderers) r = map.remap(r);
    for (auto& b : bodies) b = map.remap(b);
    for (auto& w : weapons) w = map.remap(w);
    // The copy gets looks of its own, so recolouring one leaves the other alone.
    if (body_material) set_body_material(std::make_shared<nf::Material>(*body_material));
    if (skin_material) {
        skin_material = std::make_shared<nf::Material>(*skin_material);
        for (auto& r : skin_renderers)
            if (r) r->set_shared_material(skin_material);
    }
}

// ---- looks ----

FigureLook runner_look(std::size_t index) { return {.outfit = palette::nine[index % palette::nine.size()]}; }

FigureLook player_look(bool numbered, bool ring) {
    return {.outfit = palette::cream, .badge = palette::gold, .badge_ink = palette::ink, .trim = true, .star = !numbered, .ring = ring};
}

void dress(FigureRig& rig, const FigureLook& look) {
    nf::GameObject& root = rig.game_object();
    const Build b{root.engine()};
    rig.set_body_color(look.outfit);
    if (look.badge != palette::white) {
        auto badge = nf::Material::make("Badge", look.badge);
        badge->emission = glm::vec3(look.badge) * 0.25f;
        for (auto& r : rig.badge_renderers)
            if (r) r->set_shared_material(badge);
    }
    for (nf::Text3D* t : {rig.number.get(), rig.number_front.get()})
        if (t) t->color = look.badge_ink;
    if (look.star && rig.number) {
        // The star stands for the player where the game gives it no number.
        rig.number->text.clear();
        if (auto* f = rig.number_front.get()) f->text.clear();
        auto ink = nf::Material::make("Star", look.badge_ink);
        for (nf::GameObject* slot : {&rig.number->game_object(), rig.number_front ? &rig.number_front->game_object() : nullptr}) {
            if (!slot) continue;
            nf::GameObject* star = b.mesh(slot, {.name = "Star", .mesh = star_mesh(), .material = ink, .scale = glm::vec3(0.17f, 0.17f, 0.08f)});
            star->get_component<nf::MeshRenderer>()->cast_shadow = false;
            rig.stars.emplace_back(star);
        }
    }
    if (look.trim) {
        // The cream reads as cream in a shaded scene too, not as grey.
        if (rig.body_material) rig.body_material->emission = glm::vec3(look.outfit) * 0.2f;
        // Gold at the collar, the waist and the cuffs, and gold boots.
        auto gold = nf::Material::make("Trim", palette::gold);
        gold->emission = glm::vec3(palette::gold) * 0.15f;
        auto band = [&](nf::GameObject* bone, const char* name, glm::vec3 at, glm::vec3 size) {
            if (!bone) return;
            b.mesh(bone, {.name = name, .mesh = nf::primitives::cylinder(), .material = gold, .position = at, .scale = size})
                ->get_component<nf::MeshRenderer>()
                ->cast_shadow = false;
        };
        band(rig.spine.get(), "Collar", {0, 0.47f, 0}, {0.26f, 0.035f, 0.22f});
        band(rig.spine.get(), "Belt", {0, 0.03f, 0}, {0.46f, 0.04f, 0.34f});
        band(rig.lower_arm_l.get(), "Cuff", {0, -0.23f, 0}, {0.125f, 0.03f, 0.125f});
        band(rig.lower_arm_r.get(), "Cuff", {0, -0.23f, 0}, {0.125f, 0.03f, 0.125f});
        for (nf::GameObject* leg : {rig.lower_leg_l.get(), rig.lower_leg_r.get()})
            if (nf::GameObject* shoe = leg ? leg->find_child("Shoe") : nullptr) shoe->get_component<nf::MeshRenderer>()->set_shared_material(gold);
    }
    if (look.ring && !rig.ground_ring) {
        // Soft: see-through, unlit, just above the ground; it moves with the root.
        auto glow = nf::Material::make("PlayerRing", palette::faded(palette::gold, 0.75f));
        glow->unlit = true;
        glow->emission = glm::vec3(palette::gold);
        nf::GameObject* ring = b.mesh(&root, {.name = "PlayerRing", .mesh = ring_mesh(), .material = glow, .position = {0, 0.06f, 0}, .scale = {0.62f, 1.0f, 0.62f}});
        ring->get_component<nf::MeshRenderer>()->cast_shadow = false;
        rig.ground_ring = ring;
    }
}

void paint_particles(nf::ParticleSystem& particles, const glm::vec4& outfit) {
    const glm::vec4 paint = palette::splash_for(outfit);
    particles.color_start = paint;
    particles.color_end = palette::faded(paint, 0.0f);
}

void PaintSplash::start() {
    nf::ParticleSystem* p = splash.get();
    nf::MeshRenderer* r = outfit.get();
    if (p && r && r->shared_material()) paint_particles(*p, r->shared_material()->color);
}

void PaintSplash::on_cloned(const nf::CloneMap& map) {
    splash = map.remap(splash);
    outfit = map.remap(outfit);
}

// ---- the ragdoll switch ----

void hold(FigureRig& rig) {
    // Undoes only the physics half of release(). The animator stays off until the caller enables
    // it again.
    for (auto& b : rig.bodies)
        if (b) b->set_kinematic(true);
}

void release(FigureRig& rig, const glm::vec3& impulse) {
    if (auto* a = rig.animator.get()) a->set_enabled(false);
    // A ragdoll is out of play: its ring would mark the spot where it fell.
    if (auto* ring = rig.ground_ring.get()) ring->set_active(false);
    for (auto& b : rig.bodies) {
        if (!b) continue;
        b->set_kinematic(false);
        b->add_force(impulse, nf::ForceMode::impulse);
    }
}

}  // namespace kit
