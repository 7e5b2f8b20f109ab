/*
 * Builds the special figures as templates: seated, rope puller, guard, watcher and opponent. Each
 * template function copies its options into a callback, which assembles the parts under the root
 * it is given; all but the watcher start from build_figure and add to the rig it returns. The
 * guard and the watcher also get a rig component of their own that points at their moving parts.
 * When a template is cloned, on_cloned moves those pointers to the copy's parts, and late_update
 * then keeps linked parts in step.
 */
#include "scenes/kit/variants.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "scenes/kit/build.h"
#include "scenes/kit/kit_names.h"
#include "scenes/kit/palette.h"

namespace kit {

namespace {

// Unlit and emissive in the same colour, so scene lighting does not shade it. Each call makes a
// separate material, so changing one glow leaves the others alone.
std::shared_ptr<nf::Material> glow(const char* name, glm::vec4 color) {
    auto m = nf::Material::make(name, color);
    m->unlit = true;
    m->emission = glm::vec3(color);
    return m;
}

}  // namespace

// ---- seated ----

nf::Template seated_figure_template(FigureOptions o) {
    // The kind is forced whatever the caller passed, since the stool only suits the sit clip. The
    // name is replaced only while it is still the default "Figure".
    o.kind = FigureKind::seated;
    if (o.name == "Figure") o.name = "SeatedFigure";
    // A separate copy to move from: the callback captures o, and its name must still be intact
    // there.
    std::string name = o.name;
    return nf::Template(std::move(name), [o](nf::GameObject& root) {
        const Build b{root.engine()};
        build_figure(root, o);
        // The cube is 0.42 tall and centred at 0.21, so it stands on the floor and its top is at
        // 0.42, 0.06 under the hips.
        auto wood = nf::Material::make("Stool", {0.55f, 0.36f, 0.2f, 1.0f});
        // The sit clip puts the hips 0.48 up; the seat's top is just below them.
        b.mesh(&root, {.name = "Stool", .mesh = nf::primitives::get(nf::PrimitiveKind::cube), .material = wood, .position = {0, 0.21f, -0.05f}, .scale = {0.42f, 0.42f, 0.4f}});
    });
}

// ---- rope ----

nf::Template rope_figure_template(FigureOptions o) {
    o.kind = FigureKind::pull;
    // No ragdoll here: the root carries one capsule and one body for the whole figure instead.
    o.ragdoll = false;
    if (o.name == "Figure") o.name = "RopeFigure";
    std::string name = o.name;
    return nf::Template(std::move(name), [o](nf::GameObject& root) {
        const Build b{root.engine()};
        build_figure(root, o);
        root.add_component<nf::CapsuleCollider>(0.3f, 1.8f, glm::vec3(0, 0.9f, 0));
        auto* rb = root.add_component<nf::RigidBody>();
        rb->set_mass(50.0f);
        // While kinematic, the body is moved by code and not by forces; the mass and angular drag
        // only matter once that is switched off.
        rb->set_kinematic(true);
        rb->angular_drag = 1.0f;
        // Where the hands meet in the pull pose.
        b.object(&root, {.name = slots::rope, .position = {0, 1.0f, 0.5f}});
    });
}

// ---- guard ----

void GuardRig::late_update() {
    // The head lamp flashes with the muzzle.
    nf::GameObject* f = muzzle_flash.get();
    // Either part may be absent, in which case nothing happens. The muzzle flash leads and the
    // lamp copies its own active flag, touched only when the two differ, so code that fires the
    // gun need not know about the lamp.
    nf::GameObject* l = lamp_flash.get();
    if (f && l && l->active_self() != f->active_self()) l->set_active(f->active_self());
}

// A fresh clone still holds the source's pointers; each is swapped for its counterpart in the
// copy. A new reference added to the rig needs a line here too, or copies would drive the source's
// part.
void GuardRig::on_cloned(const nf::CloneMap& map) {
    gun = map.remap(gun);
    muzzle = map.remap(muzzle);
    muzzle_flash = map.remap(muzzle_flash);
    shot = map.remap(shot);
    lamp_flash = map.remap(lamp_flash);
}

nf::Template guard_template(GuardOptions g) {
    std::string name = g.name;
    return nf::Template(std::move(name), [g](nf::GameObject& root) {
        const Build b{root.engine()};
        namespace pal = palette;
        FigureOptions o;
        o.name = g.name;
        o.kind = FigureKind::guard;
        o.body_color = pal::ink;
        o.skin_color = pal::ink;
        o.shoe_color = pal::ink;
        o.ragdoll = g.ragdoll;
        o.number = false;
        o.eyes = false;
        // Must come first: the shell, head parts and gun below hang on the bones and the weapon
        // slot this rig provides.
        FigureRig* rig = build_figure(root, o);
        rig->skin_material->emission = glm::vec3(0.04f);
        // A short toy robot: the whole warden a little smaller than a runner.
        root.transform().set_local_scale(glm::vec3(0.85f));

        // Sizes from here on are before the root's 0.85 scale: the shell's 0.62 width ends up as
        // about 0.53.
        auto sphere = nf::primitives::sphere();
        auto cylinder = nf::primitives::cylinder();
        auto gold = nf::Material::make("WardenBand", pal::gold);
        gold->emission = glm::vec3(pal::gold) * 0.15f;
        // The round shell over the spine, a gold band round its middle.
        nf::GameObject* spine = rig->spine.get();
        // The shell shares the body's material and joins body_renderers, so a change made through
        // either reaches it along with the body. The gold band is left out and keeps its own
        // colour.
        nf::GameObject* shell = b.mesh(spine, {.name = "Shell", .mesh = sphere, .material = rig->body_material, .position = {0, 0.22f, 0}, .scale = {0.62f, 0.66f, 0.54f}});
        rig->body_renderers.emplace_back(shell->get_component<nf::MeshRenderer>());
        // Slightly wider and deeper than the shell (0.635 against 0.62, 0.555 against 0.54); at an
        // equal or smaller size it would sink into it.
        b.mesh(spine, {.name = "Band", .mesh = cylinder, .material = gold, .position = {0, 0.2f, 0}, .scale = {0.635f, 0.045f, 0.555f}});

        // The head: a dome with two pale eyes and a lamp on top.
        nf::GameObject* head = rig->head.get();
        auto eye = glow("WardenEye", pal::cream);
        for (float x : {-0.07f, 0.07f})
            b.mesh(head, {.name = "Eye", .mesh = sphere, .material = eye, .position = {x, 0.21f, 0.19f}, .scale = {0.06f, 0.06f, 0.03f}});
        b.mesh(head, {.name = "LampBase", .mesh = cylinder, .material = gold, .position = {0, 0.41f, 0}, .scale = {0.1f, 0.025f, 0.1f}});
        b.mesh(head, {.name = "Lamp", .mesh = sphere, .material = glow("Lamp", pal::lemon), .position = {0, 0.46f, 0}, .scale = glm::vec3(0.09f)});
        // Over twice the lamp's size and almost on the same centre, so it swallows the lamp when
        // shown. It starts hidden, and GuardRig::late_update switches it.
        nf::GameObject* lamp_flash = b.mesh(head, {.name = "LampFlash", .mesh = sphere, .material = glow("LampFlash", pal::cream), .position = {0, 0.47f, 0}, .scale = glm::vec3(0.2f)});
        lamp_flash->set_active(false);

        // The stubby foam blaster, its barrel along the slot's +Z (down the forearm, so a
        // raised arm aims it).
        auto foam = nf::Material::make("Foam", pal::tangerine);
        auto tip = nf::Material::make("FoamTip", pal::lime);
        nf::GameObject* gun = b.object(rig->weapon_slot.get(), {.name = "Gun", .position = {0, 0, 0.05f}});
        b.mesh(gun, {.name = "Stock", .mesh = sphere, .material = foam, .position = {0, 0, 0.0f}, .scale = {0.13f, 0.15f, 0.22f}});
        b.mesh(gun, {.name = "Barrel", .mesh = cylinder, .material = foam, .position = {0, 0.02f, 0.16f}, .scale = {0.09f, 0.1f, 0.09f}, .euler = {90, 0, 0}});
        b.mesh(gun, {.name = "Tip", .mesh = cylinder, .material = tip, .position = {0, 0.02f, 0.27f}, .scale = {0.1f, 0.03f, 0.1f}, .euler = {90, 0, 0}});
        // Just past the barrel: the tip is centred at 0.27 and reaches 0.03 either way, to 0.30,
        // so shots and puffs start 0.01 in front of it.
        nf::GameObject* muzzle = b.object(gun, {.name = "Muzzle", .position = {0, 0.02f, 0.31f}});
        auto* shot = muzzle->add_component<nf::ParticleSystem>();
        shot->burst = 14;
        shot->speed = 30.0f;
        shot->spread = 3.0f;
        // At speed 30 for 0.3 s, with no gravity, a tracer flies about 9 units straight ahead
        // before it ends.
        shot->lifetime = 0.3f;
        shot->size = 0.07f;
        shot->gravity = 0.0f;
        // A bright tracer: white-hot, cooling to lemon.
        shot->color_start = pal::white;
        shot->color_end = pal::faded(pal::lemon, 0.0f);
        // The puff at the muzzle: a little cloud of cream balls.
        nf::GameObject* flash = b.object(muzzle, {.name = "MuzzleFlash"});
        auto puff = glow("Puff", pal::cream);
        b.mesh(flash, {.name = "Puff", .mesh = sphere, .material = puff, .position = {0, 0, 0.06f}, .scale = glm::vec3(0.16f)});
        b.mesh(flash, {.name = "Puff", .mesh = sphere, .material = puff, .position = {0.07f, 0.05f, 0.1f}, .scale = glm::vec3(0.11f)});
        b.mesh(flash, {.name = "Puff", .mesh = sphere, .material = puff, .position = {-0.07f, 0.04f, 0.11f}, .scale = glm::vec3(0.1f)});
        flash->set_active(false);
        // The muzzle, its particles and the puffs all sit under the gun, so hiding it hides them
        // too. The rig still gets its pointers below, so the gun can be shown later.
        if (!g.gun_visible) gun->set_active(false);

        auto* gr = root.add_component<GuardRig>();
        gr->gun = gun;
        gr->muzzle = muzzle;
        gr->muzzle_flash = flash;
        gr->shot = shot;
        gr->lamp_flash = lamp_flash;
    });
}

// ---- watcher ----

glm::vec3 WatcherRig::head_euler(bool watching) const {
    // The body's world rotation with a yaw about its own up axis on top, as world Euler angles.
    // For a body at yaw 30 the head goes to 30 when looking away and to 210, or the equal -150,
    // when watching.
    const glm::quat body = transform().rotation();
    return nf::euler_from_quat(body * nf::quat_from_euler({0, watching ? 180.0f : 0.0f, 0}));
}

void WatcherRig::late_update() {
    // The wind-up key turns while the watcher looks away, and rests while it watches.
    nf::GameObject* k = key.get();
    nf::GameObject* eyes = eyes_glow.get();
    // Lit eyes mean the watcher is watching, so there is no separate state to keep in step with
    // them.
    if (!k || !eyes || eyes->active_self()) return;
    glm::vec3 euler = k->transform().local_euler_angles();
    // Scaled by the frame time, so the speed does not depend on the frame rate; the wrap keeps the
    // angle small, turning 361 into 1.
    euler.z = std::fmod(euler.z + key_turn_speed * static_cast<float>(engine().time().delta), 360.0f);
    k->transform().set_local_euler_angles(euler);
}

// Same duty as in GuardRig: without it a copy would turn the source's key and read the source's
// eyes.
void WatcherRig::on_cloned(const nf::CloneMap& map) {
    head = map.remap(head);
    eyes_glow = map.remap(eyes_glow);
    key = map.remap(key);
}

nf::Template watcher_template(WatcherOptions w) {
    std::string name = w.name;
    return nf::Template(std::move(name), [w](nf::GameObject& root) {
        const Build b{root.engine()};
        namespace pal = palette;
        auto sphere = nf::primitives::sphere();
        auto cylinder = nf::primitives::cylinder();
        auto capsule = nf::primitives::capsule();
        // Built 1.85 tall (plinth included), then scaled up as a whole.
        nf::GameObject* doll = b.object(&root, {.name = "Doll", .position = {}});
        // The antenna ball is centred at 0.12 + 1.06 + 0.67 = 1.85, the height divided by here; a
        // height of 6 gives a scale of about 3.24. The root itself stays unscaled.
        doll->transform().set_local_scale(glm::vec3(w.height / 1.85f));
        auto tin = nf::Material::make("RobotTin", pal::indigo);
        tin->emission = glm::vec3(pal::indigo) * 0.12f;
        auto dark = nf::Material::make("RobotInk", pal::ink);
        auto plate = nf::Material::make("RobotPlate", pal::cream);
        auto brass = nf::Material::make("Brass", pal::brass);
        brass->emission = glm::vec3(pal::brass) * 0.2f;
        auto lemon = nf::Material::make("RobotLemon", pal::lemon);

        // The low plinth it stands on.
        b.mesh(doll, {.name = "Plinth", .mesh = cylinder, .material = plate, .position = {0, 0.06f, 0}, .scale = {0.95f, 0.06f, 0.95f}});
        b.mesh(doll, {.name = "PlinthBand", .mesh = cylinder, .material = lemon, .position = {0, 0.1f, 0}, .scale = {0.97f, 0.02f, 0.97f}});
        // The plinth's top: it is centred at 0.06 and reaches 0.06 either way. The heights of the
        // doll's parts below are measured from it.
        constexpr float floor = 0.12f;
        for (float x : {-0.17f, 0.17f}) {
            b.mesh(doll, {.name = "Leg", .mesh = cylinder, .material = dark, .position = {x, floor + 0.14f, 0}, .scale = {0.1f, 0.1f, 0.1f}});
            b.mesh(doll, {.name = "Foot", .mesh = sphere, .material = tin, .position = {x, floor + 0.05f, 0.04f}, .scale = {0.2f, 0.12f, 0.26f}});
        }
        // The round body, a cream panel on its front and the key on its back.
        b.mesh(doll, {.name = "Body", .mesh = sphere, .material = tin, .position = {0, floor + 0.62f, 0}, .scale = {0.92f, 0.86f, 0.8f}});
        // The body's front is at 0.8 / 2 = 0.4. The turned disc fills 0.36 to 0.40, so its face is
        // level with that point and its rim stands clear where the body curves away.
        b.mesh(doll, {.name = "Panel", .mesh = cylinder, .material = plate, .position = {0, floor + 0.64f, 0.38f}, .scale = {0.36f, 0.02f, 0.36f}, .euler = {90, 0, 0}});
        for (float x : {-0.08f, 0.08f})
            b.mesh(doll, {.name = "Button", .mesh = sphere, .material = x < 0 ? lemon : dark, .position = {x, floor + 0.66f, 0.4f}, .scale = glm::vec3(0.07f)});
        // The sign mirrors both the offset and the tilt, so each arm leans outwards towards its
        // hand, 0.06 further out than the arm's centre.
        for (float side : {-1.0f, 1.0f}) {
            b.mesh(doll, {.name = "Arm", .mesh = capsule, .material = tin, .position = {side * 0.5f, floor + 0.6f, 0}, .scale = {0.12f, 0.16f, 0.12f}, .euler = {0, 0, side * 18.0f}});
            b.mesh(doll, {.name = "Hand", .mesh = sphere, .material = dark, .position = {side * 0.56f, floor + 0.42f, 0}, .scale = glm::vec3(0.15f)});
        }
        // An empty pivot at the body's back. The shaft lies along its z axis, so the z spin in
        // WatcherRig::late_update turns the key about its shaft and sweeps the bows round.
        nf::GameObject* key = b.object(doll, {.name = "Key", .position = {0, floor + 0.7f, -0.4f}});
        b.mesh(key, {.name = "Shaft", .mesh = cylinder, .material = brass, .position = {0, 0, -0.06f}, .scale = {0.05f, 0.07f, 0.05f}, .euler = {90, 0, 0}});
        for (float side : {-1.0f, 1.0f})
            b.mesh(key, {.name = "Bow", .mesh = sphere, .material = brass, .position = {side * 0.1f, 0, -0.14f}, .scale = {0.18f, 0.12f, 0.04f}});

        // A pivot for everything on the head, so turning this one object turns the visor, eyes and
        // antenna together.
        nf::GameObject* head = b.object(doll, {.name = "Head", .position = {0, floor + 1.06f, 0}});
        // First child: the visor, shown (glowing) while the watcher watches.
        nf::GameObject* visor = b.object(head, {.name = "Visor", .position = {}});
        // Turned on its side to lie across both eyes. Its front reaches 0.335 against their 0.305,
        // so it covers them when lit.
        b.mesh(visor, {.name = "Glow", .mesh = capsule, .material = glow("Visor", pal::danger), .position = {0, 0.25f, 0.29f}, .scale = {0.15f, 0.28f, 0.09f}, .euler = {0, 0, 90}});
        visor->set_active(false);
        b.mesh(head, {.name = "Neck", .mesh = cylinder, .material = dark, .position = {0, 0.02f, 0}, .scale = {0.22f, 0.05f, 0.22f}});
        b.mesh(head, {.name = "Dome", .mesh = sphere, .material = tin, .position = {0, 0.24f, 0}, .scale = {0.62f, 0.56f, 0.58f}});
        b.mesh(head, {.name = "Rim", .mesh = cylinder, .material = dark, .position = {0, 0.1f, 0}, .scale = {0.6f, 0.03f, 0.56f}});
        for (float x : {-0.11f, 0.11f})
            b.mesh(head, {.name = "Eye", .mesh = sphere, .material = dark, .position = {x, 0.25f, 0.275f}, .scale = {0.1f, 0.12f, 0.06f}});
        b.mesh(head, {.name = "Antenna", .mesh = cylinder, .material = dark, .position = {0, 0.58f, 0}, .scale = {0.025f, 0.07f, 0.025f}});
        b.mesh(head, {.name = "AntennaBall", .mesh = sphere, .material = lemon, .position = {0, 0.67f, 0}, .scale = glm::vec3(0.09f)});
        // On the unscaled root, so the doll's scale is applied by hand: a height of 6 gives a
        // radius of about 1.95. Change 1.85 here and above together.
        root.add_component<nf::BlobShadow>()->radius = 0.6f * w.height / 1.85f;
        auto* rig = root.add_component<WatcherRig>();
        rig->head = head;
        rig->eyes_glow = visor;
        rig->key = key;
    });
}

// ---- opponent ----

std::vector<nf::GameObject*> build_weapons(nf::GameObject& slot) {
    const Build b{slot.engine()};
    auto wood = nf::Material::make("Bat", {0.72f, 0.5f, 0.26f, 1.0f});
    auto steel = nf::Material::make("Blade", {0.82f, 0.84f, 0.88f, 1.0f});
    auto grip = nf::Material::make("Grip", {0.15f, 0.1f, 0.08f, 1.0f});
    auto metal = nf::Material::make("Pistol", {0.13f, 0.13f, 0.14f, 1.0f});
    // Makes one weapon under the slot, hidden and with its trigger collider off. These are two
    // separate switches: showing a weapon does not make it hit, so an attack has to enable the
    // collider as well.
    auto weapon = [&](const char* name, nf::PrimitiveKind mesh, std::shared_ptr<nf::Material> m, glm::vec3 position,
                      glm::vec3 scale, glm::vec3 euler) {
        nf::GameObject* g = b.mesh(&slot, {.name = name, .mesh = nf::primitives::get(mesh), .material = std::move(m), .position = position, .scale = scale, .euler = euler});
        g->set_tag("Weapon");
        auto* hit = g->add_component<nf::MeshCollider>();
        hit->set_trigger(true);
        hit->set_enabled(false);  // the hit volume counts only during an attack
        g->set_active(false);
        return g;
    };
    // The order is part of the contract, as callers pick by index: 0 bat, 1 knife, 2 gun.
    std::vector<nf::GameObject*> out;
    // Along the slot's +Z (the cylinder's length is its y, so it is turned onto z).
    out.push_back(weapon("Bat", nf::PrimitiveKind::cylinder, wood, {0, 0, 0.3f}, {0.07f, 0.33f, 0.07f}, {90, 0, 0}));
    nf::GameObject* knife = weapon("Knife", nf::PrimitiveKind::cube, steel, {0, 0, 0.17f}, {0.015f, 0.05f, 0.2f}, {});
    // Built beside the knife and then moved under it with its world placement kept. Made directly
    // as a child, it would be squashed by the blade's scale: 0.03 wide times 0.015 is 0.00045. As
    // a child it hides and shows with the blade.
    b.mesh(knife->parent(), {.name = "KnifeGrip", .mesh = nf::primitives::get(nf::PrimitiveKind::cube), .material = grip, .position = {0, 0, 0.02f}, .scale = {0.03f, 0.04f, 0.1f}})
        ->set_parent(knife, true);
    out.push_back(knife);
    out.push_back(weapon("Gun", nf::PrimitiveKind::cube, metal, {0, 0.02f, 0.08f}, {0.04f, 0.08f, 0.18f}, {}));
    return out;
}

nf::Template opponent_template(FigureOptions o) {
    // Forced because the hunter controller is the one with the bat, knife and gun states.
    o.kind = FigureKind::hunter;
    if (o.name == "Figure") o.name = "Opponent";
    std::string name = o.name;
    return nf::Template(std::move(name), [o](nf::GameObject& root) {
        const Build b{root.engine()};
        FigureRig* rig = build_figure(root, o);
        // The rig keeps the weapons in build_weapons' order, so weapons[0] is the bat.
        for (nf::GameObject* w : build_weapons(*rig->weapon_slot.get())) rig->weapons.emplace_back(w);
    });
}

}  // namespace kit
