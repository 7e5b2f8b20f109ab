/*
 * Templates for the special figures: seated, rope puller, guard, opponent and the giant watcher.
 * The first four set the options that make their kind, call build_figure for the shared humanoid,
 * then hang extra parts on the root or on the rig it returns; the watcher is built from primitives
 * alone. Each template captures its options by value, so it can be instantiated after the caller's
 * options are gone. GuardRig and WatcherRig keep pointers to the parts that game code switches or
 * turns, and on_cloned moves those pointers to the parts of the copy.
 */
#include "scenes/kit/variants.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "scenes/kit/build.h"
#include "scenes/kit/kit_names.h"

namespace kit {

namespace {

// A material that ignores the scene's lighting and also emits its own colour. The emission takes
// only red, green and blue; alpha stays in the base colour.
std::shared_ptr<nf::Material> glow(const char* name, glm::vec4 color) {
    auto m = nf::Material::make(name, color);
    m->unlit = true;
    m->emission = glm::vec3(color);
    return m;
}

}  // namespace

// ---- seated ----

nf::Template seated_figure_template(FigureOptions o) {
    o.kind = FigureKind::seated;
    // Only the name "Figure" is replaced, so a name chosen by the caller is kept.
    if (o.name == "Figure") o.name = "SeatedFigure";
    // A separate copy, because the lambda in the same call also copies o. Moving o.name there
    // could leave the captured options without a name, as the order in which arguments are
    // evaluated is not fixed.
    std::string name = o.name;
    return nf::Template(std::move(name), [o](nf::GameObject& root) {
        const Build b{root.engine()};
        build_figure(root, o);
        // The stool is a cube 0.42 tall centred at 0.21, so it stands on the floor at 0 and ends
        // at 0.42, which is 0.06 under the hips.
        auto wood = nf::Material::make("Stool", {0.55f, 0.36f, 0.2f, 1.0f});
        // The sit clip puts the hips 0.48 up; the seat's top is just below them.
        b.mesh(&root, {.name = "Stool", .mesh = nf::primitives::get(nf::PrimitiveKind::cube), .material = wood, .position = {0, 0.21f, -0.05f}, .scale = {0.42f, 0.42f, 0.4f}});
    });
}

// ---- rope ----

nf::Template rope_figure_template(FigureOptions o) {
    o.kind = FigureKind::pull;
    // The puller gets one capsule and one body on its root in place of a ragdoll, whatever the
    // caller asked for.
    o.ragdoll = false;
    if (o.name == "Figure") o.name = "RopeFigure";
    std::string name = o.name;
    return nf::Template(std::move(name), [o](nf::GameObject& root) {
        const Build b{root.engine()};
        build_figure(root, o);
        // Centred at 0.9 with a height of 1.8, the capsule reaches from the feet at 0 to 1.8.
        root.add_component<nf::CapsuleCollider>(0.3f, 1.8f, glm::vec3(0, 0.9f, 0));
        auto* rb = root.add_component<nf::RigidBody>();
        rb->set_mass(50.0f);
        // While kinematic, the body is not moved by gravity or forces, only by code. The mass and
        // the angular drag matter once it is made dynamic.
        rb->set_kinematic(true);
        rb->angular_drag = 1.0f;
        // Where the hands meet in the pull pose.
        b.object(&root, {.name = slots::rope, .position = {0, 1.0f, 0.5f}});
    });
}

// ---- guard ----

void GuardRig::on_cloned(const nf::CloneMap& map) {
    // A pointer field added to GuardRig needs a line here too, or a copy would go on switching the
    // gun parts of the object it was cloned from.
    gun = map.remap(gun);
    muzzle = map.remap(muzzle);
    muzzle_flash = map.remap(muzzle_flash);
    shot = map.remap(shot);
}

nf::Template guard_template(GuardOptions g) {
    std::string name = g.name;
    return nf::Template(std::move(name), [g](nf::GameObject& root) {
        const Build b{root.engine()};
        FigureOptions o;
        o.name = g.name;
        o.kind = FigureKind::guard;
        o.body_color = {0.87f, 0.2f, 0.36f, 1.0f};
        o.shoe_color = {0.1f, 0.1f, 0.12f, 1.0f};
        o.ragdoll = g.ragdoll;
        // The figure's own number and eyes are left out, since the mask and its shape take the
        // place of the face.
        o.number = false;
        o.eyes = false;
        FigureRig* rig = build_figure(root, o);

        // The masked face: a black mask under a hood of the suit's colour, a white shape on it.
        auto mask = nf::Material::make("Mask", {0.06f, 0.06f, 0.07f, 1.0f});
        nf::GameObject* head = rig->head.get();
        // The face keeps its mesh and only changes material. A head without a "Face" child is left
        // as it is.
        if (nf::GameObject* face = head->find_child("Face")) face->get_component<nf::MeshRenderer>()->set_shared_material(mask);
        // The hood shares the suit's material object, so a change to that material's colour shows
        // on both.
        nf::GameObject* hood = b.mesh(head, {.name = "Hood", .mesh = nf::primitives::get(nf::PrimitiveKind::sphere), .material = rig->body_material, .position = {0, 0.2f, -0.05f}, .scale = glm::vec3(0.39f)});
        // Listed with the body renderers so that code going through them to restyle the body
        // reaches the hood as well.
        rig->body_renderers.emplace_back(hood->get_component<nf::MeshRenderer>());
        auto white = glow("MaskShape", {0.97f, 0.97f, 0.97f, 1.0f});
        // Just in front of the hood: a sphere 0.39 across centred at z = -0.05 ends at -0.05 +
        // 0.195 = 0.145, and the shapes sit at 0.168.
        const glm::vec3 front{0, 0.2f, 0.168f};
        switch (g.mask) {
        // The cylinder's axis is its Y, so the 90 degree turn about X points its flat end
        // forwards. The thin size is therefore Y here, but Z for the other two shapes.
        case MaskShape::circle: b.mesh(head, {.name = "Shape", .mesh = nf::primitives::get(nf::PrimitiveKind::cylinder), .material = white, .position = front, .scale = {0.1f, 0.004f, 0.1f}, .euler = {90, 0, 0}}); break;
        case MaskShape::triangle: b.mesh(head, {.name = "Shape", .mesh = nf::primitives::get(nf::PrimitiveKind::cone), .material = white, .position = front, .scale = {0.12f, 0.11f, 0.01f}}); break;
        case MaskShape::square: b.mesh(head, {.name = "Shape", .mesh = nf::primitives::get(nf::PrimitiveKind::cube), .material = white, .position = front, .scale = {0.09f, 0.09f, 0.01f}}); break;
        }

        // The rifle, its barrel along the slot's +Z (down the forearm, so a raised arm aims it).
        auto metal = nf::Material::make("Gunmetal", {0.12f, 0.12f, 0.13f, 1.0f});
        // The parent of all the rifle parts, the muzzle and the flash included. Hiding it hides
        // everything, so the gun has to be shown before a shot can be seen.
        nf::GameObject* gun = b.object(rig->weapon_slot.get(), {.name = "Gun", .position = {0, 0, 0.05f}});
        b.mesh(gun, {.name = "Stock", .mesh = nf::primitives::get(nf::PrimitiveKind::cube), .material = metal, .position = {0, 0, -0.02f}, .scale = {0.05f, 0.09f, 0.26f}});
        b.mesh(gun, {.name = "Magazine", .mesh = nf::primitives::get(nf::PrimitiveKind::cube), .material = metal, .position = {0, -0.07f, 0.05f}, .scale = {0.04f, 0.1f, 0.05f}});
        b.mesh(gun, {.name = "Barrel", .mesh = nf::primitives::get(nf::PrimitiveKind::cylinder), .material = metal, .position = {0, 0.02f, 0.26f}, .scale = {0.025f, 0.13f, 0.025f}, .euler = {90, 0, 0}});
        nf::GameObject* muzzle = b.object(gun, {.name = "Muzzle", .position = {0, 0.02f, 0.4f}});
        // With no gravity the sparks fly straight. At speed 30 for 0.3 s they get about 9 units
        // away, fading out as the end colour's alpha is 0.
        auto* shot = muzzle->add_component<nf::ParticleSystem>();
        shot->burst = 14;
        shot->speed = 30.0f;
        shot->spread = 3.0f;
        shot->lifetime = 0.3f;
        shot->size = 0.07f;
        shot->gravity = 0.0f;
        shot->color_start = {1.0f, 0.95f, 0.5f, 1.0f};
        shot->color_end = {1.0f, 0.45f, 0.1f, 0.0f};
        nf::GameObject* flash = b.mesh(muzzle, {.name = "MuzzleFlash", .mesh = nf::primitives::get(nf::PrimitiveKind::sphere), .material = glow("Flash", {1.0f, 0.85f, 0.3f, 1.0f}), .position = {0, 0, 0.06f}, .scale = {0.12f, 0.12f, 0.2f}});
        flash->set_active(false);
        // The gun can start hidden because the fire clip sends TurnOnGun at 0.25 s, before Shoot
        // at 0.7 s. The rig keeps its pointer to the gun either way.
        if (!g.gun_visible) gun->set_active(false);

        auto* gr = root.add_component<GuardRig>();
        gr->gun = gun;
        gr->muzzle = muzzle;
        gr->muzzle_flash = flash;
        gr->shot = shot;
    });
}

// ---- watcher ----

glm::vec3 WatcherRig::head_euler(bool watching) const {
    const glm::quat body = transform().rotation();
    // The turn is multiplied on the right, so it is about the body's own up axis and still holds
    // when the body is tilted. The result is in world angles: a body at yaw 90 that is watching
    // gives a head facing yaw 270, or the same direction written as -90.
    return nf::euler_from_quat(body * nf::quat_from_euler({0, watching ? 180.0f : 0.0f, 0}));
}

void WatcherRig::on_cloned(const nf::CloneMap& map) {
    head = map.remap(head);
    eyes_glow = map.remap(eyes_glow);
}

nf::Template watcher_template(WatcherOptions w) {
    std::string name = w.name;
    return nf::Template(std::move(name), [w](nf::GameObject& root) {
        const Build b{root.engine()};
        // Built 1.85 tall, then scaled up as a whole.
        nf::GameObject* doll = b.object(&root, {.name = "Doll", .position = {}});
        // The scale goes on this inner object, so the root keeps scale 1 and all the sizes below
        // stay in the 1.85 tall model. A height of 6 gives 6 / 1.85, about 3.24, and lifts the
        // head pivot from 1.3 to about 4.2.
        doll->transform().set_local_scale(glm::vec3(w.height / 1.85f));
        auto skin = nf::Material::make("DollSkin", {0.98f, 0.84f, 0.7f, 1.0f});
        // A faint emission keeps the skin from going fully dark on its shaded side.
        skin->emission = {0.2f, 0.16f, 0.13f};
        auto dress = nf::Material::make("Dress", {0.96f, 0.5f, 0.12f, 1.0f});
        auto shirt = nf::Material::make("Shirt", {0.98f, 0.86f, 0.25f, 1.0f});
        auto hair = nf::Material::make("DollHair", {0.08f, 0.06f, 0.06f, 1.0f});
        auto shoes = nf::Material::make("DollShoes", {0.55f, 0.08f, 0.1f, 1.0f});
        auto socks = nf::Material::make("Socks", {0.97f, 0.97f, 0.97f, 1.0f});
        auto dark = nf::Material::make("DollEyes", {0.05f, 0.05f, 0.06f, 1.0f});
        auto ribbon = nf::Material::make("Ribbon", {0.9f, 0.12f, 0.2f, 1.0f});
        for (float x : {-0.09f, 0.09f}) {
            b.mesh(doll, {.name = "Leg", .mesh = nf::primitives::get(nf::PrimitiveKind::cylinder), .material = skin, .position = {x, 0.3f, 0}, .scale = {0.1f, 0.2f, 0.1f}});
            b.mesh(doll, {.name = "Sock", .mesh = nf::primitives::get(nf::PrimitiveKind::cylinder), .material = socks, .position = {x, 0.11f, 0}, .scale = {0.11f, 0.05f, 0.11f}});
            b.mesh(doll, {.name = "Shoe", .mesh = nf::primitives::get(nf::PrimitiveKind::cube), .material = shoes, .position = {x, 0.035f, 0.03f}, .scale = {0.12f, 0.07f, 0.2f}});
        }
        b.mesh(doll, {.name = "Dress", .mesh = nf::primitives::get(nf::PrimitiveKind::cone), .material = dress, .position = {0, 0.74f, 0}, .scale = {0.64f, 0.62f, 0.52f}});
        b.mesh(doll, {.name = "Shirt", .mesh = nf::primitives::get(nf::PrimitiveKind::capsule), .material = shirt, .position = {0, 1.1f, 0}, .scale = {0.34f, 0.2f, 0.26f}});
        for (float side : {-1.0f, 1.0f}) {
            b.mesh(doll, {.name = "Sleeve", .mesh = nf::primitives::get(nf::PrimitiveKind::sphere), .material = shirt, .position = {side * 0.17f, 1.18f, 0}, .scale = glm::vec3(0.14f)});
            b.mesh(doll, {.name = "Arm", .mesh = nf::primitives::get(nf::PrimitiveKind::capsule), .material = skin, .position = {side * 0.21f, 0.98f, 0}, .scale = {0.08f, 0.18f, 0.08f}, .euler = {0, 0, side * 8.0f}});
        }
        // The pivot the rig turns. Everything on the head hangs from it, so face, hair and glow
        // turn together while the body stays still.
        nf::GameObject* head = b.object(doll, {.name = "Head", .position = {0, 1.3f, 0}});
        // First child: the glowing eyes, shown while the doll watches.
        nf::GameObject* eyes = b.object(head, {.name = "EyesGlow", .position = {}});
        auto red = glow("EyeGlow", {1.0f, 0.1f, 0.08f, 1.0f});
        // Slightly larger than the dark eyes and 0.005 further forward, so when shown the glow
        // covers them and nothing else has to be hidden.
        for (float x : {-0.08f, 0.08f}) b.mesh(eyes, {.name = "Glow", .mesh = nf::primitives::get(nf::PrimitiveKind::sphere), .material = red, .position = {x, 0.27f, 0.215f}, .scale = {0.085f, 0.095f, 0.05f}});
        eyes->set_active(false);
        b.mesh(head, {.name = "Face", .mesh = nf::primitives::get(nf::PrimitiveKind::sphere), .material = skin, .position = {0, 0.25f, 0}, .scale = glm::vec3(0.5f)});
        for (float x : {-0.08f, 0.08f}) {
            b.mesh(head, {.name = "Eye", .mesh = nf::primitives::get(nf::PrimitiveKind::sphere), .material = dark, .position = {x, 0.27f, 0.21f}, .scale = {0.07f, 0.08f, 0.04f}});
            b.mesh(head, {.name = "Cheek", .mesh = nf::primitives::get(nf::PrimitiveKind::sphere), .material = ribbon, .position = {x * 1.6f, 0.19f, 0.19f}, .scale = {0.06f, 0.035f, 0.03f}});
        }
        b.mesh(head, {.name = "Mouth", .mesh = nf::primitives::get(nf::PrimitiveKind::sphere), .material = ribbon, .position = {0, 0.15f, 0.225f}, .scale = {0.07f, 0.025f, 0.02f}});
        // Larger than the face but set 0.05 back. With spheres one unit across, the hair ends at z
        // = -0.05 + 0.26 = 0.21 and the face at 0.25, so the face shows in front while hair covers
        // the top and back.
        b.mesh(head, {.name = "Hair", .mesh = nf::primitives::get(nf::PrimitiveKind::sphere), .material = hair, .position = {0, 0.31f, -0.05f}, .scale = {0.54f, 0.46f, 0.52f}});
        b.mesh(head, {.name = "Fringe", .mesh = nf::primitives::get(nf::PrimitiveKind::cube), .material = hair, .position = {0, 0.42f, 0.17f}, .scale = {0.36f, 0.07f, 0.08f}});
        for (float side : {-1.0f, 1.0f}) {
            b.mesh(head, {.name = "Pigtail", .mesh = nf::primitives::get(nf::PrimitiveKind::sphere), .material = hair, .position = {side * 0.28f, 0.3f, -0.06f}, .scale = glm::vec3(0.2f)});
            b.mesh(head, {.name = "Bow", .mesh = nf::primitives::get(nf::PrimitiveKind::cube), .material = ribbon, .position = {side * 0.22f, 0.38f, -0.04f}, .scale = {0.08f, 0.08f, 0.04f}, .euler = {0, 0, 45}});
        }
        // The shadow sits on the unscaled root, so its radius is scaled by hand: at height 6 it is
        // 0.45 * 6 / 1.85, about 1.46.
        root.add_component<nf::BlobShadow>()->radius = 0.45f * w.height / 1.85f;
        auto* rig = root.add_component<WatcherRig>();
        rig->head = head;
        rig->eyes_glow = eyes;
    });
}

// ---- opponent ----

std::vector<nf::GameObject*> build_weapons(nf::GameObject& slot) {
    const Build b{slot.engine()};
    auto wood = nf::Material::make("Bat", {0.72f, 0.5f, 0.26f, 1.0f});
    auto steel = nf::Material::make("Blade", {0.82f, 0.84f, 0.88f, 1.0f});
    auto grip = nf::Material::make("Grip", {0.15f, 0.1f, 0.08f, 1.0f});
    auto metal = nf::Material::make("Pistol", {0.13f, 0.13f, 0.14f, 1.0f});
    auto weapon = [&](const char* name, nf::PrimitiveKind mesh, std::shared_ptr<nf::Material> m, glm::vec3 position,
                      glm::vec3 scale, glm::vec3 euler) {
        nf::GameObject* g = b.mesh(&slot, {.name = name, .mesh = nf::primitives::get(mesh), .material = std::move(m), .position = position, .scale = scale, .euler = euler});
        g->set_tag("Weapon");
        auto* hit = g->add_component<nf::MeshCollider>();
        // A trigger reports overlaps without pushing bodies apart, so a swing does not shove what
        // it touches.
        hit->set_trigger(true);
        hit->set_enabled(false);  // the hit volume counts only during an attack
        g->set_active(false);
        return g;
    };
    std::vector<nf::GameObject*> out;
    // Along the slot's +Z (the cylinder's length is its y, so it is turned onto z).
    out.push_back(weapon("Bat", nf::PrimitiveKind::cylinder, wood, {0, 0, 0.3f}, {0.07f, 0.33f, 0.07f}, {90, 0, 0}));
    nf::GameObject* knife = weapon("Knife", nf::PrimitiveKind::cube, steel, {0, 0, 0.17f}, {0.015f, 0.05f, 0.2f}, {});
    // The grip is first made under the slot, so its size and position are in slot units, then
    // moved to the knife with its world placement kept. Made directly under the knife, it would be
    // squeezed by the blade's scale: its length of 0.1 would become 0.1 * 0.2 = 0.02. Grip and
    // blade meet at z = 0.07, from 0.02 + 0.05 and 0.17 - 0.1. As a child it also hides with the
    // knife.
    b.mesh(knife->parent(), {.name = "KnifeGrip", .mesh = nf::primitives::get(nf::PrimitiveKind::cube), .material = grip, .position = {0, 0, 0.02f}, .scale = {0.03f, 0.04f, 0.1f}})
        ->set_parent(knife, true);
    out.push_back(knife);
    out.push_back(weapon("Gun", nf::PrimitiveKind::cube, metal, {0, 0.02f, 0.08f}, {0.04f, 0.08f, 0.18f}, {}));
    return out;
}

nf::Template opponent_template(FigureOptions o) {
    o.kind = FigureKind::hunter;
    if (o.name == "Figure") o.name = "Opponent";
    std::string name = o.name;
    return nf::Template(std::move(name), [o](nf::GameObject& root) {
        const Build b{root.engine()};
        FigureRig* rig = build_figure(root, o);
        // Keeps the order of build_weapons, so weapons[0] is the bat, [1] the knife and [2] the
        // gun. The slot belongs to the figure, so build_figure has to run first.
        for (nf::GameObject* w : build_weapons(*rig->weapon_slot.get())) rig->weapons.emplace_back(w);
    });
}

}  // namespace kit
