/*
 * Turns plain settings structs into engine objects, components and materials. Every object starts
 * in object(), which creates it under its parent and sets its local transform; the mesh, particle,
 * light and arch builders then add to what it returns. The audio builder instead attaches to an
 * object the caller already has. Build keeps no state beyond the engine reference, so calls depend
 * on each other only through the parent passed in.
 */
#include "scenes/kit/build.h"

#include <cmath>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include "engine/engine.h"
#include "engine/render/render_settings.h"
#include "scenes/kit/palette.h"

namespace kit {

std::shared_ptr<nf::Material> lit(std::string_view name, glm::vec4 color) {
    return nf::Material::make(std::string(name), color);
}

std::shared_ptr<nf::Material> unlit(std::string_view name, glm::vec4 color) {
    auto m = nf::Material::make(std::string(name), color);
    m->unlit = true;
    return m;
}

nf::GameObject* Build::object(nf::GameObject* parent, const ObjectDef& def) const {
    nf::GameObject* g = e.create_object(def.name, parent);
    g->transform().set_local_position(def.position);
    g->transform().set_local_euler_angles(def.euler);
    g->transform().set_local_scale(def.scale);
    return g;
}

nf::GameObject* Build::mesh(nf::GameObject* parent, const MeshDef& def) const {
    nf::GameObject* g = object(parent, {.name = def.name, .position = def.position, .euler = def.euler, .scale = def.scale});
    auto* r = g->add_component<nf::MeshRenderer>();
    r->mesh = def.mesh;
    r->set_shared_material(def.material);
    return g;
}

nf::ParticleSystem* Build::particles(nf::GameObject* parent, const ParticleDef& def) const {
    // ParticleDef has no scale, so the object keeps ObjectDef's default of 1.
    nf::GameObject* g = object(parent, {.name = def.name, .position = def.position, .euler = def.euler});
    auto* p = g->add_component<nf::ParticleSystem>();
    p->settings() = def.emit;
    return p;
}

nf::AudioSource* Build::audio(nf::GameObject& on, const AudioDef& def) const {
    auto* a = on.add_component<nf::AudioSource>();
    a->settings() = def;
    return a;
}

nf::Light* Build::lighting(nf::GameObject* world, const LightingDef& def) const {
    // The whole struct is replaced, so a field left out of the def returns to its default instead
    // of keeping an earlier scene's value.
    e.render_settings().atmosphere() = def.atmosphere;
    auto* sun = object(world, {.name = "Sun", .euler = def.sun_euler})->add_component<nf::Light>();
    sun->intensity = def.sun_intensity;
    return sun;
}

nf::GameObject* Build::finish_arch(nf::GameObject* parent, const FinishArchDef& def) const {
    nf::GameObject* arch = object(parent, {.name = def.name, .position = def.position, .euler = def.euler});
    const std::size_t segments = palette::nine.size();
    // The half turn is split by the palette's size, so nine colours give 20 degrees each and
    // another count would still close the arch.
    const float step = glm::pi<float>() / static_cast<float>(segments);
    auto at = [&](float a) { return glm::vec2(def.half_width * std::cos(a), def.rise * std::sin(a)); };
    for (std::size_t i = 0; i < segments; ++i) {
        // Angles run from pi down to 0, which puts segment 0 at the left foot. With the default
        // sizes it goes from (-3, 0) to about (-2.82, 1.37): a chord of 1.38, tilted about 82
        // degrees.
        const float a0 = glm::pi<float>() - step * static_cast<float>(i), a1 = a0 - step;
        const glm::vec2 p = at(a0), q = at(a1), mid = (p + q) * 0.5f, along = q - p;
        // A little longer than the chord, so neighbours overlap at the outer edge.
        mesh(arch, {.name = fmt::format("ArchSegment{}", i), .mesh = nf::primitives::cube(), .material = lit("Arch", palette::nine[i]),
                    .position = {mid.x, mid.y, 0.0f}, .scale = {glm::length(along) + 0.7f * def.thickness, def.thickness, def.thickness},
                    .euler = {0.0f, 0.0f, glm::degrees(std::atan2(along.y, along.x))}});
    }
    // Both feet share this one material, so a change to it shows on both.
    auto cream = lit("ArchFoot", palette::cream);
    for (float side : {-1.0f, 1.0f})
        mesh(arch, {.name = "ArchFoot", .mesh = nf::primitives::cube(), .material = cream, .position = {side * def.half_width, 0.25f * def.thickness, 0.0f},
                    .scale = glm::vec3(1.6f * def.thickness, 0.5f * def.thickness, 1.6f * def.thickness)});
    return arch;
}

}  // namespace kit
